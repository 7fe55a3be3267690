#pragma once

// The states of an Animator and how it moves between them, as content: one JSON file under
// content/animators/, named by its path without ".json":
//
//   {"parameters": {"Button": false},
//    "states": [{"name": "Idle", "clip": "truck_idle"}, {"name": "Show", "clip": "truck_show"}],
//    "start": "Idle",
//    "transitions": [{"from": "Idle", "to": "Show", "when": {"Button": true}},
//                    {"from": "*", "to": "Idle", "when": {"Button": false}}]}
//
// Parameters are booleans with their starting values. A state plays its clip (none: the pose
// stays). "start" defaults to the first state. Each frame the first transition, in file order,
// whose "from" is the current state or "*" and whose every condition holds moves the animator
// to its "to" state and starts that state's clip; a "*" transition never leads to the state
// the animator is already in.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animation_clip.h"

namespace platform {

class AnimationSystem;

struct AnimatorState {
    std::string name;
    // nullptr: no clip.
    std::shared_ptr<const AnimationClip> clip;
};

struct AnimatorTransition {
    // Index into states, or kAnyState.
    int from = 0;
    int to = 0;
    std::vector<std::pair<std::string, bool>> conditions;
};

struct AnimatorController {
    static constexpr int kAnyState = -1;

    std::string name;
    std::map<std::string, bool, std::less<>> parameters;
    std::vector<AnimatorState> states;
    int start = 0;
    std::vector<AnimatorTransition> transitions;

    int state_index(std::string_view state) const;

    // Reads a controller file's text; the clips it names come from `clips`. A fault is named
    // with `file` and the place in the file.
    static Result<std::shared_ptr<AnimatorController>> parse(std::string_view json,
                                                             std::string name,
                                                             AnimationSystem& clips,
                                                             const std::string& file);
};

}  // namespace platform
