#include "game/autopilot/HelicopterPilot.h"

#include <algorithm>
#include <cmath>

#include "game/autopilot/AutopilotScene.h"
#include "game/vehicles/HelicopterController.h"
#include "platform/physics/rigidbody.h"

namespace {

using autopilot::ground_distance;
using autopilot::heading_error;
using autopilot::kSteerDeadZone;
using platform::SceneObject;
using platform::Vec3;

// The helicopter sets down within kLandWithin metres of the spot, below kLandSpeed m/s.
constexpr float kLandWithin = 3.0f;
constexpr float kLandSpeed = 1.0f;
// Seconds ahead the helicopter's heading is judged from its yaw rate, and metres under its
// ceiling it cruises at most.
constexpr float kHelicopterYawLead = 0.6f;
constexpr float kBelowCeiling = 3.0f;
// In forward flight the helicopter climbs at kCruiseClimbGain m/s per metre under its cruise
// height (at most kCruiseClimbMost m/s) and is pushed at kCruisePushGain m/s² per m/s it is off
// that climb. Flying ahead, it lets go of the stick while its forward control state is above
// kCruiseStick, unless it wants more than kCruiseStickPush m/s² upwards.
constexpr float kCruiseClimbGain = 0.6f;
constexpr float kCruiseClimbMost = 5.0f;
constexpr float kCruisePushGain = 2.0f;
constexpr float kCruiseStick = 0.9f;
constexpr float kCruiseStickPush = 3.0f;
// m/s²; the up button's lift (engine force times the height share, per kilogram) must beat the
// weight by kLiftMargin before it replaces the hover.
constexpr float kGravity = 9.81f;
constexpr float kLiftMargin = 1.2f;

}  // namespace

HelicopterPilot::HelicopterPilot(PlayerInputs& inputs, AutopilotHandling& handling)
    : inputs_(inputs), handling_(handling) {}

void HelicopterPilot::start_level() {
    descending_ = false;
    turning_ = false;
    cruise_reached_ = false;
}

void HelicopterPilot::start_leg() {
    descending_ = false;
    turning_ = false;
}

void HelicopterPilot::fly(SceneObject& body, SceneObject& panel, const AutopilotCourse& course) {
    const Vec3 goal = course.goal;
    const bool final_goal = course.final_goal;
    const double start_height = course.start_height;
    const float distance = ground_distance(body, goal);
    const float error = heading_error(body, goal);
    const float height = body.transform().position().y;
    const auto* rigidbody = body.get_component<platform::Rigidbody>();
    const Vec3 velocity = rigidbody != nullptr ? rigidbody->velocity() : Vec3{};
    const float ground_speed = std::hypot(velocity.x, velocity.z);
    // With the stick let go only the body's drag (per second) slows it: it coasts about
    // speed / drag metres.
    const float drag = rigidbody != nullptr ? std::max(rigidbody->drag, 0.1f) : 0.5f;
    const float coast = ground_speed / drag;
    const bool crash = course.hazard == AutopilotFailure::kCrash;
    // A landing starts only over the spot and nearly still, since the helicopter carries its
    // speed a long way; a crash anywhere near the spot.
    descending_ = descending_ ||
                  (final_goal && (crash ? distance < 10.0f + coast
                                        : distance < kLandWithin && ground_speed < kLandSpeed));
    const bool airborne = height > start_height + 1.0;
    // Yawed on the heading it will have a moment ahead (degrees per second, positive to the
    // right): the yaw carries on well after the buttons and the stick are let go.
    const float yaw_rate = rigidbody != nullptr
                               ? platform::dot(rigidbody->angular_velocity(), body.transform().up())
                               : 0.0f;
    const float heading = error - yaw_rate * kHelicopterYawLead;
    // Turning on the spot starts 20 degrees off and goes on to within 8, so that a heading
    // near the limit does not switch between flying ahead and turning every frame.
    turning_ = std::abs(heading) > (turning_ ? 8.0f : 20.0f);
    const bool turning = turning_;
    const float sideways =
        std::abs(heading) < kSteerDeadZone ? 0.0f : (heading > 0.0f ? 1.0f : -1.0f);
    // Near the landing spot the stick only pushes while the helicopter is slower than a pace
    // that it can coast to a stop from.
    bool ahead = airborne && !turning;
    if (final_goal && !crash) {
        ahead = ahead && coast + kLandWithin * 0.5f < distance;
    }
    if (descending_) {
        inputs_.hold_button(panel, "SpeedUpPressed", false);
        inputs_.hold_button(panel, "SpeedDownPressed", true);
        inputs_.hold_button(panel, "TrunedLeftButtonPressed", false);
        inputs_.hold_button(panel, "TrunedRightButtonPressed", false);
        inputs_.deflect(panel, 0.0f, 0.0f);
        return;
    }
    float cruise = static_cast<float>(start_height) + course.altitude;
    const auto* model = body.get_component<HelicopterController>();
    // Above its ceiling the helicopter gets no lift from the buttons or from flying ahead.
    if (model != nullptr) {
        const float ceiling = height - body.transform().local_position().y + model->maxHeight;
        cruise = std::min(cruise, ceiling - std::min(kBelowCeiling, 0.25f * model->maxHeight));
    }
    cruise_reached_ = cruise_reached_ || height >= cruise - 1.0f;
    if (cruise_reached_ && ground_speed > 5.0f) {
        const float off = std::abs(height - cruise);
        handling_.cruise_seconds += course.frame_seconds;
        handling_.altitude_error_sum += off * course.frame_seconds;
        handling_.altitude_error_max = std::max(handling_.altitude_error_max, off);
    }
    // The height is held through the climb rate (m/s), and that through the vertical push
    // wanted (m/s²), so that the lift does not overshoot.
    const float climb =
        std::clamp((cruise - height) * kCruiseClimbGain, -kCruiseClimbMost, kCruiseClimbMost);
    const float push = (climb - velocity.y) * kCruisePushGain;
    const float stick = model != nullptr ? model->hMove.y : 0.0f;
    if (!airborne) {
        inputs_.hold_button(panel, "SpeedDownPressed", false);
        inputs_.hold_button(panel, "SpeedUpPressed", true);
    } else {
        // In the air the hover carries the weight while no lift button is held and pushing
        // ahead lifts by twice the weight, so the stick, pushed at least half the time to keep
        // the thrust up, is the lift, and the down button takes the hover away.
        // Off the stick, the up button lifts only while its lift beats the hover it replaces.
        const float lift =
            model != nullptr ? model->EngineForce() *
                                   (1.0f - std::clamp(height / model->EffectiveHeight, 0.0f, 1.0f))
                             : 0.0f;
        inputs_.hold_button(panel, "SpeedUpPressed",
                            !ahead && push > kCruiseStickPush && lift > kGravity * kLiftMargin);
        inputs_.hold_button(panel, "SpeedDownPressed", push < 0.0f);
    }
    if (ahead) {
        ahead = stick < kCruiseStick || push > kCruiseStickPush;
    }
    // The turn buttons yaw hard only while the forward stick is off; the stick's sideways
    // deflection banks the turn in flight.
    inputs_.hold_button(panel, "TrunedRightButtonPressed", airborne && turning && heading > 0.0f);
    inputs_.hold_button(panel, "TrunedLeftButtonPressed", airborne && turning && heading < 0.0f);
    inputs_.deflect(panel, airborne ? sideways : 0.0f, ahead ? 1.0f : 0.0f);
}
