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

// Knot spacing of a centripetal curve: the square root of the distance, with coincident
// waypoints given a spacing so that the tangents stay finite.
float knot(Vec3 from, Vec3 to, float fallback) {
    const float k = std::sqrt(distance(from, to));
    return k > 1e-4f ? k : fallback;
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
    segments_.clear();
    if (points_.size() < 2) {
        return;
    }
    const long n = static_cast<long>(points_.size());
    // An open path runs on straight past its ends.
    const auto at = [&](long i) -> Vec3 {
        if (loop) {
            return points_[static_cast<std::size_t>(((i % n) + n) % n)];
        }
        if (i < 0) {
            return points_[0] * 2.0f - points_[1];
        }
        if (i >= n) {
            return points_[static_cast<std::size_t>(n - 1)] * 2.0f -
                   points_[static_cast<std::size_t>(n - 2)];
        }
        return points_[static_cast<std::size_t>(i)];
    };
    const long count = loop ? n : n - 1;
    for (long s = 0; s < count; ++s) {
        const Vec3 p0 = at(s - 1);
        const Vec3 p1 = at(s);
        const Vec3 p2 = at(s + 1);
        const Vec3 p3 = at(s + 2);
        const float k1 = knot(p1, p2, 1.0f);
        const float k0 = knot(p0, p1, k1);
        const float k2 = knot(p2, p3, k1);
        const Vec3 m1 = ((p1 - p0) / k0 - (p2 - p0) / (k0 + k1) + (p2 - p1) / k1) * k1;
        const Vec3 m2 = ((p2 - p1) / k1 - (p3 - p1) / (k1 + k2) + (p3 - p2) / k2) * k1;
        segments_.push_back(
            {p1, m1, p1 * -3.0f + p2 * 3.0f - m1 * 2.0f - m2, p1 * 2.0f - p2 * 2.0f + m1 + m2});
    }
    float length = 0.0f;
    samples_.push_back({0, 0.0f, 0.0f});
    for (std::size_t s = 0; s < segments_.size(); ++s) {
        for (std::size_t i = 1; i <= kSamples; ++i) {
            const float t0 = static_cast<float>(i - 1) / static_cast<float>(kSamples);
            const float t1 = static_cast<float>(i) / static_cast<float>(kSamples);
            length += arc(s, t0, t1);
            samples_.push_back({s, t1, length});
        }
    }
    if (travelled_ > length) {
        travelled_ = loop ? std::fmod(travelled_, length) : length;
    }
}

Vec3 WaypointMover::point(std::size_t segment, float t) const {
    const Cubic& c = segments_[segment];
    return c.a + (c.b + (c.c + c.d * t) * t) * t;
}

Vec3 WaypointMover::tangent(std::size_t segment, float t) const {
    const Cubic& c = segments_[segment];
    return c.b + (c.c * 2.0f + c.d * (3.0f * t)) * t;
}

float WaypointMover::arc(std::size_t segment, float t0, float t1) const {
    // Five-point Gauss-Legendre over the span; the table's spans are short enough for it to be
    // exact to float precision on these cubics.
    static constexpr float kNodes[] = {0.0f, -0.5384693101f, 0.5384693101f, -0.9061798459f,
                                       0.9061798459f};
    static constexpr float kWeights[] = {0.5688888889f, 0.4786286705f, 0.4786286705f,
                                         0.2369268851f, 0.2369268851f};
    const float half = 0.5f * (t1 - t0);
    const float middle = 0.5f * (t0 + t1);
    float sum = 0.0f;
    for (std::size_t i = 0; i < 5; ++i) {
        sum += kWeights[i] * tangent(segment, middle + half * kNodes[i]).length();
    }
    return sum * half;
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
        const float wanted = travelled_ - a.length;
        const float span = b.length - a.length;
        segment = b.segment;
        t = t0 + (b.t - t0) * (span > 0.0f ? wanted / span : 0.0f);
        // Newton's method on the arc length within the span: a linear guess alone makes the
        // speed pulse between samples.
        for (int i = 0; i < 4; ++i) {
            const float rate = tangent(segment, t).length();
            if (rate < 1e-6f) {
                break;
            }
            t = std::clamp(t - (arc(segment, t0, t) - wanted) / rate, t0, b.t);
        }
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
