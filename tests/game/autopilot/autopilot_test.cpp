// The autopilot on the test gameplay scene, started in the level itself: the faults of a route
// it must name, and a failure that is not the one asked for.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/autopilot/Autopilot.h"
#include "game/autopilot/AutopilotRoute.h"
#include "game/levelflow/GameConstants.h"
#include "game/levelflow/StoredKeys.h"
#include "platform/core/engine.h"
#include "platform/runtime/runtime.h"
#include "platform/services/ads/ad_simulator.h"
#include "tests/support/case_name.h"
#include "tests/support/game_services.h"
#include "tests/support/status.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMostFrames = 200 * 60;

struct Case {
    const char* name;
    int level;
    AutopilotFailure fail;
    // Changes the level root's route or hazards before the bot starts.
    std::function<void(platform::SceneObject& root)> edit;
    const char* line;
    int exit_code;
};

class AutopilotTest : public ::testing::TestWithParam<Case> {
protected:
    AutopilotTest() {
        platform::install_runtime(engine);
        test_support::install_simulated_ads(engine, platform::AdClock::kEngine);
        engine.log().add_sink([this](std::string_view line) { log.emplace_back(line); });
        test_support::read_build_list(
            engine, std::filesystem::path(ARMY_TEST_DATA_DIR) / "scenes" / "build_list.json");
        GameConstants::vehicleNo = 0;
    }

    bool logged(const std::string& text) const {
        for (const std::string& line : log) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    platform::Engine engine;
    std::vector<std::string> log;
};

TEST_P(AutopilotTest, EndsTheRunSayingWhy) {
    const Case& c = GetParam();
    engine.store().set_int(keys::Selected_level, c.level);
    ASSERT_TRUE(test_support::succeeded(engine.scenes().load_now("Level1")));
    platform::SceneObject* root = engine.find("Levels/Level" + std::to_string(c.level));
    ASSERT_NE(root, nullptr);
    c.edit(*root);

    Autopilot bot(engine, AutopilotSettings{.levels = 1, .fail = c.fail});
    for (int frame = 0; frame < kMostFrames && bot.before_frame(); ++frame) {
        engine.run_frame(kFrame);
    }
    ASSERT_TRUE(bot.finished());
    EXPECT_TRUE(logged(c.line)) << "no line with: " << c.line << "\nlast: " << log.back();
    EXPECT_EQ(bot.exit_code(), c.exit_code);
}

const Case kCases[] = {
    {"hazard_of_unknown_kind", 2, AutopilotFailure::kWater,
     [](platform::SceneObject& root) {
         root.get_components<AutopilotHazard>().front()->kind = "lava";
     },
     "autopilot: Levels/Level2: AutopilotHazard.kind \"lava\" is not water, hits, cargo or crash",
     1},
    {"manoeuvre_with_unknown_key", 2, AutopilotFailure::kWater,
     [](platform::SceneObject& root) {
         root.get_components<AutopilotHazard>().front()->manoeuvre = {"W 2", "WX 1"};
     },
     "autopilot: Levels/Level2: AutopilotHazard.manoeuvre[1] \"WX 1\" holds a key other than W, "
     "S, A or D",
     1},
    {"manoeuvre_held_to_the_end_before_its_last_step", 2, AutopilotFailure::kWater,
     [](platform::SceneObject& root) {
         root.get_components<AutopilotHazard>().front()->manoeuvre = {"WA", "W 2"};
     },
     "autopilot: Levels/Level2: AutopilotHazard.manoeuvre[0] \"WA\" needs its seconds: only the "
     "last step may be held to the end",
     1},
    {"bay_without_route", 3, AutopilotFailure::kNone,
     [](platform::SceneObject& root) { root.get_components<AutopilotRoute>().front()->bay = 7; },
     "autopilot: level 3: Levels/Level3 has no AutopilotRoute for bay 1", 1},
    // Descending near the pond: the water fails the level before the helicopter hits the road.
    {"other_failure_than_asked", 4, AutopilotFailure::kCrash,
     [](platform::SceneObject& root) {
         root.get_components<AutopilotHazard>().front()->points = {{8.0f, 0.0f, 20.0f}};
     },
     "autopilot: done: level 4 failed, 0 levels complete before it", 1},
    {"crash_as_asked", 4, AutopilotFailure::kCrash, [](platform::SceneObject&) {},
     "autopilot: done: level 4 failed as asked, 0 levels complete before it", 0},
    {"level_complete", 5, AutopilotFailure::kNone, [](platform::SceneObject&) {},
     "autopilot: done: 1 levels complete", 0},
};

INSTANTIATE_TEST_SUITE_P(Table, AutopilotTest, ::testing::ValuesIn(kCases),
                         test_support::CaseName{});

// Level 3's jeep on a winding way to its first bay: out to the right, round the far end and back
// down the left side, within the road. Aimed straight at each way point with the keys held until
// the heading is on it, the steering goes from one side to the other every few metres.
TEST(AutopilotSteering, TakesTheBendsWithFewReversals) {
    platform::Engine engine;
    platform::install_runtime(engine);
    test_support::install_simulated_ads(engine, platform::AdClock::kEngine);
    std::vector<std::string> log;
    engine.log().add_sink([&](std::string_view line) { log.emplace_back(line); });
    test_support::read_build_list(
        engine, std::filesystem::path(ARMY_TEST_DATA_DIR) / "scenes" / "build_list.json");
    GameConstants::vehicleNo = 0;
    engine.store().set_int(keys::Selected_level, 3);
    ASSERT_TRUE(test_support::succeeded(engine.scenes().load_now("Level1")));
    platform::SceneObject* root = engine.find("Levels/Level3");
    ASSERT_NE(root, nullptr);
    for (AutopilotRoute* route : root->get_components<AutopilotRoute>()) {
        if (route->bay == 0) {
            route->points = {{4.0f, 0.0f, 12.0f},  {8.0f, 0.0f, 22.0f},  {9.0f, 0.0f, 32.0f},
                             {8.0f, 0.0f, 42.0f},  {4.0f, 0.0f, 50.0f},  {-2.0f, 0.0f, 54.0f},
                             {-7.0f, 0.0f, 50.0f}, {-9.0f, 0.0f, 42.0f}, {-8.0f, 0.0f, 34.0f}};
            route->speed = 30.0f;
        }
    }

    Autopilot bot(engine, AutopilotSettings{.levels = 1});
    for (int frame = 0; frame < kMostFrames && bot.before_frame(); ++frame) {
        engine.run_frame(kFrame);
    }
    ASSERT_EQ(bot.exit_code(), 0) << log.back();
    EXPECT_GE(bot.handling().bend_seconds, 10.0);
    EXPECT_LE(bot.handling().bend_reversals, 4);
}

}  // namespace
