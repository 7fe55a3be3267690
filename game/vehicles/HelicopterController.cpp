/*
 * Flies the helicopter along two paths per physics step. The panel's report reaches OnKeyPressed,
 * which moves the engine force and hMove; on_physics_step uses those values and the panel's flags
 * to apply lift or hover, then movement, then tilt. Collisions set IsOnGround, which holds back
 * direction commands and lets the engine force come down to 0. Contact with ground tagged "Terren"
 * starts the Blast sequence, whose isBlast flag ends the flight steps.
 */
#include "game/vehicles/HelicopterController.h"

#include <algorithm>
#include <cmath>

#include "game/levelflow/Gameplay_Script_Handler.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"

namespace {

using HC = HelicopterController;

const auto registration = platform::register_component<HelicopterController>("HelicopterController")
                              .field("HelicopterSound", &HC::HelicopterSound)
                              .field("ControlPanel", &HC::ControlPanel)
                              .field("HelicopterModel", &HC::HelicopterModel)
                              .field("MainRotorController", &HC::MainRotorController)
                              .field("SubRotorController", &HC::SubRotorController)
                              .field("TurnForce", &HC::TurnForce)
                              .field("ForwardForce", &HC::ForwardForce)
                              .field("ForwardTiltForce", &HC::ForwardTiltForce)
                              .field("TurnTiltForce", &HC::TurnTiltForce)
                              .field("EffectiveHeight", &HC::EffectiveHeight)
                              .field("downSpeed", &HC::downSpeed)
                              .field("turnTiltForcePercent", &HC::turnTiltForcePercent)
                              .field("turnForcePercent", &HC::turnForcePercent)
                              .field("Router", &HC::Router)
                              .field("HeliBody", &HC::HeliBody)
                              .field("BlastRouter", &HC::BlastRouter)
                              .field("BlastBody", &HC::BlastBody)
                              .field("_engineForce", &HC::_engineForce)
                              .field("isBlast", &HC::isBlast)
                              .field("isStart", &HC::isStart)
                              .field("Gameplay_Script_handler", &HC::Gameplay_Script_handler)
                              .field("hMove", &HC::hMove)
                              .field("hTilt", &HC::hTilt)
                              .field("hTurn", &HC::hTurn)
                              .field("IsOnGround", &HC::IsOnGround)
                              .field("maxHeight", &HC::maxHeight)
                              .field("floatStrength", &HC::floatStrength)
                              .field("speed", &HC::speed);

float Lerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

// Moves `value` toward 0 by `amount`, as the panel's decay does.
float decay(float value, float amount) {
    if (value > 0.0f) {
        return -amount;
    }
    if (value < 0.0f) {
        return amount;
    }
    return 0.0f;
}

}  // namespace

void HelicopterController::EngineForce(float force) {
    // Rotors and sound follow v, while the field keeps the raw force. In the air a force of 4 is
    // presented as 15: main rotor 1200, sub rotor 600, pitch 0.375, stored 4.
    const float v = force < 10.0f && !IsOnGround ? 15.0f : force;
    // RotarSpeed caps this at 3000, so the main rotor stops gaining speed from a force of 37.5.
    MainRotorController->RotarSpeed(v * 80.0f);
    SubRotorController->RotarSpeed(v * 40.0f);
    if (!isStart) {
        HelicopterSound->play();
        isStart = true;
    }
    if (v <= 0.0f) {
        HelicopterSound->stop();
        isStart = false;
    }
    HelicopterSound->set_pitch(std::clamp(v / 40.0f, 0.0f, 1.2f));
    _engineForce = force;
}

void HelicopterController::on_first_frame() {
    // The event offers no way to remove a listener, so the handle is tested at each call instead
    // of capturing a bare this.
    const platform::Handle<HelicopterController> self(this);
    ControlPanel->KeyPressed.add_listener([self](const std::vector<PressedKeyCode>& keys) {
        if (self) {
            self->OnKeyPressed(keys);
        }
    });
}

