#pragma once

// Runs an animator controller (animator_controller.h) on its object: boolean parameters set by
// code, states that play clips, transitions checked each frame in the animate step before the
// clip advances. Events of the clips call operations as an Animation's do. Needs
// install_animation.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/animation/animator_controller.h"
#include "platform/animation/clip_player.h"
#include "platform/core/component.h"

namespace platform {

class Animator : public Component {
public:
    std::string controller;

    // A parameter the controller does not have is logged, once per name, and ignored.
    void set_bool(std::string_view name, bool value);
    // false for a parameter the controller does not have.
    bool get_bool(std::string_view name) const;
    bool has_parameter(std::string_view name) const;

    // "" without a controller.
    std::string current_state() const;
    const ClipPlayer& player() const { return player_; }

    void on_create() override;
    void on_enable() override;

    // By AnimationSystem, once a frame while enabled.
    void advance(float step);

private:
    friend class AnimationSystem;
    std::string label() const;
    void enter(int state);

    std::shared_ptr<const AnimatorController> controller_;
    std::map<std::string, bool, std::less<>> parameters_;
    std::set<std::string, std::less<>> reported_;
    int state_ = -1;
    ClipPlayer player_;
    bool listed_ = false;
};

}  // namespace platform
