// Shipped levels driven by the autopilot and watched every second as a player would watch them:
// the yellow arrow points at the bay to reach next, and the radar, turned with the vehicle being
// driven, shows that bay on the side the arrow points to.

#include <cmath>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "game/autopilot/Autopilot.h"
#include "game/levelflow/GameConstants.h"
#include "game/levelflow/LevelsArchitecture.h"
#include "game/levelflow/StoredKeys.h"
#include "game/vehicles/RadarSystem.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/gui/gui.h"
#include "platform/packages/vehicle/vehicle_camera.h"
#include "platform/render/texture.h"
#include "platform/runtime/runtime.h"
#include "platform/services/ads/ad_simulator.h"
#include "tests/support/case_name.h"
#include "tests/support/game_services.h"
#include "tests/support/status.h"

namespace {

const std::filesystem::path kContent = ARMY_CONTENT_DIR;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMostFrames = 400 * 60;
constexpr float kArrowTolerance = 30.0f;
// Nearer straight ahead or behind than this, a bay is on neither side.
constexpr float kSideMargin = 10.0f;

// Degrees clockwise seen from above, from `from` to `to`, on the ground plane: to the right is
// positive.
float turn_between(platform::Vec3 from, platform::Vec3 to) {
    return std::atan2(from.z * to.x - from.x * to.z, from.x * to.x + from.z * to.z) *
           platform::kRadToDeg;
}

platform::Vec3 ahead_of(const platform::SceneObject& object) {
    return object.transform().rotation() * platform::Vec3::forward();
}

platform::Vec3 from_to(const platform::SceneObject& from, const platform::SceneObject& to) {
    return to.transform().position() - from.transform().position();
}

float ground_distance(platform::Vec3 v) {
    return std::hypot(v.x, v.z);
}

struct Level {
    const char* name;
    int number;
};

class NavigationAids : public ::testing::TestWithParam<Level> {
protected:
    NavigationAids() {
        platform::install_runtime(engine);
        test_support::install_simulated_ads(engine, platform::AdClock::kEngine);
        test_support::read_build_list(engine, kContent / "scenes" / "build_list.json");
        GameConstants::vehicleNo = 0;
        engine.log().add_sink([this](std::string_view line) {
            if (line.find("autopilot") != std::string_view::npos) {
                said.emplace_back(line);
            }
        });
    }

    // The bay to reach next: the first of the level's bays that is open.
    static platform::SceneObject* next_bay(const LevelsArchitecture& level) {
        for (const auto& bay : level.ParkingObjects) {
            if (bay && bay->active_in_hierarchy()) {
                return bay.get();
            }
        }
        return nullptr;
    }

    // The radars on screen: those on active objects that draw, with no dialog over them.
    std::vector<RadarSystem*> radars_shown() {
        std::vector<RadarSystem*> out;
        for (RadarSystem* radar : engine.find_objects_of_type<RadarSystem>()) {
            if (radar->enabled() && radar->shown()) {
                out.push_back(radar);
            }
        }
        return out;
    }

    // Where the last GUI pass drew the blips of `tag`, on screen, rotations applied.
    std::vector<platform::Vec2> blips_drawn(const RadarSystem& radar, const std::string& tag) {
        std::vector<platform::Vec2> out;
        for (std::size_t i = 0; i < radar.EnemyTag.size() && i < radar.Navtexture.size(); ++i) {
            if (radar.EnemyTag[i] != tag) {
                continue;
            }
            for (const platform::GuiDrawCall& call : platform::Gui::of(engine).draw_calls()) {
                if (call.texture == radar.Navtexture[i]) {
                    out.push_back(call.transform.apply({call.rect.x + call.rect.width / 2.0f,
                                                        call.rect.y + call.rect.height / 2.0f}));
                }
            }
        }
        return out;
    }

