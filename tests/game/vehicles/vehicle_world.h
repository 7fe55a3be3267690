/*
 * Gives vehicle tests a fixture whose frames each last exactly one physics step, so that a
 * distance at constant speed is the speed times kStep times the number of steps.
 */
#pragma once

// Real physics and sound, one physics step of 0.02 s per frame, no gravity unless a test asks.

#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/packages/joystick/joystick.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace vehicles_test {

inline constexpr float kStep = 0.02f;

class VehicleWorld : public ::testing::Test {
protected:
    VehicleWorld() {
        platform::install_physics(engine).set_gravity({0.0f, 0.0f, 0.0f});
        platform::install_audio(engine);
        engine.time().set_physics_step(kStep);
    }

    void steps(int count) {
        for (int i = 0; i < count; ++i) {
            engine.run_frame(kStep);
        }
    }

    platform::Joystick& stick() {
        return engine.create_object("Stick").add_component<platform::Joystick>();
    }

    platform::AudioSource& sound(const char* name) {
        auto& s = engine.create_object(name).add_component<platform::AudioSource>();
        // Keeps the source from starting by itself, so that a playing sound comes from an explicit
        // start.
        s.play_on_awake = false;
        return s;
    }

    // Must be declared before log, which is built from engine.log().
    platform::Engine engine;
    platform::LogRecorder log{engine.log()};
};

}  // namespace vehicles_test