void HelicopterController::on_physics_step() {
    if (isBlast) {
        return;
    }
    const ::ControlPanel& panel = *ControlPanel;
    // With neither speed flag set on the ground, LiftProcess adds nothing, so a parked helicopter
    // gets no hover force. At or above maxHeight a held speed command gives neither lift nor
    // hover.
    if (panel.IsSpeedup || panel.IsSpeedDown || IsOnGround) {
        if (HelicopterModel->transform().local_position().y < maxHeight) {
            LiftProcess();
        }
    } else {
        const float step = engine().time().physics_step();
        HelicopterModel->add_force(platform::Vec3::up() * (step * floatStrength));
    }
    MoveProcess();
    TiltProcess();
}

void HelicopterController::LiftProcess() {
    const ::ControlPanel& panel = *ControlPanel;
    platform::Rigidbody& body = *HelicopterModel;
    // Lift weakens with world height, while the maxHeight test uses local height. At y = 25 with
    // EffectiveHeight 100, u is 0.75, so an engine force of 20 lifts with 15 times the mass.
    float u = 1.0f - std::clamp(body.transform().position().y / EffectiveHeight, 0.0f, 1.0f);
    if (panel.IsSpeedup) {
        u = Lerp(0.0f, _engineForce, u) * body.mass;
        body.add_relative_force(platform::Vec3::up() * u);
    }
    if (panel.IsSpeedDown) {
        u = Lerp(0.0f, _engineForce, u) * body.mass;
        body.add_relative_force(platform::Vec3::up() * (-u * downSpeed));
    }
}

void HelicopterController::MoveProcess() {
    const ::ControlPanel& panel = *ControlPanel;
    platform::Rigidbody& body = *HelicopterModel;
    const float step = engine().time().physics_step();
    if (panel.IsForward && !IsOnGround && body.transform().local_position().y < maxHeight) {
        body.add_force(platform::Vec3::up() * (2.0f * step * floatStrength));
    }
    const float turn =
        TurnForce * Lerp(hMove.x, hMove.x * (turnTiltForcePercent - std::abs(hMove.x)),
                         std::max(0.0f, hMove.x));
    // hTurn carries over between steps and closes part of the gap each time: 6% with a 0.02 s step
    // and TurnForce 3.
    hTurn = Lerp(hTurn, turn, step * TurnForce);
    body.add_relative_torque(platform::Vec3::up() * (hTurn * body.mass));
    body.add_relative_force(platform::Vec3::forward() *
                            std::max(0.0f, ForwardForce * hMove.y * body.mass));
}

void HelicopterController::TiltProcess() {
    const float step = engine().time().physics_step();
    // Each step closes a fraction of the gap equal to the step length: at 0.02 s and full right
    // input, roll first goes from 0 to 0.6 of its 30 degrees.
    hTilt.x = Lerp(hTilt.x, hMove.x * TurnTiltForce, step);
    hTilt.y = Lerp(hTilt.y, hMove.y * ForwardTiltForce, step);
    platform::Transform& t = HelicopterModel->transform();
    // Yaw is read back and kept because the torques drive it; only pitch and roll are overwritten.
    t.set_local_euler_angles({hTilt.y, t.local_euler_angles().y, -hTilt.x});
}

