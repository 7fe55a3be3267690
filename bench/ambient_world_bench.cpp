// The moving world of a level: 50 traffic cars on paths, 200 ambient props and a helicopter
// body, one frame at 60 fps with the 0.0334 s physics step.

#include <benchmark/benchmark.h>

#include <string>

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
#include "platform/core/engine.h"
#include "platform/packages/waypoint/waypoint_mover.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace {

using namespace platform;

void build_world(Engine& engine) {
    install_physics(engine);
    install_animation(engine);
    engine.time().set_physics_step(0.0334f);
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "wheel_spin";
    clip->length = 1000.0f;
    AnimationSystem::of(engine).add_clip(std::move(clip));

    for (int car = 0; car < 50; ++car) {
        const float x = static_cast<float>(car) * 12.0f;
        SceneObject& a = engine.create_object("W" + std::to_string(car) + "a");
        a.transform().set_position({x, 0.0f, 0.0f});
        SceneObject& b = engine.create_object("W" + std::to_string(car) + "b");
        b.transform().set_position({x, 0.0f, 400.0f});
        SceneObject& vehicle = engine.create_object("Traffic" + std::to_string(car));
        vehicle.set_active(false);
        auto& mover = vehicle.add_component<WaypointMover>();
        mover.waypoints = {Handle<SceneObject>(&a), Handle<SceneObject>(&b)};
        auto& zone = vehicle.add_component<BoxCollider>();
        zone.size = {4.0f, 3.0f, 10.0f};
        zone.is_trigger = true;
        vehicle.add_component<trafficcarScript>();
        SceneObject& body = engine.create_object("Body", &vehicle);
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
        switch (i % 6) {
            case 0: prop.add_component<rotatingyaxis>(); break;
            case 1: prop.add_component<Move>(); break;
            case 2: prop.add_component<Boat>(); break;
            case 3: prop.add_component<DropMoveTo>(); break;
            case 4: prop.add_component<skyrotatingscript>(); break;
            default: prop.add_component<Arrowm>().target = Handle<SceneObject>(&target); break;
        }
    }

    SceneObject& heli = engine.create_object("Helicopter");
    heli.set_tag("Player");
    heli.transform().set_position({-100.0f, 20.0f, 0.0f});
    heli.add_component<Rigidbody>().use_gravity = false;
    heli.add_component<BoxCollider>().size = {3.0f, 2.0f, 8.0f};
}

void BM_AmbientWorldFrame(benchmark::State& state) {
    Engine engine;
    build_world(engine);
    for (int i = 0; i < 60; ++i) {
        engine.run_frame(1.0f / 60.0f);
    }
    for (auto _ : state) {
        engine.run_frame(1.0f / 60.0f);
    }
}
BENCHMARK(BM_AmbientWorldFrame)->Unit(benchmark::kMillisecond);

}  // namespace
