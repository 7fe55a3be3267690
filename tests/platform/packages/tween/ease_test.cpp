// Ease curves: exact ends, known points, overshoot where it belongs, and names in scene files.

#include <gtest/gtest.h>

#include <string>

#include "platform/packages/tween/ease.h"

namespace platform {
namespace {

// These tests hold the ease curves to exact ends, known points between them and the range they may
// leave. Each curve is reached by casting 0 to kEaseCount - 1 to the enum, so the values must stay
// contiguous for a new curve to be covered. Times outside 0 to 1 give the nearer end, and each
// curve's name must lead back to the same curve.
TEST(Ease, EveryCurveStartsAtExactlyZeroAndEndsAtExactlyOne) {
    for (int i = 0; i < kEaseCount; ++i) {
        const auto ease = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(ease_name(ease)));
        EXPECT_EQ(ease_value(ease, 0.0f), 0.0f);
        EXPECT_EQ(ease_value(ease, 1.0f), 1.0f);
        EXPECT_EQ(ease_value(ease, -3.0f), 0.0f);
        EXPECT_EQ(ease_value(ease, 4.0f), 1.0f);
        EXPECT_EQ(ease_from_name(ease_name(ease)), ease);
    }
}

struct PointCase {
    Ease ease;
    float t;
    float value;
};

TEST(Ease, CurvesPassThroughTheirKnownPoints) {
    // Worked from the formulas: out-quad at 0.5 is 1 - 0.5 * 0.5 = 0.75, in-circ at 0.6 is 1 -
    // sqrt(1 - 0.36) = 0.2, and in-bounce is the mirror of out-bounce, 1 - 0.765625 = 0.234375.
    const PointCase cases[] = {
        {Ease::kLinear, 0.3f, 0.3f},         {Ease::kInQuad, 0.5f, 0.25f},
        {Ease::kOutQuad, 0.5f, 0.75f},       {Ease::kInOutQuad, 0.25f, 0.125f},
        {Ease::kInOutQuad, 0.75f, 0.875f},   {Ease::kInCubic, 0.5f, 0.125f},
        {Ease::kOutCubic, 0.5f, 0.875f},     {Ease::kInOutCubic, 0.25f, 0.0625f},
        {Ease::kInQuart, 0.5f, 0.0625f},     {Ease::kOutQuint, 0.5f, 1.0f - 0.03125f},
        {Ease::kInOutQuint, 0.5f, 0.5f},     {Ease::kInSine, 0.5f, 1.0f - 0.70710678f},
        {Ease::kOutSine, 0.5f, 0.70710678f}, {Ease::kInOutSine, 0.5f, 0.5f},
        {Ease::kInExpo, 0.5f, 0.03125f},     {Ease::kOutExpo, 0.5f, 0.96875f},
        {Ease::kInOutExpo, 0.5f, 0.5f},      {Ease::kInCirc, 0.6f, 0.2f},
        {Ease::kOutCirc, 0.4f, 0.8f},        {Ease::kInOutCirc, 0.5f, 0.5f},
        {Ease::kOutBounce, 0.5f, 0.765625f}, {Ease::kInBounce, 0.5f, 0.234375f},
        {Ease::kInOutBounce, 0.5f, 0.5f},    {Ease::kInOutBack, 0.5f, 0.5f},
        {Ease::kInOutElastic, 0.5f, 0.5f},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(testing::Message() << ease_name(c.ease) << " at " << c.t);
        EXPECT_NEAR(ease_value(c.ease, c.t), c.value, 1e-5f);
    }
}

TEST(Ease, BackAndElasticOvershootAndTheOthersStayInRange) {
    for (int i = 0; i < kEaseCount; ++i) {
        const auto ease = static_cast<Ease>(i);
        const std::string name(ease_name(ease));
        SCOPED_TRACE(name);
        // Starting from the two end values, these move only if a sample falls outside the range.
        float low = 0.0f;
        float high = 1.0f;
        for (int step = 1; step < 1000; ++step) {
            const float v = ease_value(ease, static_cast<float>(step) / 1000.0f);
            low = std::min(low, v);
            high = std::max(high, v);
        }
        const bool overshoots =
            name.find("Back") != std::string::npos || name.find("Elastic") != std::string::npos;
        // Equality checks both ways: a back or elastic curve that stays in range fails just as
        // another curve that leaves it. The 0.001 margin keeps rounding from counting as
        // overshoot.
        EXPECT_EQ(low < -1e-3f || high > 1.0f + 1e-3f, overshoots);
    }
}

// Names match by exact case, and an unknown one gives no value instead of a default curve.
TEST(Ease, UnknownNamesAreRefused) {
    EXPECT_EQ(ease_from_name("OutQuad"), Ease::kOutQuad);
    EXPECT_EQ(ease_from_name("outquad"), std::nullopt);
    EXPECT_EQ(ease_from_name("Unset"), std::nullopt);
}

}  // namespace
}  // namespace platform