void HelicopterController::OnKeyPressed(const std::vector<PressedKeyCode>& keys) {
    const ::ControlPanel& panel = *ControlPanel;
    const float step = engine().time().physics_step();
    // Both changes start as decay and are replaced by a held direction. With an empty list the
    // loop does not run, so hMove just drifts back towards 0.
    float dy = decay(hMove.y, step);
    float dx = decay(hMove.x, step);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // The exact comparison relies on _engineForce being a multiple of 0.5, which float holds
        // exactly; a start value such as 0.3 would step past 50.
        if (panel.IsSpeedup && _engineForce != kMaxEngineForce) {
            EngineForce(_engineForce + kEngineForceStep);
        }
        if (panel.IsSpeedDown) {
            EngineForce(_engineForce - kEngineForceStep);
            // In the air the force bottoms out at 0.5; on the ground it can reach 0, which stops
            // the sound.
            if (_engineForce < kEngineForceStep) {
                EngineForce(IsOnGround ? 0.0f : kEngineForceStep);
            }
        }
        // On the ground a direction or turn command ends this element's pass.
        const bool directions[] = {panel.IsForward, panel.IsBack,      panel.IsLeft,
                                   panel.IsRight,   panel.IsTurnRight, panel.IsTurnLeft};
        if (IsOnGround &&
            std::any_of(std::begin(directions), std::end(directions), [](bool on) { return on; })) {
            continue;
        }
        if (panel.IsForward) {
            // Replaces the decay instead of adding to it: at speed 2 and a 0.02 s step, hMove.y
            // gains 0.04 a step and loses 0.02 a step once released.
            dy = step * speed;
        }
        if (panel.IsBack) {
            dy = -step * speed;
        }
        if (panel.IsLeft) {
            dx = -step * speed;
        }
        if (panel.IsRight) {
            dx = step * speed;
        }
        platform::Rigidbody& body = *HelicopterModel;
        if (panel.IsTurnRight) {
            // Forward or back input weakens the turn: with turnForcePercent 1.3, the torque falls
            // from 1.3 to 0.3 times the mass at full input.
            body.add_relative_torque(platform::Vec3::up() *
                                     ((turnForcePercent - std::abs(hMove.y)) * body.mass));
        }
        if (panel.IsTurnLeft) {
            body.add_relative_torque(platform::Vec3::up() *
                                     (-(turnForcePercent - std::abs(hMove.y)) * body.mass));
        }
    }
    hMove.x = std::clamp(hMove.x + dx, -1.0f, 1.0f);
    hMove.y = std::clamp(hMove.y + dy, -1.0f, 1.0f);
}

void HelicopterController::on_collision_enter(const platform::Collision& collision) {
    IsOnGround = true;
    engine().log().write("Name:" + collision.other->name());
    if (collision.other->compare_tag("Terren") && !isBlast) {
        engine().log().write("Parking Blast");
        start_sequence(Blast());
    }
}

void HelicopterController::on_collision_exit(const platform::Collision& /*collision*/) {
    IsOnGround = false;
}

platform::Sequence HelicopterController::Blast() {
    co_await platform::wait_seconds(0.01f);
    HelicopterSound->stop();
    BlastRouter->set_active(true);
    BlastBody->set_active(true);
    Router->set_active(false);
    BlastRouter->require_component<platform::Rigidbody>().add_explosion_force(
        1000.0f, {0.0f, 1.0f, 0.0f}, 10.0f);
    HeliBody->set_active(false);
    auto& own = object().require_component<platform::Rigidbody>();
    own.drag = 0.0f;
    own.mass = 10000.0f;
    platform::Rigidbody& body = *HelicopterModel;
    const float height = std::clamp(body.transform().position().y / EffectiveHeight, 0.0f, 1.0f);
    body.add_relative_force(platform::Vec3::up() *
                            (-Lerp(0.0f, _engineForce, height) * body.mass * 800.0f));
    // isBlast is still false during the 0.01 s wait, so a second contact can start a second
    // sequence. Whichever gets here later ends, leaving one tip-over and one failure report.
    if (isBlast) {
        co_return;
    }
    platform::Transform& t = body.transform();
    platform::Vec3 angles = t.local_euler_angles();
    angles.x += 90.0f;
    t.set_local_euler_angles(angles);
    // From here on_physics_step returns early, so TiltProcess cannot overwrite the 90 degree tip.
    isBlast = true;
    co_await platform::wait_seconds(1.0f);
    Gameplay_Script_handler->level_fail_dailoug("the helicopter crashed");
}
