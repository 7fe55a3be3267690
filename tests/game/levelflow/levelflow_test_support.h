/*
 * Boots a whole engine for each test and gives the tests short calls to load the scene, act on it
 * and read it back. The constructor installs the runtime first, then the ad simulator and the
 * analytics sink; after that a test calls start_level and steps frames or seconds itself. Scene
 * lookups go by path at the time of the call, so the accessors need a loaded scene and their
 * references should not be kept across a reload.
 */
#pragma once

// The gameplay scene "Level1" of scenes/ in an engine with the whole runtime, the ad simulator on
// a manual clock and the analytics sink in a scratch folder, run at 60 frames per second.

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/ads/AdMobManager.h"
#include "game/levelflow/GameConstants.h"
#include "game/levelflow/Gameplay_Script_Handler.h"
#include "game/levelflow/LevelTimer_System.h"
#include "game/levelflow/LevelsArchitecture.h"
#include "game/levelflow/StoredKeys.h"
#include "game/levelflow/TimeScript.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/headless_audio_backend.h"
#include "platform/core/controls.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/runtime/runtime.h"
#include "platform/services/ads/ad_simulator.h"
#include "platform/services/analytics/analytics_sink.h"
#include "platform/services/device.h"
#include "platform/ui/text.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/game_services.h"

namespace levelflow_test {

inline const std::filesystem::path kTestDir = ARMY_TEST_DATA_DIR;
inline constexpr float kFrame = 1.0f / 60.0f;
// ads_ready advances the simulator by this same constant, so the simulated latency and the waiting
// time change together.
inline constexpr double kAdLatency = 1.0;
inline constexpr double kAdShowSeconds = 2.0;
inline const std::string kInterstitialAsked = "Zumo Plugin::InterstitialAd Called";

// Counts how often each voice was started.
class CountingAudioBackend : public platform::HeadlessAudioBackend {
public:
    // Counts each start request, also a restart of a voice that is already playing, before the
    // headless backend handles it.
    void play(platform::VoiceId voice) override {
        ++plays_[voice];
        HeadlessAudioBackend::play(voice);
    }
    int plays(platform::VoiceId voice) const {
        auto found = plays_.find(voice);
        // Looks the voice up without inserting it, which keeps the method const; a voice never
        // started gives 0.
        return found == plays_.end() ? 0 : found->second;
    }

private:
    std::map<platform::VoiceId, int> plays_;
};

// Device sizes in megabytes. They go into the settings before the runtime is installed, so a test
// with another device passes them through its constructor.
struct Memory {
    int graphics_mb = 1024;
    int system_mb = 4096;
};

class LevelFlowTest : public test_support::EngineFixture {
protected:
    explicit LevelFlowTest(Memory memory = {}) : EngineFixture(kTestDir, 7) {
        auto backend = std::make_unique<CountingAudioBackend>();
        // Taken before the move below empties the unique_ptr; the pointer only observes the
        // backend and does not own it.
        audio = backend.get();
        platform::RuntimeSettings runtime;
        runtime.services.device.system_memory_mb = memory.system_mb;
        runtime.services.device.graphics_memory_mb = memory.graphics_mb;
        runtime.audio = std::move(backend);
        platform::install_runtime(engine, std::move(runtime));
        sim = &platform::install_ad_simulator(
            engine, test_support::manual_ad_settings(kAdLatency, kAdShowSeconds));
        test_support::install_scratch_analytics(engine, scratch.path());
        test_support::read_build_list(engine, kTestDir / "scenes" / "build_list.json");
        // These values are shared by the whole process and outlive an engine, so each test starts
        // them afresh.
        GameConstants::isWatchVideoPlayLevel = false;
        GameConstants::vehicleNo = 0;
    }

    // Loads "Level1" with `level` stored as the selected level, and runs its first frame.
    void start_level(int level) {
        store().set_int(keys::Selected_level, level);
        ASSERT_TRUE(load_scene("Level1"));
        frames(1);
    }

    platform::KeyValueStore& store() { return engine.store(); }

    std::string text_of(const std::string& path) {
        return find(path).get_component<platform::Text>()->text();
    }

    Gameplay_Script_Handler& controller() {
        return *find("Gameplay").get_component<Gameplay_Script_Handler>();
    }
    TimeScript& countdown() { return *find("Gameplay").get_component<TimeScript>(); }
    LevelTimer_System& day_light() { return *find("DayLight").get_component<LevelTimer_System>(); }
    LevelsArchitecture& level(int number) {
        return *find("Levels/Level" + std::to_string(number)).get_component<LevelsArchitecture>();
    }
    platform::Rigidbody& body(const std::string& vehicle) {
        return *find("Vehicles/" + vehicle).get_component<platform::Rigidbody>();
    }

    // Times the sound manager's source `name` (gp, buttonClicked, levelComplete, ...) started.
    int plays(const std::string& name) {
        auto* source = find("Sound/" + name).get_component<platform::AudioSource>();
        // A source whose voice is 0 is counted as never started.
        return source->voice() == 0 ? 0 : audio->plays(source->voice());
    }
    int vibrations() { return platform::Device::of(engine).vibration_count(); }

    std::filesystem::path events_file() const { return scratch.path() / platform::kEventsFileName; }
    // The names of the analytics events written so far, in order.
    std::vector<std::string> events() const {
        std::vector<std::string> names;
        std::ifstream in(events_file());
        std::string line;
        const std::string key = "{\"name\":\"";
        while (std::getline(in, line)) {
            // Only lines that begin with the key count, and the name runs to the next quote:
            // {"name":"Level_Complete2" gives Level_Complete2. A file that does not exist gives an
            // empty list.
            if (line.rfind(key, 0) == 0) {
                names.push_back(line.substr(key.size(), line.find('"', key.size()) - key.size()));
            }
        }
        return names;
    }

    // The scene's ad manager with its SDK initialised and an interstitial and a rewarded video
    // loaded.
    void ads_ready() {
        AdMobManager* manager = AdMobManager::sharedManager(engine);
        ASSERT_NE(manager, nullptr);
        manager->initializeAds(true, nullptr);
        // One latency for the initialisation, then another for the ad loads that follow it.
        sim->advance(kAdLatency);
        sim->advance(kAdLatency);
    }

    // A tap on the control at `path`, firing its bindings.
    void click(const std::string& path) {
        platform::SceneObject& target = find(path);
        for (std::size_t i = 0; i < target.component_count(); ++i) {
            // The first pointer control in component order takes the press and release; the return
            // keeps a second one from firing too.
            if (auto* pointer = dynamic_cast<platform::PointerControl*>(&target.component(i))) {
                pointer->pointer_down();
                pointer->pointer_up(true);
                return;
            }
        }
        // A throw ends the calling test as well, where a fatal assertion would leave only this
        // helper.
        throw std::runtime_error(path + " has no pointer control");
    }
    void confirm_objective() { click("Canvas/ObjectiveDialog/Panel/OK"); }

    CountingAudioBackend* audio = nullptr;
    platform::AdSimulator* sim = nullptr;
};

}  // namespace levelflow_test
