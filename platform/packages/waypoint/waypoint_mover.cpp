#include "platform/packages/waypoint/waypoint_mover.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

// How far a segment may stray outside the hull of the waypoints around it, as a share of the
// shorter chord beside the waypoint it strays near.
constexpr float kHullMargin = 0.1f;

// A chord at least this many times longer than the one beside it gets a helper knot.
constexpr float kHelperRatio = 2.0f;
constexpr float kMinHelperGap = 1e-3f;

// Knot spacing of a centripetal curve: the square root of the distance. Coincident waypoints get
// a small spacing so that the tangents stay finite.
float knot(Vec3 from, Vec3 to) {
    return std::max(std::sqrt(distance(from, to)), 1e-2f);
}

float segment_distance(Vec3 x, Vec3 a, Vec3 b) {
    const Vec3 ab = b - a;
    const float squared = dot(ab, ab);
    const float t = squared > 0.0f ? std::clamp(dot(x - a, ab) / squared, 0.0f, 1.0f) : 0.0f;
    return distance(x, a + ab * t);
}

float triangle_distance(Vec3 x, Vec3 a, Vec3 b, Vec3 c) {
    const float edges =
        std::min({segment_distance(x, a, b), segment_distance(x, b, c), segment_distance(x, c, a)});
    const Vec3 normal = cross(b - a, c - a);
    const float area = normal.length();
    if (area <= 1e-6f * std::max(dot(b - a, b - a), dot(c - a, c - a))) {
        return edges;
    }
    const bool inside = dot(cross(b - a, x - a), normal) >= 0.0f &&
                        dot(cross(c - b, x - b), normal) >= 0.0f &&
                        dot(cross(a - c, x - c), normal) >= 0.0f;
    return inside ? std::abs(dot(x - a, normal)) / area : edges;
}

// Distance from x to the convex hull of two to four points; zero inside it.
float hull_distance(Vec3 x, const std::vector<Vec3>& hull) {
    if (hull.size() == 2) {
        return segment_distance(x, hull[0], hull[1]);
    }
    if (hull.size() == 3) {
        return triangle_distance(x, hull[0], hull[1], hull[2]);
    }
    const Vec3 a = hull[0], b = hull[1], c = hull[2], d = hull[3];
    const auto volume = [](Vec3 p, Vec3 q, Vec3 r, Vec3 s) {
        return dot(q - p, cross(r - p, s - p));
    };
    const float whole = volume(a, b, c, d);
    const float scale = std::max({distance(a, b), distance(a, c), distance(a, d)});
    if (std::abs(whole) > 1e-6f * scale * scale * scale) {
        const float sign = whole > 0.0f ? 1.0f : -1.0f;
        if (sign * volume(x, b, c, d) >= 0.0f && sign * volume(a, x, c, d) >= 0.0f &&
            sign * volume(a, b, x, d) >= 0.0f && sign * volume(a, b, c, x) >= 0.0f) {
            return 0.0f;
        }
    }
    // Outside a solid hull, or anywhere near a flat one, which its four triangles then cover.
    return std::min({triangle_distance(x, a, b, c), triangle_distance(x, a, b, d),
                     triangle_distance(x, a, c, d), triangle_distance(x, b, c, d)});
}

