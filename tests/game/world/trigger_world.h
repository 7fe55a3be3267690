#pragma once

// A small world with real physics, sound and animation, stepped one physics step per frame:
// bodies that drive into trigger volumes the way the player's vehicle does.

#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/animation/animation_clip.h"
#include "platform/animation/animation_system.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace world_test {

// One physics step per frame, so one frame is one trigger stay.
inline constexpr float kStep = 0.02f;

class TriggerWorld : public ::testing::Test {
protected:
    TriggerWorld() {
        platform::install_physics(engine);
        platform::install_audio(engine);
        platform::install_animation(engine);
        engine.time().set_physics_step(kStep);
    }

    void steps(int count) {
        for (int i = 0; i < count; ++i) {
            engine.run_frame(kStep);
        }
    }
    // Frames of scaled time, rounded to whole steps.
    void seconds(double s) { steps(static_cast<int>(s / kStep + 0.5)); }

    // A floating body (no gravity) of 2 x 1 x 4 m with the given tag, far from everything.
    platform::SceneObject& body(const std::string& name, const std::string& tag,
                                platform::Vec3 position = {100.0f, 0.0f, 0.0f}) {
        platform::SceneObject& o = engine.create_object(name);
        o.set_tag(tag);
        o.transform().set_position(position);
        auto& rb = o.add_component<platform::Rigidbody>();
        rb.use_gravity = false;
        o.add_component<platform::BoxCollider>().size = {2.0f, 1.0f, 4.0f};
        return o;
    }

    // An inactive object with a trigger box; add its components, then activate it.
    platform::SceneObject& zone(const std::string& name, platform::Vec3 position = {},
                                platform::Vec3 size = {6.0f, 3.0f, 8.0f},
                                platform::SceneObject* parent = nullptr) {
        platform::SceneObject& o = engine.create_object(name, parent);
        o.set_active(false);
        o.transform().set_position(position);
        auto& box = o.add_component<platform::BoxCollider>();
        box.size = size;
        box.is_trigger = true;
        return o;
    }

    platform::AudioSource& sound(const std::string& name) {
        platform::SceneObject& o = engine.create_object(name);
        auto& s = o.add_component<platform::AudioSource>();
        s.play_on_awake = false;
        s.clip = platform::AudioClip("sounds/" + name + ".wav");
        return s;
    }

    // A clip of `length` seconds that moves nothing.
    void clip(const std::string& name, float length = 1.0f) {
        auto c = std::make_shared<platform::AnimationClip>();
        c->name = name;
        c->length = length;
        platform::AnimationSystem::of(engine).add_clip(std::move(c));
    }

    static void place(platform::SceneObject& o, platform::Vec3 position) {
        o.transform().set_position(position);
    }

    platform::Engine engine;
    platform::LogRecorder log{engine.log()};
};

}  // namespace world_test
