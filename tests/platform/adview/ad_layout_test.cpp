/*
 * Checks the pure geometry that places ads: where a banner of a given size and position lands on a
 * screen, and how an area is filled at a fixed aspect ratio. The banner cases are a table run
 * through one parameterised test, and the fitting cases are written out directly. Neither needs an
 * engine, and rectangles are compared exactly, as a lower left corner followed by a size.
 */
#include "platform/adview/ad_layout.h"

#include <gtest/gtest.h>

#include "tests/support/case_name.h"

namespace platform {
namespace {

// In the table the standard banner is 640 x 100 when the shorter screen side is 720, in either
// orientation, and 960 x 150 when it is 1080.
struct BannerCase {
    const char* name;
    Vec2 screen;
    BannerSize size;
    BannerPosition position;
    Rect expected;
};

class BannerRect : public ::testing::TestWithParam<BannerCase> {};

// Centring halves the space left over: (1280 - 640) / 2 = 320 for the standard banner, and (720 -
// 500) / 2 = 110 for the rectangle's height.
TEST_P(BannerRect, LiesWhereTheBannerGoes) {
    const BannerCase& c = GetParam();
    EXPECT_EQ(banner_rect(c.size, c.position, c.screen), c.expected);
}

// y up from the bottom edge: a banner at the top has its bottom edge at the height less its own.
INSTANTIATE_TEST_SUITE_P(Screens, BannerRect,
                         ::testing::Values(BannerCase{"standard_top_1280x720",
                                                      {1280, 720},
                                                      BannerSize::standard(),
                                                      BannerPosition::kTop,
                                                      {{320, 620}, {640, 100}}},
                                           BannerCase{"standard_top_2560x1080",
                                                      {2560, 1080},
                                                      BannerSize::standard(),
                                                      BannerPosition::kTop,
                                                      {{800, 930}, {960, 150}}},
                                           BannerCase{"standard_bottom_right_1280x720",
                                                      {1280, 720},
                                                      BannerSize::standard(),
                                                      BannerPosition::kBottomRight,
                                                      {{640, 0}, {640, 100}}},
                                           BannerCase{"rectangle_centre_1280x720",
                                                      {1280, 720},
                                                      BannerSize::medium_rectangle(),
                                                      BannerPosition::kCenter,
                                                      {{340, 110}, {600, 500}}},
                                           BannerCase{"portrait_720x1280_top_left",
                                                      {720, 1280},
                                                      BannerSize::standard(),
                                                      BannerPosition::kTopLeft,
                                                      {{0, 1180}, {640, 100}}}),
                         test_support::CaseName{});

TEST(FitRect, KeepsTheAspectInsideTheArea) {
    // Height is the limit here: 1080 * 16 / 9 = 1920 wide, and the spare 640 is split into 320 on
    // each side.
    EXPECT_EQ(fit_rect(16.0f / 9.0f, {{0, 0}, {2560, 1080}}), (Rect{{320, 0}, {1920, 1080}}));
    // Width is the limit here: 100 / 2 = 50 high, and half the spare 50 is added to the area's own
    // origin, 10 + 25 = 35.
    EXPECT_EQ(fit_rect(2.0f, {{10, 10}, {100, 100}}), (Rect{{10, 35}, {100, 50}}));
}

}  // namespace
}  // namespace platform
