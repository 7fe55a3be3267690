#pragma once

// The animations of one engine. In the animate step (step 7 of a frame) every enabled
// Animation and Animator advances by the frame's scaled step, poses its object and calls the
// events it passed; then the next one. Clips (content/animations/NAME.json) and animator
// controllers (content/animators/NAME.json) are read once per engine, failures included.
// Installed once by whoever builds the engine: install_animation(engine).

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/core/engine_system.h"
#include "platform/core/handle.h"
#include "platform/core/result.h"

namespace platform {

class Animation;
class Animator;
class Component;
class Engine;
struct AnimatorController;

// Succeeds when `name` may name content: segments of letters, digits, '_', '-', '.' and ' '
// joined by '/', none of them "." or "..".
Status check_content_name(std::string_view name);

class AnimationSystem : public EngineSystem {
public:
    explicit AnimationSystem(Engine& engine) : engine_(engine) {}

    // Throws std::logic_error naming install_animation when the engine has none.
    static AnimationSystem& of(Engine& engine);

    // Read once per name and kept, the fault too: the clip or controller (never null), or an
    // error naming the file and the fault.
    Result<std::shared_ptr<const AnimationClip>> clip(std::string_view name);
    Result<std::shared_ptr<const AnimatorController>> controller(std::string_view name);
    // A clip made in code, found by its name from now on before any file.
    void add_clip(std::shared_ptr<const AnimationClip> clip);

    void add(Animation& animation);
    void add(Animator& animator);

    void animate(Engine& engine) override;

private:
    template <typename T>
    void advance_all(std::vector<Handle<T>>& list, float step);

    Engine& engine_;
    std::map<std::string, Result<std::shared_ptr<const AnimationClip>>, std::less<>> clips_;
    std::map<std::string, Result<std::shared_ptr<const AnimatorController>>, std::less<>>
        controllers_;
    std::vector<Handle<Animation>> animations_;
    std::vector<Handle<Animator>> animators_;
};

// Throws std::logic_error when the engine already has one.
AnimationSystem& install_animation(Engine& engine);

}  // namespace platform