// The waypoints with helper knots on chords much longer than the chord beside them: one at the
// shorter chord's length from the waypoint they share. The path then makes its turn on the short
// chord's scale and runs straight along the rest of the long one.
std::vector<Vec3> with_helpers(const std::vector<Vec3>& points, bool loop) {
    const std::size_t n = points.size();
    const std::size_t chords = loop ? n : n - 1;
    const auto chord = [&](std::size_t j) { return distance(points[j % n], points[(j + 1) % n]); };
    std::vector<Vec3> path;
    for (std::size_t j = 0; j < chords; ++j) {
        const Vec3 from = points[j];
        const Vec3 to = points[(j + 1) % n];
        const float length = chord(j);
        path.push_back(from);
        const bool has_before = loop || j > 0;
        const bool has_after = loop || j + 1 < chords;
        const float before = has_before ? chord(j + n - 1) : 0.0f;
        const float after = has_after ? chord(j + 1) : 0.0f;
        const bool helper_before = before > kMinHelperGap && length >= kHelperRatio * before;
        if (helper_before) {
            path.push_back(from + (to - from) * (before / length));
        }
        if (after > kMinHelperGap && length >= kHelperRatio * after &&
            (!helper_before || before + after < length)) {
            path.push_back(to + (from - to) * (after / length));
        }
    }
    if (!loop) {
        path.push_back(points.back());
    }
    return path;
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
    const std::vector<Vec3> path = with_helpers(points_, loop);
    const long n = static_cast<long>(path.size());
    const long count = loop ? n : n - 1;
    const auto index = [&](long i) { return static_cast<std::size_t>(((i % n) + n) % n); };
    const auto real = [&](long i) { return loop || (i >= 0 && i < n); };
    // An open path's tangents at its ends aim as if it ran on straight past them.
    const auto at = [&](long i) -> Vec3 {
        if (!loop && i < 0) {
            return path[0] * 2.0f - path[1];
        }
        if (!loop && i >= n) {
            return path[index(n - 1)] * 2.0f - path[index(n - 2)];
        }
        return path[index(i)];
    };
    // The waypoints around segment s: the two it joins and one more on each side where there is
    // one.
    const auto around = [&](long s) {
        std::vector<Vec3> hull;
        for (long i = s - 1; i <= s + 2; ++i) {
            if (real(i)) {
                hull.push_back(path[index(i)]);
            }
        }
        return hull;
    };

    // Tangents per unit of knot spacing, then each one shortened until the control points it
    // sets lie near enough to the hulls of both segments that meet at its knot.
    const std::size_t knots = static_cast<std::size_t>(n);
    std::vector<Vec3> tangents(knots);
    for (long i = 0; i < n; ++i) {
        const Vec3 before = at(i - 1);
        const Vec3 here = at(i);
        const Vec3 after = at(i + 1);
        const float k0 = knot(before, here);
        const float k1 = knot(here, after);
        Vec3 m = (here - before) / k0 - (after - before) / (k0 + k1) + (after - here) / k1;

        float shorter = std::numeric_limits<float>::max();
        struct Side {
            std::vector<Vec3> hull;
            float along;  // control point = here + m * along
        };
        std::vector<Side> sides;
        if (loop || i > 0) {
            shorter = std::min(shorter, distance(before, here));
            sides.push_back({around(i - 1), -k0 / 3.0f});
        }
        if (i < count) {
            shorter = std::min(shorter, distance(here, after));
            sides.push_back({around(i), k1 / 3.0f});
        }
        const float margin = kHullMargin * shorter;
        const auto fits = [&](float scale) {
            return std::all_of(sides.begin(), sides.end(), [&](const Side& side) {
                return hull_distance(here + m * (side.along * scale), side.hull) <= margin;
            });
        };
        if (!fits(1.0f)) {
            // The distance to a convex hull grows steadily along the tangent, so halving finds
            // the longest tangent that fits.
            float low = 0.0f;
            float high = 1.0f;
            for (int step = 0; step < 24; ++step) {
                const float middle = 0.5f * (low + high);
                (fits(middle) ? low : high) = middle;
            }
            m *= low;
        }
        tangents[static_cast<std::size_t>(i)] = m;
    }
    for (long s = 0; s < count; ++s) {
        const Vec3 p1 = path[index(s)];
        const Vec3 p2 = path[index(s + 1)];
        const float k = knot(p1, p2);
        const Vec3 m1 = tangents[index(s)] * k;
        const Vec3 m2 = tangents[index(s + 1)] * k;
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
    static constexpr float kWeights[] = {0.5688888889f, 0.4786286705f, 0.4786286705f, 0.2369268851f,
                                         0.2369268851f};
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
