#pragma once

// Plays clips by name on its object: one at a time, the last one asked for. `clip` is the
// default clip; `clips` the others it may play. With play_automatically the default clip
// starts each time the component is enabled. A disabled Animation holds its clip where it is.
// Advanced in the animate step by scaled time (animation_system.h). Needs install_animation.

#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/clip_player.h"
#include "platform/core/component.h"

namespace platform {

class Animation : public Component {
public:
    std::string clip;
    std::vector<std::string> clips;
    bool play_automatically = true;

    // The default clip. Logs and does nothing when there is none.
    void play();
    // From its start. Returns false, with a log line, for a clip this component does not list
    // or that cannot be read.
    bool play(std::string_view name);
    // play(name) as an operation for bindings and events.
    void play_clip(const std::string& name);
    void stop();

    bool is_playing() const { return player_.playing(); }
    bool is_playing(std::string_view name) const;
    // The clip last started, playing or not; "" before any.
    std::string current_clip() const;
    const ClipPlayer& player() const { return player_; }

    void on_create() override;
    void on_enable() override;

    // By AnimationSystem, once a frame while enabled.
    void advance(float step);

private:
    friend class AnimationSystem;
    bool has_clip(std::string_view name) const;
    std::string label() const;

    ClipPlayer player_;
    bool listed_ = false;
};

}  // namespace platform
