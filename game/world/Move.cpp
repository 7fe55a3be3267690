/*
 * Places the prop on the z axis from a function of game time, at intervals set by a countdown
 * timer. The first frame stores the start position and turns speed into the interval; later frames
 * wait for the timer to fall below zero.
 */
#include "game/world/Move.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"

namespace {

const auto registration = platform::register_component<Move>("Move")
                              .field("speed", &Move::speed)
                              .field("min", &Move::min)
                              .field("max", &Move::max);

}  // namespace

float Move::offset_at(double t, float min, float max) {
    // With min -15 and max 15 the span is 30: at t = 1, |sin(1.5)| * 30 is about 29.9, which puts
    // z near 14.9.
    return static_cast<float>(std::abs(std::sin(1.5 * t) * static_cast<double>(max - min)));
}

void Move::on_first_frame() {
    start_ = transform().position();
    if (!(speed > 0.0f)) {
        engine().log().write("Move on " + object().path() + ": speed is " + std::to_string(speed) +
                             "; the prop moves only with a speed above 0");
    }
    waitTime = 1.0f / speed;
}

void Move::on_frame() {
    const float delta = engine().time().delta();
    timer -= delta;
    if (timer >= 0.0f) {
        return;
    }
    // The overshoot is dropped: with an interval of 0.1 s and frames of 0.04 s, updates come every
    // third frame.
    timer = waitTime;
    // A frame longer than the interval samples ahead by the excess: 0.25 s against 0.1 s gives
    // 0.15 s.
    const double p = engine().time().time() + static_cast<double>(std::max(0.0f, delta - waitTime));
    addedSpeed = offset_at(p, min, max);
    transform().set_position({start_.x, start_.y, min + addedSpeed});
}
