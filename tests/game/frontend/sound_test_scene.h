#pragma once

// One small scene file holding both sound managers, their sources and their sliders, loaded
// under the scene names the managers test ("Main_Menu", "Level1", "GamePlay"). Headless sound:
// voices keep their state and settings exactly.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "game/frontend/SoundManager.h"
#include "game/frontend/UIHandler.h"
#include "game/frontend/soundManagerGamePlay.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/headless_audio_backend.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/slider.h"

namespace sound_test {

inline constexpr float kFrame = 1.0f / 60.0f;

class SoundScene : public ::testing::Test {
protected:
    SoundScene() {
        platform::install_audio(engine);
        const std::filesystem::path file =
            std::filesystem::path(ARMY_TEST_DATA_DIR) / "scenes" / "sound_scene.json";
        engine.scenes().set_build_list(
            {{"Main_Menu", file}, {"Level1", file}, {"GamePlay", file}, {"Garage", file}});
    }

    // Loads the scene and runs its first frame.
    void load(std::string_view name) {
        ASSERT_TRUE(engine.scenes().load_now(name).ok());
        frames(1);
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine.run_frame(kFrame);
        }
    }

    template <typename T>
    T& at(std::string_view path) {
        platform::SceneObject* object = engine.find(path);
        T* component = object != nullptr ? object->get_component<T>() : nullptr;
        if (component == nullptr) {
            throw std::runtime_error("no such component at " + std::string(path));
        }
        return *component;
    }
    soundManagerGamePlay& manager() { return at<soundManagerGamePlay>("Sound"); }
    SoundManager& panel_manager() { return at<SoundManager>("Panel Sound"); }
    platform::AudioSource& source(std::string_view path) { return at<platform::AudioSource>(path); }
    platform::Slider& slider(std::string_view path) { return at<platform::Slider>(path); }

    // The loudness the voice was last handed: what is heard.
    float heard_volume(std::string_view path) {
        platform::AudioSource& s = source(path);
        EXPECT_NE(s.voice(), 0u) << path << " never played";
        return platform::AudioSystem::of(engine).headless()->settings(s.voice()).volume;
    }

    platform::Engine engine;
    platform::LogRecorder log{engine.log()};
};

}  // namespace sound_test
