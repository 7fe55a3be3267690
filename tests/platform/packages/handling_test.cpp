// Handling of every preset, driven with keys only, at the default step and at the levels' step,
// against the figures a player expects.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/packages/vehicle/vehicle_handling.h"
#include "tests/support/case_name.h"

namespace platform::testing {
namespace {

constexpr float kAny = std::numeric_limits<float>::infinity();

struct HandlingCase {
    std::string name;
    const char* preset;
    float step;
    // Seconds from rest to the speed (40 km/h for the tank, 50 for the others).
    float min_to_speed;
    float max_to_speed;
    float min_top;
    float max_top;
    bool climbs_30;
    bool pivots;
    // The full-lock turn at top speed: the least mean lean into the turn and the largest roll
    // either way, degrees. A car leans out a little; a two-wheeler leans in.
    float min_lean;
    float max_roll;
    // Steering reversed at 40 km/h: the largest roll either way, degrees.
    float max_reversal_roll;
    // Metres: the turning circle at 5 km/h.
    float max_circle;
};

class Handling : public ::testing::TestWithParam<HandlingCase> {};

TEST_P(Handling, MeetsThePlayersFigures) {
    const HandlingCase& c = GetParam();
    const HandlingFigures f = measure_handling(c.preset, c.step);
    const float to_speed = std::string(c.preset) == "tank" ? f.to_40_s : f.to_50_s;
    EXPECT_GE(to_speed, c.min_to_speed);
    EXPECT_LE(to_speed, c.max_to_speed);
    EXPECT_GE(f.top_kmh, c.min_top);
    EXPECT_LE(f.top_kmh, c.max_top);
    EXPECT_FALSE(f.rolled_over);
    EXPECT_GE(f.turn_lean_deg, c.min_lean);
    EXPECT_LT(f.turn_max_roll_deg, c.max_roll) << "leans, does not tip";
    EXPECT_LT(f.reversal_max_roll_deg, c.max_reversal_roll) << "steering reversed at 40 km/h";
    EXPECT_GT(std::abs(f.turn_yaw_rate), 3.0f) << "turns at full lock";
    EXPECT_LT(f.stop_from_10_m, 1.0f);
    EXPECT_GT(f.stop_from_10_m, 0.1f);
    EXPECT_GE(f.reverse_after_s, 0.25f) << "reverses only after rest and 0.3 s more";
    EXPECT_LE(f.reverse_after_s, 0.6f);
    EXPECT_GT(f.brake_g, 0.4f);
    EXPECT_LT(f.brake_g, 0.9f);
    EXPECT_LT(f.brake_pitch_deg, 5.0f);
    EXPECT_LT(f.hold_drift_m, 0.05f) << "handbrake on 20 degrees, 10 s";
    EXPECT_LT(f.released_drift_m, 0.05f) << "standing still once at rest";
    if (c.climbs_30) {
        EXPECT_GT(f.climb_m, 16.5f);
    }
    if (c.pivots) {
        EXPECT_GT(f.pivot_deg, 90.0f) << "A from rest turns it left on the spot";
        EXPECT_LT(f.pivot_move_m, 0.5f);
    } else {
        EXPECT_LT(std::abs(f.pivot_deg), 2.0f) << "steering at rest does not turn a car";
    }
    EXPECT_GT(f.park_circle_m, 0.0f) << "drives a full circle at 5 km/h";
    EXPECT_LT(f.park_circle_m, c.max_circle);
    // A bay leaves 0.75-1 m either side: one correction must move it well within that, and
    // leave it pointing the way it went.
    EXPECT_GT(f.park_nudge_m, 0.01f);
    EXPECT_LT(f.park_nudge_m, 0.5f);
    EXPECT_LT(std::abs(f.park_heading_deg), 1.0f);
    EXPECT_LT(f.park_stop_m, 0.5f) << "stops from 5 km/h";
    EXPECT_LT(std::abs(f.park_side_m), 0.02f) << "straight as it stops";
    EXPECT_LT(f.rest_up_speed, 0.05f);
    EXPECT_LT(f.rest_rock_deg, 0.5f) << "on a 2000 m box";
    EXPECT_LT(f.rest_drift_m, 0.01f);
}

std::vector<HandlingCase> cases() {
    std::vector<HandlingCase> out;
    for (const float step : {0.02f, 0.0334f}) {
        const std::string at = step < 0.03f ? "_at_20ms" : "_at_33ms";
        const auto row = [&](const char* preset, float min_to, float max_to, float min_top,
                             float max_top, bool climbs, bool pivots, float min_lean,
                             float max_roll, float max_circle) {
            // A two-wheeler leans at most 40 degrees; a car barely rolls either way.
            const float max_reversal = max_roll > 30.0f ? 42.0f : 15.0f;
            out.push_back({preset + at, preset, step, min_to, max_to, min_top, max_top, climbs,
                           pivots, min_lean, max_roll, max_reversal, max_circle});
        };
        row("truck", 10.0f, 15.0f, 80.0f, 95.0f, false, false, -kAny, 15.0f, 18.0f);
        row("trailer_truck", 10.0f, 15.0f, 80.0f, 95.0f, false, false, -kAny, 15.0f, 26.0f);
        row("tank_transport", 10.0f, 15.0f, 80.0f, 95.0f, false, false, -kAny, 15.0f, 30.0f);
        row("jeep", 4.0f, 6.0f, 100.0f, kAny, false, false, -kAny, 15.0f, 11.0f);
        row("tank", 8.0f, 12.0f, 40.0f, 55.0f, true, true, -kAny, 15.0f, 5.0f);
        row("bike", 2.0f, 4.0f, 90.0f, 110.0f, false, false, 15.0f, 45.0f, 9.0f);
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Presets, Handling, ::testing::ValuesIn(cases()), test_support::CaseName{});

TEST(HandlingDeterminism, TwoRunsDriveTheSameTrajectoryBitForBit) {
    for (const char* preset : {"jeep", "tank", "bike"}) {
        const HandlingFigures first = measure_handling(preset, 0.0334f);
        const HandlingFigures second = measure_handling(preset, 0.0334f);
        ASSERT_EQ(first.trace.size(), second.trace.size()) << preset;
        ASSERT_FALSE(first.trace.empty());
        EXPECT_EQ(std::memcmp(first.trace.data(), second.trace.data(),
                              first.trace.size() * sizeof(float)),
                  0)
            << preset;
    }
}

}  // namespace
}  // namespace platform::testing
