/*
 * Turns a tween's progress into eased progress and converts eases to and from their names.
 * ease_value settles the ends itself and passes only values strictly between 0 and 1 to curve,
 * whose formulas rely on that range. Apart from linear, a shape has three forms: out is 1 - in(1 -
 * t), and in-out joins an in half and an out half at 0.5. Names and field reading share the table
 * kNames.
 */
#include "platform/packages/tween/ease.h"

#include <cmath>
#include <iterator>
#include <numbers>

#include "platform/core/enum_field.h"

namespace platform {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;
// The in-out curve halves its result, so the constant is enlarged to keep the overshoot near 0.1,
// as in the plain back curves.
constexpr float kBackInOut = kBack * 1.525f;
// Multiplied by the 10 t of the formulas, this makes one swing last 0.3 of the tween; the in-out
// constant with 20 t makes it 0.225.
constexpr float kElastic = 2.0f * kPi / 3.0f;
constexpr float kElasticInOut = 2.0f * kPi / 4.5f;

constexpr EnumName<Ease> kNames[] = {
    {Ease::kLinear, "Linear"},           {Ease::kInQuad, "InQuad"},
    {Ease::kOutQuad, "OutQuad"},         {Ease::kInOutQuad, "InOutQuad"},
    {Ease::kInCubic, "InCubic"},         {Ease::kOutCubic, "OutCubic"},
    {Ease::kInOutCubic, "InOutCubic"},   {Ease::kInQuart, "InQuart"},
    {Ease::kOutQuart, "OutQuart"},       {Ease::kInOutQuart, "InOutQuart"},
    {Ease::kInQuint, "InQuint"},         {Ease::kOutQuint, "OutQuint"},
    {Ease::kInOutQuint, "InOutQuint"},   {Ease::kInSine, "InSine"},
    {Ease::kOutSine, "OutSine"},         {Ease::kInOutSine, "InOutSine"},
    {Ease::kInExpo, "InExpo"},           {Ease::kOutExpo, "OutExpo"},
    {Ease::kInOutExpo, "InOutExpo"},     {Ease::kInCirc, "InCirc"},
    {Ease::kOutCirc, "OutCirc"},         {Ease::kInOutCirc, "InOutCirc"},
    {Ease::kInBack, "InBack"},           {Ease::kOutBack, "OutBack"},
    {Ease::kInOutBack, "InOutBack"},     {Ease::kInElastic, "InElastic"},
    {Ease::kOutElastic, "OutElastic"},   {Ease::kInOutElastic, "InOutElastic"},
    {Ease::kInBounce, "InBounce"},       {Ease::kOutBounce, "OutBounce"},
    {Ease::kInOutBounce, "InOutBounce"},
};
// Checks the number of rows only: a missing row stops the build, a repeated one in its place does
// not. The count comes from kInOutBounce, which must stay the last enumerator.
static_assert(std::size(kNames) == static_cast<std::size_t>(kEaseCount));

// Four parabolas share one gain, 2.75 squared, so neighbours meet at 1. The added constants are
// the low points of the later three: 1 - 1/4, 1 - 1/16 and 1 - 1/64. For t = 0.5 the second
// applies: 7.5625 * (0.5 - 0.5455)^2 + 0.75 is about 0.7656.
float out_bounce(float t) {
    constexpr float kGain = 7.5625f;
    constexpr float kSpan = 2.75f;
    if (t < 1.0f / kSpan) {
        return kGain * t * t;
    }
    if (t < 2.0f / kSpan) {
        t -= 1.5f / kSpan;
        return kGain * t * t + 0.75f;
    }
    if (t < 2.5f / kSpan) {
        t -= 2.25f / kSpan;
        return kGain * t * t + 0.9375f;
    }
    t -= 2.625f / kSpan;
    return kGain * t * t + 0.984375f;
}

// The in curve of a power, its out and in-out mirrors.
float in_power(float t, int power) {
    return std::pow(t, static_cast<float>(power));
}
float out_power(float t, int power) {
    return 1.0f - std::pow(1.0f - t, static_cast<float>(power));
}
// The factor 2^(p - 1) makes both halves reach 0.5 in the middle. With power 2, t = 0.25 gives 2 *
// 0.0625 = 0.125 and t = 0.75 gives 1 - 0.25 / 2 = 0.875.
float in_out_power(float t, int power) {
    const auto p = static_cast<float>(power);
    return t < 0.5f ? std::pow(2.0f, p - 1.0f) * std::pow(t, p)
                    : 1.0f - std::pow(-2.0f * t + 2.0f, p) / 2.0f;
}

float curve(Ease ease, float t) {
    switch (ease) {
        case Ease::kLinear:
            return t;
        case Ease::kInQuad:
            return in_power(t, 2);
        case Ease::kOutQuad:
            return out_power(t, 2);
        case Ease::kInOutQuad:
            return in_out_power(t, 2);
        case Ease::kInCubic:
            return in_power(t, 3);
        case Ease::kOutCubic:
            return out_power(t, 3);
        case Ease::kInOutCubic:
            return in_out_power(t, 3);
        case Ease::kInQuart:
            return in_power(t, 4);
        case Ease::kOutQuart:
            return out_power(t, 4);
        case Ease::kInOutQuart:
            return in_out_power(t, 4);
        case Ease::kInQuint:
            return in_power(t, 5);
        case Ease::kOutQuint:
            return out_power(t, 5);
        case Ease::kInOutQuint:
            return in_out_power(t, 5);
        case Ease::kInSine:
            return 1.0f - std::cos(t * kPi / 2.0f);
        case Ease::kOutSine:
            return std::sin(t * kPi / 2.0f);
        case Ease::kInOutSine:
            return -(std::cos(kPi * t) - 1.0f) / 2.0f;
        case Ease::kInExpo:
            // Near t = 0 this is still about 0.001 (2^-10); the exact 0 comes from ease_value.
            return std::exp2(10.0f * t - 10.0f);
        case Ease::kOutExpo:
            return 1.0f - std::exp2(-10.0f * t);
        case Ease::kInOutExpo:
            return t < 0.5f ? std::exp2(20.0f * t - 10.0f) / 2.0f
                            : (2.0f - std::exp2(-20.0f * t + 10.0f)) / 2.0f;
        case Ease::kInCirc:
            // The root needs t * t to be at most 1, which the range check in ease_value ensures.
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::kOutCirc:
            return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::kInOutCirc:
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                            : (std::sqrt(1.0f - std::pow(-2.0f * t + 2.0f, 2.0f)) + 1.0f) / 2.0f;
        case Ease::kInBack:
            // Dips to about -0.1 near t = 0.42 before rising, so results below 0 are normal here.
            return (kBack + 1.0f) * t * t * t - kBack * t * t;
        case Ease::kOutBack: {
            const float u = t - 1.0f;
            return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
        }
        case Ease::kInOutBack: {
            // Runs 0..1 over the first half; in the second, u - 2 runs from -1 to 0.
            const float u = 2.0f * t;
            return t < 0.5f ? u * u * ((kBackInOut + 1.0f) * u - kBackInOut) / 2.0f
                            : ((u - 2.0f) * (u - 2.0f) *
                                   ((kBackInOut + 1.0f) * (u - 2.0f) + kBackInOut) +
                               2.0f) /
                                  2.0f;
        }
        case Ease::kInElastic:
            return -std::exp2(10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * kElastic);
        case Ease::kOutElastic:
            // The shift of 0.75 puts the sine at -1 for t = 0, so the curve starts from 0; the
            // shrinking power then settles the swings on 1.
            return std::exp2(-10.0f * t) * std::sin((t * 10.0f - 0.75f) * kElastic) + 1.0f;
        case Ease::kInOutElastic:
            return t < 0.5f ? -(std::exp2(20.0f * t - 10.0f) *
                                std::sin((20.0f * t - 11.125f) * kElasticInOut)) /
                                  2.0f
                            : std::exp2(-20.0f * t + 10.0f) *
                                      std::sin((20.0f * t - 11.125f) * kElasticInOut) / 2.0f +
                                  1.0f;
        case Ease::kInBounce:
            return 1.0f - out_bounce(1.0f - t);
        case Ease::kOutBounce:
            return out_bounce(t);
        case Ease::kInOutBounce:
            // For t = 0.25 this is (1 - out_bounce(0.5)) / 2, about 0.117.
            return t < 0.5f ? (1.0f - out_bounce(1.0f - 2.0f * t)) / 2.0f
                            : (1.0f + out_bounce(2.0f * t - 1.0f)) / 2.0f;
    }
    // Reached only by a value that is no enumerator, which then eases linearly.
    return t;
}

}  // namespace

float ease_value(Ease ease, float t) {
    // The ends are pinned: several curves come out a rounding error away from 0 or 1 there.
    if (!(t > 0.0f)) {
        // The negated comparison also brings NaN here.
        return 0.0f;
    }
    if (t >= 1.0f) {
        return 1.0f;
    }
    return curve(ease, t);
}

std::string_view ease_name(Ease ease) {
    // A value without a row becomes "?", and FieldCodec<Ease>::write writes that too.
    return enum_name(ease, kNames).value_or("?");
}

std::optional<Ease> ease_from_name(std::string_view name) {
    return enum_from_name(name, kNames);
}

Status FieldCodec<Ease>::read(const FieldValue& v, Ease& out, LoadContext& /*context*/) {
    return read_enum_field(v, out, kNames);
}

}  // namespace platform
