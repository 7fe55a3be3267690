#include "platform/packages/waypoint/waypoint_mover.h"

#include <algorithm>
#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"

namespace platform {

namespace {

const auto registration = register_component<WaypointMover>("WaypointMover")
                              .field("waypoints", &WaypointMover::waypoints)
                              .field("speed", &WaypointMover::speed)
                              .field("loop", &WaypointMover::loop)
                              .field("face_forward", &WaypointMover::face_forward)
                              .field("reached_end", &WaypointMover::reached_end)
                              .operation("pause", &WaypointMover::pause)
                              .operation("resume", &WaypointMover::resume)
                              .operation("rebuild", &WaypointMover::rebuild);

// Samples per segment of the arc-length table.
constexpr std::size_t kSamples = 24;

Vec3 catmull_rom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

Vec3 catmull_rom_tangent(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    const float t2 = t * t;
    return ((p2 - p0) + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * (2.0f * t) +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * (3.0f * t2)) *
           0.5f;
}

}  // namespace

void WaypointMover::on_first_frame() {
    rebuild();
    place();
}

void WaypointMover::rebuild() {
    points_.clear();
    for (const Handle<SceneObject>& h : waypoints) {
        if (const SceneObject* w = h.get()) {
            points_.push_back(w->transform().position());
        }
    }
    samples_.clear();
    if (points_.size() < 2) {
        return;
    }
    const std::size_t segments = loop ? points_.size() : points_.size() - 1;
    float length = 0.0f;
    Vec3 previous = points_[0];
    samples_.push_back({0, 0.0f, 0.0f});
    for (std::size_t s = 0; s < segments; ++s) {
        for (std::size_t i = 1; i <= kSamples; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(kSamples);
            const Vec3 p = point(s, t);
            length += distance(previous, p);
            previous = p;
            samples_.push_back({s, t, length});
        }
    }
    if (travelled_ > length) {
        travelled_ = loop ? std::fmod(travelled_, length) : length;
    }
}

Vec3 WaypointMover::point(std::size_t segment, float t) const {
    const std::size_t n = points_.size();
    const auto at = [&](long i) -> Vec3 {
        if (loop) {
            const long m = static_cast<long>(n);
            return points_[static_cast<std::size_t>(((i % m) + m) % m)];
        }
        return points_[static_cast<std::size_t>(std::clamp(i, 0L, static_cast<long>(n) - 1))];
    };
    const long s = static_cast<long>(segment);
    return catmull_rom(at(s - 1), at(s), at(s + 1), at(s + 2), t);
}

Vec3 WaypointMover::tangent(std::size_t segment, float t) const {
    const std::size_t n = points_.size();
    const auto at = [&](long i) -> Vec3 {
        if (loop) {
            const long m = static_cast<long>(n);
            return points_[static_cast<std::size_t>(((i % m) + m) % m)];
        }
        return points_[static_cast<std::size_t>(std::clamp(i, 0L, static_cast<long>(n) - 1))];
    };
    const long s = static_cast<long>(segment);
    return catmull_rom_tangent(at(s - 1), at(s), at(s + 1), at(s + 2), t);
}

void WaypointMover::place() {
    if (points_.size() == 1) {
        transform().set_position(points_[0]);
        return;
    }
    if (samples_.empty()) {
        return;
    }
    const auto upper =
        std::lower_bound(samples_.begin(), samples_.end(), travelled_,
                         [](const Sample& s, float length) { return s.length < length; });
    std::size_t segment = 0;
    float t = 0.0f;
    if (upper == samples_.begin()) {
        segment = 0;
        t = 0.0f;
    } else if (upper == samples_.end()) {
        segment = samples_.back().segment;
        t = 1.0f;
    } else {
        const Sample& b = *upper;
        const Sample& a = *(upper - 1);
        const float t0 = a.segment == b.segment ? a.t : 0.0f;
        const float span = b.length - a.length;
        const float f = span > 0.0f ? (travelled_ - a.length) / span : 0.0f;
        segment = b.segment;
        t = t0 + (b.t - t0) * f;
    }
    Transform& self = transform();
    self.set_position(point(segment, t));
    if (face_forward) {
        const Vec3 direction = tangent(segment, t);
        if (direction.length() > 1e-5f) {
            self.set_rotation(Quat::look_rotation(direction));
        }
    }
}

void WaypointMover::on_frame() {
    if (paused_ || finished_ || samples_.empty()) {
        return;
    }
    const float length = samples_.back().length;
    travelled_ += speed * engine().time().delta();
    if (loop) {
        if (length > 0.0f) {
            travelled_ = std::fmod(travelled_, length);
        }
    } else if (travelled_ >= length) {
        travelled_ = length;
        finished_ = true;
    }
    place();
    if (finished_) {
        reached_end.invoke();
    }
}

}  // namespace platform
