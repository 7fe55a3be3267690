// The moving world of a level: 50 traffic cars on paths, 200 ambient props and a helicopter
// flown by its flight model from its control panel, one frame at 60 fps with the 0.0334 s
// physics step.

#include <benchmark/benchmark.h>

#include <string>

#include "game/vehicles/ControlPanel.h"
#include "game/vehicles/HeliRotorController.h"
#include "game/vehicles/HelicopterController.h"
#include "game/world/Arrowm.h"
#include "game/world/Boat.h"
#include "game/world/DropMoveTo.h"
#include "game/world/Move.h"
#include "game/world/TireRotation.h"
#include "game/world/rotatingyaxis.h"
#include "game/world/skyrotatingscript.h"
#include "game/world/trafficcarScript.h"
#include "platform/animation/animation.h"
#include "platform/animation/animation_clip.h"
#include "platform/animation/animation_system.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/packages/joystick/joystick.h"
#include "platform/packages/waypoint/waypoint_mover.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace {

using namespace platform;

// Fills one engine with the whole world, lets it run for a second, then times single frames of it.
// build_world installs the systems, makes the cars and props, and leaves the helicopter to
// build_helicopter, whose Rigidbody reference comes back to the benchmark to be read after the
// timing. The engine's clock and the helicopter's hover strength both use this step, so they have
// to change together. At 0.0334 s it is slightly longer than two frames of 1/60 s.
constexpr float kPhysicsStep = 0.0334f;

// The level's helicopter (body, rotors, engine sound and panel as in the gameplay scene), flying
// ahead on the panel's stick, 20 m up.
Rigidbody& build_helicopter(Engine& engine) {
    // The panel and its stick are objects of their own, not children of the helicopter; the flight
    // model reaches them through pointers set below.
    SceneObject& panel_object = engine.create_object("Helicontrol");
    auto& panel = panel_object.add_component<ControlPanel>();
    SceneObject& stick = engine.create_object("Joystick", &panel_object);
    panel.joystickValue = &stick.add_component<Joystick>();

    SceneObject& heli = engine.create_object("HeliModal");
    heli.set_tag("Player");
    // The height equals maxHeight below. At x = -100 the helicopter starts clear of the cars,
    // which stand from x = 0 to 588.
    heli.transform().set_position({-100.0f, 20.0f, 0.0f});
    auto& body = heli.add_component<Rigidbody>();
    // The mass must be set before floatStrength is worked out from it: 1000 * 9.81 / 0.0334 is
    // about 293,713, which times the step gives back the weight of 9,810 N.
    body.mass = 1000.0f;
    body.drag = 0.5f;
    body.angular_drag = 2.0f;
    body.interpolate = true;
    auto& box = heli.add_component<BoxCollider>();
    box.size = {3.0f, 2.0f, 6.0f};
    box.center = {0.0f, 1.0f, 0.0f};
    auto& sound = engine.create_object("HelicopterSound", &heli).add_component<AudioSource>();
    sound.clip = AudioClip("sounds/heli.wav");
    sound.play_on_awake = false;
    sound.loop = true;
    SceneObject& router = engine.create_object("Router", &heli);
    SceneObject& tail = engine.create_object("TailRotor", &heli);
    auto& model = heli.add_component<HelicopterController>();
    // These are raw pointers to objects and components of the same engine. They are set before
    // EngineForce is called on the model and before the first frame runs.
    model.HelicopterSound = &sound;
    model.ControlPanel = &panel;
    model.HelicopterModel = &body;
    model.MainRotorController = &router.add_component<HeliRotorController>();
    model.SubRotorController = &tail.add_component<HeliRotorController>();
    model.Router = &router;
    model.HeliBody = &engine.create_object("HeliBody", &heli);
    model.maxHeight = 20.0f;
    // The hover force, step * floatStrength newtons, carries the body's weight.
    model.floatStrength = body.mass * 9.81f / kPhysicsStep;
    model.speed = 1.0f;
    model.IsOnGround = false;
    model.EngineForce(20.0f);
    panel.joystickValue->deflect(0.0f, 1.0f);
    return body;
}

