#pragma once

// A subsystem that takes part in the frame: physics, tweens, animation, audio, rendering.
// Every hook is optional and runs on the main thread at the step of the frame named in
// engine.h; systems run in the order they were added.

namespace platform {

class Engine;
class Scene;
class SceneObject;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;

    // Step 2, once the input is sampled: turn it into what the input means (the UI's focus
    // moves and presses).
    virtual void handle_input(Engine& /*engine*/) {}
    // Step 4, once per physics step after the components' physics-step hooks: simulate one
    // step of `seconds` and dispatch the contacts it found.
    virtual void physics_step(Engine& /*engine*/, float /*seconds*/) {}
    // Step 7: tweens and animations.
    virtual void animate(Engine& /*engine*/) {}
    // Step 9.
    virtual void render(Engine& /*engine*/) {}
    // Step 10, after the components' GUI hooks.
    virtual void gui(Engine& /*engine*/) {}

    // An object was moved by a teleport (not by simulation): bodies that follow it jump too.
    virtual void on_teleport(SceneObject& /*object*/) {}
    // The scene is about to be unloaded; its objects still exist.
    virtual void on_scene_unloading(Scene& /*scene*/) {}
};

}  // namespace platform
