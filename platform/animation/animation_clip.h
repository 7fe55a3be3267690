#pragma once

// Keyframe data: curves that move, turn, scale or colour the animated object and its
// children, and events that call operations by name at set times. Clips are content, one JSON
// file each under content/animations/, named by the file's path without ".json":
//
//   {"length": 2.0, "wrap": "loop",
//    "curves": [{"path": "Arm", "property": "rotation",
//                "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [0, 90, 0]}]}],
//    "events": [{"time": 1.0, "operation": "open", "arg": 2}]}
//
// "path" names a child by names joined with '/' ("" or absent: the animated object itself).
// Properties: "position", "rotation" (Euler degrees, interpolated angle by angle so a key may
// turn past 180), "scale" (each local), and "color" ([r, g, b] or [r, g, b, a]: the first
// ColorTarget component on the object). Keys are in increasing time and interpolated linearly;
// before the first key the first value holds, after the last the last. "wrap" is "once"
// (the default: the clip stops at its end), "loop" or "ping_pong". "length" defaults to the
// time of the last key or event.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/argument.h"
#include "platform/core/math.h"
#include "platform/core/result.h"

namespace platform {

enum class WrapMode { kOnce, kLoop, kPingPong };
enum class AnimatedProperty { kPosition, kRotation, kScale, kColor };

struct Keyframe {
    float time = 0.0f;
    // x, y, z; colours use w for alpha.
    Vec4 value;
};

struct AnimationCurve {
    std::string path;
    AnimatedProperty property = AnimatedProperty::kPosition;
    std::vector<Keyframe> keys;

    Vec4 sample(float time) const;
};

struct AnimationEvent {
    float time = 0.0f;
    std::string operation;
    bool has_argument = false;
    Argument argument;
};

struct AnimationClip {
    std::string name;
    float length = 0.0f;
    WrapMode wrap = WrapMode::kOnce;
    std::vector<AnimationCurve> curves;
    // In increasing time.
    std::vector<AnimationEvent> events;

    // Reads a clip file's text; a fault is named with `file` and the place in the file.
    static Result<std::shared_ptr<AnimationClip>> parse(std::string_view json, std::string name,
                                                        const std::string& file);
};

}  // namespace platform
