#pragma once

// The gameplay scene of tests/game/world/scenes/Level1.json, run as level 2 with the real
// controller, architecture, countdown and sound manager over the real physics: a truck that is
// placed into bays, obstacles, water, cargo over the terrain and a landing zone. Ads come from
// the simulator and analytics go to a scratch file.

#include <stdlib.h>
#include "tests/support/temp_dir.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

#include <gtest/gtest.h>

#include "game/ads/AdMobManager.h"
#include "game/frontend/soundManagerGamePlay.h"
#include "game/levelflow/Gameplay_Script_Handler.h"
#include "game/levelflow/LevelsArchitecture.h"
#include "game/levelflow/StoredKeys.h"
#include "game/levelflow/TimeScript.h"
#include "platform/animation/animation_system.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/render_system.h"
#include "platform/services/ads/ad_simulator.h"
#include "platform/services/analytics/analytics_sink.h"
#include "platform/services/services.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "tests/support/game_services.h"
#include "tests/support/status.h"

namespace world_test {

inline constexpr float kLevelStep = 0.02f;

using ScratchFolder = test_support::TempDir;

class MissionLevel : public ::testing::Test {
protected:
    MissionLevel() {
        platform::install_physics(engine);
        platform::install_audio(engine);
        platform::install_animation(engine);
        platform::ServiceSettings services;
        services.device.system_memory_mb = 4096;
        platform::install_services(engine, services);
        platform::install_render(engine);
        test_support::install_simulated_ads(engine);
        test_support::install_scratch_analytics(engine, folder.path());
        engine.time().set_physics_step(kLevelStep);
        engine.create_object("Ads").add_component<AdMobManager>();
        engine.scenes().set_build_list(
            {{"Level1", std::filesystem::path(ARMY_TEST_DATA_DIR) / "scenes" / "Level1.json"}});
    }

    // Loads level 2 and plays its opening up to the objective dialog, then confirms it: the
    // truck stands released at its spawn, the countdown runs.
    void start_level() {
        engine.store().set_int(keys::Selected_level, 2);
        engine.store().set_int(keys::unlockLevel, 2);
        ASSERT_TRUE(test_support::succeeded(engine.scenes().load_now("Level1")));
        seconds(3.0);
        ASSERT_TRUE(find("Canvas/Objective").active_self()) << "the opening did not end";
        controller().Ok_dailoug_pressed();
        steps(1);
        ASSERT_FALSE(truck_body().is_kinematic);
    }

    void steps(int count) {
        for (int i = 0; i < count; ++i) {
            engine.run_frame(kLevelStep);
        }
    }
    void seconds(double s) { steps(static_cast<int>(s / kLevelStep + 0.5)); }

    platform::SceneObject& find(std::string_view path) {
        platform::SceneObject* o = engine.find(path);
        if (o == nullptr) {
            throw std::runtime_error("nothing at " + std::string(path));
        }
        return *o;
    }
    template <typename T>
    T& at(std::string_view path) {
        T* c = find(path).get_component<T>();
        if (c == nullptr) {
            throw std::runtime_error("no such component at " + std::string(path));
        }
        return *c;
    }
    Gameplay_Script_Handler& controller() { return at<Gameplay_Script_Handler>("Gameplay"); }
    LevelsArchitecture& architecture() { return at<LevelsArchitecture>("Levels/Level 2"); }
    platform::SceneObject& truck() { return find("Levels/Level 2/Truck"); }
    platform::Rigidbody& truck_body() { return at<platform::Rigidbody>("Levels/Level 2/Truck"); }
    platform::Image& bar() { return at<platform::Image>("Canvas/Parking Bar"); }
    std::string hit_count_text() { return at<platform::Text>("Canvas/Hit Count/Count").text(); }
    platform::AudioSource& sound(std::string_view name) {
        return at<platform::AudioSource>("Sound/" + std::string(name));
    }

    // World position; the level root sits at the origin.
    void place(platform::SceneObject& o, platform::Vec3 position) {
        o.transform().set_position(position);
    }

    // Analytics events with this exact name written so far.
    int events_named(std::string_view name) {
        std::ifstream in(folder.path() / platform::kEventsFileName);
        std::string line;
        int count = 0;
        const std::string quoted = "\"" + std::string(name) + "\"";
        while (std::getline(in, line)) {
            if (line.find(quoted) != std::string::npos) {
                ++count;
            }
        }
        return count;
    }

    ScratchFolder folder;
    platform::Engine engine;
    platform::LogRecorder log{engine.log()};
};

}  // namespace world_test
