#pragma once

// Plays one clip on an object: keeps its time, poses the object and its children, and finds
// the events passed. Shared by Animation and Animator, which call the events.
//
// The first update after start() poses the clip at time 0 and passes the events at 0; each
// later update advances by the step given and passes every event whose time lies in
// (previous time, new time], looped and mirrored as the clip's wrap mode says. A clip that
// plays once stops after the update that reaches its end, posed at the end.

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/core/handle.h"

namespace platform {

class Component;
class Log;
class SceneObject;

class ClipPlayer {
public:
    // Events passed in one update beyond this many are dropped (with a step far longer than
    // the clip).
    static constexpr std::size_t kMaxEventsPerUpdate = 1000;

    void start(std::shared_ptr<const AnimationClip> clip);
    // The pose stays where it is.
    void stop();
    bool playing() const { return playing_; }
    const std::shared_ptr<const AnimationClip>& clip() const { return clip_; }
    // Seconds since start, counting every loop.
    double time() const { return time_; }
    // The time within the clip that the pose shows.
    float clip_time() const;
    // Grows at each start(): an event handler that restarts the player ends the walk of the
    // events passed before.
    std::uint64_t serial() const { return serial_; }

    // Advances, poses `root` and returns the events passed, in order. `label` names the owner
    // in log lines ("Animation on Truck/Barrier"); each missing child or colour target is
    // logged once per start.
    std::vector<const AnimationEvent*> update(SceneObject& root, float step, Log& log,
                                              const std::string& label);

private:
    void collect(double from, double to, std::vector<const AnimationEvent*>& out) const;
    void pose(SceneObject& root, Log& log, const std::string& label);

    std::shared_ptr<const AnimationClip> clip_;
    bool playing_ = false;
    bool sampled_ = false;
    double time_ = 0.0;
    std::uint64_t serial_ = 0;
    // Per curve, resolved at the first pose after start().
    std::vector<Handle<SceneObject>> targets_;
    std::vector<Handle<Component>> color_targets_;
    bool resolved_ = false;
};

}  // namespace platform
