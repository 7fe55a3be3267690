#pragma once

// Drives a land vehicle (bike, truck, jeep, tank, trailer) along the course with the driving
// keys: W throttle, S brake and reverse, A and D steering, Space the handbrake. It steers the
// front wheels onto the arc to a point some way on along the route, slows for the bends ahead
// and into the bay, holds the handbrake there, backs off when held against something, and on
// a hazard leg keeps to the points at full lock and then runs the manoeuvre by the clock.
// Main thread only.

#include "game/autopilot/AutopilotCourse.h"
#include "game/autopilot/AutopilotHandling.h"
#include "game/autopilot/PlayerInputs.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/packages/vehicle/vehicle_controller.h"

class LandDriver {
public:
    // How close (metres, on the ground plane) a way point counts as passed.
    static constexpr float kReach = 4.0f;

    // The bends the vehicle takes go into `handling`.
    LandDriver(platform::Engine& engine, PlayerInputs& inputs, AutopilotHandling& handling);

    void start_level();
    void start_leg();

    enum class Event { kNone, kStoppedForManoeuvre };
    // One frame's keys; kStoppedForManoeuvre on the frame the vehicle has come to a stop for
    // the hazard leg's manoeuvre.
    Event drive(platform::SceneObject& vehicle, const platform::VehicleController& car,
                const AutopilotCourse& course);

private:
    Event run_manoeuvre(platform::SceneObject& vehicle, const AutopilotCourse& course,
                        float distance, float speed);
    void note_steer(int side, const AutopilotCourse& course);
    double now() const;

    platform::Engine& engine_;
    PlayerInputs& inputs_;
    AutopilotHandling& handling_;
    // A hazard leg's manoeuvre: driving to its last point, braking to a stop there, then the
    // steps from manoeuvre_since_ on.
    enum class ManoeuvreStage { kDrive, kStop, kSteps };
    ManoeuvreStage manoeuvre_stage_ = ManoeuvreStage::kDrive;
    double manoeuvre_since_ = 0.0;
    double reverse_until_ = -1.0;
    // When the vehicle last stopped moving while driving; -1 while it moves.
    double stuck_since_ = -1.0;
    // -1 left, +1 right: the side the steering last went to.
    int last_steer_ = 0;
};