    platform::Engine engine{platform::EngineConfig{7, kContent}};
    std::vector<std::string> said;
};

TEST_P(NavigationAids, TheArrowAndTheRadarShowTheNextBayEverySecond) {
    engine.store().set_int(keys::Selected_level, GetParam().number);
    ASSERT_TRUE(test_support::succeeded(engine.scenes().load_now("Level1")));
    platform::SceneObject* root = engine.find("Levels/Level" + std::to_string(GetParam().number));
    ASSERT_NE(root, nullptr);
    const LevelsArchitecture& level = root->require_component<LevelsArchitecture>();
    ASSERT_TRUE(level.arrow);

    Autopilot bot(engine, AutopilotSettings{.levels = 1});
    const platform::SceneObject& arrow = *level.arrow;
    int arrow_checks = 0;
    int radar_sides = 0;
    bool arrow_was_up = false;
    for (int frame = 1; frame <= kMostFrames && bot.before_frame(); ++frame) {
        engine.run_frame(kFrame);
        // It turns before the camera it rides with moves: its first frame aims from where the
        // camera was.
        const bool arrow_settled = arrow_was_up && arrow.active_in_hierarchy();
        arrow_was_up = arrow.active_in_hierarchy();
        if (frame % 60 != 0) {
            continue;
        }

        platform::SceneObject* bay = next_bay(level);
        if (bay == nullptr) {
            continue;
        }
        const std::string when = "at " + std::to_string(frame / 60) + " s, " + bay->name();

        if (arrow_settled) {
            const float off = turn_between(ahead_of(arrow), from_to(arrow, *bay));
            EXPECT_LE(std::abs(off), kArrowTolerance)
                << when << ": the arrow is " << off << " degrees off the bay";
            ++arrow_checks;
        }

        const std::vector<RadarSystem*> radars = radars_shown();
        if (radars.empty()) {
            continue;  // no vehicle is driven (the pick-up cut-scene), or a dialog is up
        }
        ASSERT_EQ(radars.size(), 1u) << when << ": one radar on screen";
        const RadarSystem& radar = *radars.front();
        const platform::SceneObject* vehicle = radar.object().parent();
        ASSERT_NE(vehicle, nullptr);
        ASSERT_LT(static_cast<std::size_t>(GameConstants::vehicleNo), level.vehicle.size());
        EXPECT_EQ(vehicle, level.vehicle[static_cast<std::size_t>(GameConstants::vehicleNo)].get())
            << when << ": the radar rides " << vehicle->path();

        const std::vector<platform::Vec2> blips = blips_drawn(radar, "checkPoint");
        const float reach = radar.Size * radar.Scale / 2.0f;
        if (blips.empty()) {
            EXPECT_GT(ground_distance(from_to(*vehicle, *bay)), 0.8f * reach)
                << when << ": within the radar's reach but not on it";
            continue;
        }
        ASSERT_EQ(blips.size(), 1u) << when;
        const platform::Vec2 c = radar.centre();
        const float on_radar = std::atan2(blips[0].x - c.x, c.y - blips[0].y) * platform::kRadToDeg;
        // The arrow rides the driving camera; where that camera follows another vehicle (the
        // ship's leg has its own camera) the bay's own bearing stands in for it.
        const bool arrow_on_vehicle =
            arrow_settled &&
            level.VhMainCam->require_component<platform::VehicleCamera>().target.get() == vehicle;
        const float pointed = arrow_on_vehicle
                                  ? turn_between(ahead_of(*vehicle), ahead_of(arrow))
                                  : turn_between(ahead_of(*vehicle), from_to(*vehicle, *bay));
        if (std::abs(pointed) < kSideMargin || std::abs(pointed) > 180.0f - kSideMargin) {
            continue;
        }
        EXPECT_EQ(on_radar > 0.0f, pointed > 0.0f)
            << when << ": the arrow points " << pointed << " degrees from the heading, the radar"
            << " shows the bay " << on_radar << " degrees from its top";
        ++radar_sides;
    }
    ASSERT_TRUE(bot.finished());
    EXPECT_EQ(bot.exit_code(), 0) << (said.empty() ? "" : said.back());
    EXPECT_GE(arrow_checks, 30);
    EXPECT_GE(radar_sides, 5);
}

INSTANTIATE_TEST_SUITE_P(Shipped, NavigationAids,
                         ::testing::Values(Level{"bike_level_1", 1}, Level{"jeep_level_3", 3},
                                           Level{"tank_then_carrier_level_9", 9}),
                         test_support::CaseName{});

}  // namespace