// Expects a fresh engine. The returned reference points into that engine and is valid only as long
// as it lives.
Rigidbody& build_world(Engine& engine) {
    // The systems go in before any object is made, because the components added below work with
    // them.
    install_physics(engine);
    install_animation(engine);
    install_audio(engine);
    engine.time().set_physics_step(kPhysicsStep);
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "wheel_spin";
    // The clip gets just a name and a length. 1000 s is 60,000 frames of 1/60 s.
    clip->length = 1000.0f;
    // The pointer is given away here; the wheels refer to the clip by its name from now on.
    AnimationSystem::of(engine).add_clip(std::move(clip));

    for (int car = 0; car < 50; ++car) {
        // Cars stand 12 units apart and their trigger boxes are 4 wide, so neighbouring lanes
        // start with 8 units between them.
        const float x = static_cast<float>(car) * 12.0f;
        SceneObject& a = engine.create_object("W" + std::to_string(car) + "a");
        a.transform().set_position({x, 0.0f, 0.0f});
        SceneObject& b = engine.create_object("W" + std::to_string(car) + "b");
        b.transform().set_position({x, 0.0f, 400.0f});
        SceneObject& vehicle = engine.create_object("Traffic" + std::to_string(car));
        // The car stays inactive until its waypoints, trigger box and wheels are in place, so that
        // activating it at the end of the loop finds it complete.
        vehicle.set_active(false);
        auto& mover = vehicle.add_component<WaypointMover>();
        mover.waypoints = {Handle<SceneObject>(&a), Handle<SceneObject>(&b)};
        auto& zone = vehicle.add_component<BoxCollider>();
        zone.size = {4.0f, 3.0f, 10.0f};
        zone.is_trigger = true;
        vehicle.add_component<trafficcarScript>();
        SceneObject& body = engine.create_object("Body", &vehicle);
        // Four wheels on 50 cars make 200 animated objects.
        for (int w = 0; w < 4; ++w) {
            SceneObject& wheel = engine.create_object("Wheel" + std::to_string(w), &body);
            auto& anim = wheel.add_component<Animation>();
            anim.clip = "wheel_spin";
            anim.clips = {"wheel_spin"};
            wheel.add_component<TireRotation>().OnWayPoint = true;
        }
        vehicle.set_active(true);
    }

    SceneObject& target = engine.create_object("Target");
    for (int i = 0; i < 200; ++i) {
        SceneObject& prop = engine.create_object("Prop" + std::to_string(i));
        prop.transform().set_position({static_cast<float>(i), 5.0f, -50.0f});
        // Deals the six behaviours out in turn. 200 is 33 * 6 + 2, so the first two cases get 34
        // props and the other four 33.
        switch (i % 6) {
            case 0:
                prop.add_component<rotatingyaxis>();
                break;
            case 1:
                prop.add_component<Move>();
                break;
            case 2:
                prop.add_component<Boat>();
                break;
            case 3:
                prop.add_component<DropMoveTo>();
                break;
            case 4:
                prop.add_component<skyrotatingscript>();
                break;
            default:
                prop.add_component<Arrowm>().target = Handle<SceneObject>(&target);
                break;
        }
    }

    return build_helicopter(engine);
}

// The world is never rebuilt between iterations: the timed frames carry on from one another, so a
// longer run also measures a later state of the level.
void ambient_world_frame(benchmark::State& state) {
    Engine engine;
    Rigidbody& heli = build_world(engine);
    // One second of game time, about 30 physics steps, passes before the timing starts, which
    // keeps first-frame work out of the figure.
    for (int i = 0; i < 60; ++i) {
        engine.run_frame(1.0f / 60.0f);
    }
    for (auto _ : state) {
        engine.run_frame(1.0f / 60.0f);
    }
    // Shows the helicopter flew under its own model: metres per second ahead, metres up.
    state.counters["heli_speed"] = static_cast<double>(heli.velocity().length());
    // Both counters are read once, after the last frame, so they are end values and not averages.
    state.counters["heli_height"] = static_cast<double>(heli.transform().position().y);
}
BENCHMARK(ambient_world_frame)->Unit(benchmark::kMillisecond);

}  // namespace
