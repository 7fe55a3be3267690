// Every shipped scene that plays sound is heard: it has exactly one enabled audio listener
// while it runs, and the menu's music reaches it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "game/ads/AdMobManager.h"
#include "game/levelflow/StoredKeys.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/headless_audio_backend.h"
#include "platform/core/engine.h"
#include "platform/runtime/runtime.h"
#include "tests/support/case_name.h"
#include "tests/support/game_services.h"
#include "tests/support/status.h"
#include "tests/support/temp_dir.h"

namespace {

const std::filesystem::path kContentDir = ARMY_CONTENT_DIR;
constexpr float kFrame = 1.0f / 60.0f;

// Lists the stems of the .json files directly in the scenes folder, without descending into
// subfolders. The build list sits there too but is not a scene, so it is left out. A new scene
// file becomes a test case with no edit here.
std::vector<std::string> shipped_scenes() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kContentDir / "scenes")) {
        if (entry.path().extension() == ".json" && entry.path().stem() != "build_list") {
            names.push_back(entry.path().stem().string());
        }
    }
    // Directory iteration order is unspecified, so sorting keeps the order of the test cases
    // stable.
    std::sort(names.begin(), names.end());
    return names;
}

// Walks depth first, appending an object's own components before those of its children, and adds
// to `out` without clearing it.
template <typename T>
void collect(platform::SceneObject& object, std::vector<T*>& out) {
    for (T* component : object.get_components<T>()) {
        out.push_back(component);
    }
    for (std::size_t i = 0; i < object.child_count(); ++i) {
        collect(object.child(i), out);
    }
}

// Active or not, in the current scene.
template <typename T>
std::vector<T*> all_of_type(platform::Engine& engine) {
    std::vector<T*> out;
    const platform::Scene& scene = engine.scenes().current();
    for (std::size_t i = 0; i < scene.root_count(); ++i) {
        collect(scene.root(i), out);
    }
    return out;
}

// A shipped scene loaded on the runtime as the game runs it, level 1 chosen.
class ShippedScene : public ::testing::Test {
protected:
    // `run` relies on this setup: the build list must be read before it looks a scene up, and the
    // ads object is marked to be kept because `run` then loads a scene.
    ShippedScene() {
        platform::install_runtime(engine);
        test_support::install_simulated_ads(engine);
        test_support::install_scratch_analytics(engine, folder.path());
        test_support::read_build_list(engine, kContentDir / "scenes" / "build_list.json");
        platform::SceneObject& ads = engine.create_object("AdMobManager");
        ads.add_component<AdMobManager>();
        engine.keep_across_loads(ads);
        engine.store().set_int(keys::Selected_level, 1);
    }

    // Scenes off the build list (samples) are added at its end.
    void run(const std::string& scene, float seconds) {
        // A negative index means the scene is not listed. The new entry goes last, so the scenes
        // already listed keep their build indices.
        if (engine.scenes().build_index_of(scene) < 0) {
            std::vector<platform::SceneEntry> list = engine.scenes().build_list();
            list.push_back({scene, kContentDir / "scenes" / (scene + ".json")});
            engine.scenes().set_build_list(std::move(list));
        }
        ASSERT_TRUE(test_support::succeeded(engine.scenes().load_now(scene)));
        // Rounds rather than truncates, since the float division may land just under a whole
        // number: 1.0 second at 1/60 gives 60 frames, not 59.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i) {
            engine.run_frame(kFrame);
        }
    }

    // Declared before `engine` so that it is destroyed after it: the analytics installed in the
    // engine are given this folder's path.
    test_support::TempDir folder;
    platform::Engine engine{platform::EngineConfig{3, kContentDir}};
};

class EveryShippedScene : public ShippedScene, public ::testing::WithParamInterface<std::string> {};

TEST_P(EveryShippedScene, HasOneEnabledListenerWhenItPlaysSound) {
    run(GetParam(), 1.0f);
    // Counts sources over the whole object tree, so one on an inactive object still makes the
    // scene need a listener.
    const std::size_t sources = all_of_type<platform::AudioSource>(engine).size();
    const std::size_t listeners = engine.find_objects_of_type<platform::AudioListener>().size();
    if (sources > 0) {
        EXPECT_EQ(listeners, 1u) << GetParam() << " has " << sources << " audio sources";
    } else {
        // A scene without sources may have no listener, but still not two.
        EXPECT_LE(listeners, 1u) << GetParam();
    }
}

INSTANTIATE_TEST_SUITE_P(Content, EveryShippedScene, ::testing::ValuesIn(shipped_scenes()),
                         [](const ::testing::TestParamInfo<std::string>& scene) {
                             // GoogleTest needs each parameter's name to be unique and made of
                             // letters, digits and underscores.
                             return test_support::case_name(scene.param);
                         });

TEST_F(ShippedScene, TheMenuMusicIsHeard) {
    run("Main_Menu", 1.0f);
    auto* music = engine.find("Sound/Main Menu Music")->get_component<platform::AudioSource>();
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(music->is_playing());
    platform::HeadlessAudioBackend* backend = platform::AudioSystem::of(engine).headless();
    ASSERT_NE(backend, nullptr);
    // A playing source can still be inaudible, so this checks the gain at which its voice is
    // heard.
    EXPECT_GT(backend->heard_gain(music->voice()), 0.1f);
}

}  // namespace
