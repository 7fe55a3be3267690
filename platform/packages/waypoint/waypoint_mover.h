#pragma once

// Moves its object along a smooth path through the positions of `waypoints`, at `speed` metres
// per second measured along the path, starting at the first; every frame it covers
// speed * frame time of the path.
// The path is a centripetal Catmull-Rom curve (no loops or hooks where the waypoints are unevenly
// spaced), with two changes that keep it near the waypoints' hull:
// - a chord at least twice as long as a chord beside it gets a helper knot on it, at the shorter
//   chord's length from the waypoint they share, so the path turns at the short chord's scale
//   and runs straight along the rest of the long one;
// - each tangent is shortened, by one factor for both segments meeting at its knot, until the
//   control points it sets lie within a tenth of the shorter chord beside the knot of the hull
//   of each segment's neighbouring knots (the two it joins and one more on each side).
// The path is therefore C1 everywhere except where a knot repeats; near a waypoint it leaves the
// hull of the waypoints around it by at most a tenth of the shorter chord there, since a smooth
// path through a corner of that hull cannot stay inside it.
// At the end it either goes round again (`loop`, the path closing back to the first waypoint) or
// stops there and raises `reached_end`. Pausing holds it where it is; resuming goes on from the
// same point. The path is taken from the waypoints' positions before the first frame and again on
// rebuild(). Runs in the frame hook, on scaled time.

#include <cstddef>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace platform {

class SceneObject;

class WaypointMover : public Component {
public:
    std::vector<Handle<SceneObject>> waypoints;
    float speed = 5.0f;
    bool loop = true;
    // Turns the object to face along the path.
    bool face_forward = true;
    Event reached_end;

    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool is_paused() const { return paused_; }
    // Metres along the path from the first waypoint, and the path's length.
    float progress() const { return travelled_; }
    float path_length() const { return samples_.empty() ? 0.0f : samples_.back().length; }
    bool finished() const { return finished_; }
    void rebuild();

    void on_first_frame() override;
    void on_frame() override;

private:
    struct Sample {
        std::size_t segment;
        float t;
        float length;  // along the path up to here
    };
    // One segment between two waypoints as a cubic in t (0..1): a + b t + c t^2 + d t^3.
    struct Cubic {
        Vec3 a, b, c, d;
    };
    Vec3 point(std::size_t segment, float t) const;
    Vec3 tangent(std::size_t segment, float t) const;
    // Path length along `segment` from t0 to t1.
    float arc(std::size_t segment, float t0, float t1) const;
    void place();

    std::vector<Vec3> points_;
    std::vector<Cubic> segments_;
    std::vector<Sample> samples_;
    float travelled_ = 0.0f;
    bool paused_ = false;
    bool finished_ = false;
};

}  // namespace platform
