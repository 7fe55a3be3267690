#pragma once

// The helicopter's flight model. Every physics step it turns the control panel's flags into
// forces and torques on the helicopter's body (lift, hover assist, thrust, yaw) and sets its
// visual tilt; the panel's per-step report moves the engine force and the control state. A
// collision with ground tagged "Terren" swaps in the wreck and fails the level one second later.
//
// Lives on the helicopter's body object, so that the body's contacts reach it. Forces are
// continuous (mass-dependent); "relative" ones in the body's own axes.

#include <vector>

#include "game/vehicles/ControlPanel.h"
#include "game/vehicles/HeliRotorController.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/scene_object.h"
#include "platform/core/sequence.h"
#include "platform/physics/rigidbody.h"

class Gameplay_Script_Handler;

class HelicopterController : public platform::Component {
public:
    static constexpr float kMaxEngineForce = 50.0f;
    static constexpr float kEngineForceStep = 0.5f;

    platform::Handle<platform::AudioSource> HelicopterSound;
    platform::Handle<::ControlPanel> ControlPanel;
    platform::Handle<platform::Rigidbody> HelicopterModel;
    platform::Handle<HeliRotorController> MainRotorController;
    platform::Handle<HeliRotorController> SubRotorController;
    // Yaw torque scale, and the rate of the yaw smoothing per second.
    float TurnForce = 3.0f;
    float ForwardForce = 10.0f;
    // Degrees of pitch at full forward or back input.
    float ForwardTiltForce = 20.0f;
    // Degrees of roll at full sideways input.
    float TurnTiltForce = 30.0f;
    // World height at which lift fades to nothing.
    float EffectiveHeight = 100.0f;
    float downSpeed = 2.0f;
    float turnTiltForcePercent = 1.5f;
    float turnForcePercent = 1.3f;
    // The intact rotor and body, hidden on a crash.
    platform::Handle<platform::SceneObject> Router;
    platform::Handle<platform::SceneObject> HeliBody;
    // The wreck, shown on a crash; the rotor carries its own Rigidbody.
    platform::Handle<platform::SceneObject> BlastRouter;
    platform::Handle<platform::SceneObject> BlastBody;
    // 0..50 in steps of 0.5; write it through EngineForce().
    float _engineForce = 0.0f;
    // Crashed: every later physics step of the flight model is skipped.
    bool isBlast = false;
    // The engine sound is playing.
    bool isStart = false;
    platform::Handle<Gameplay_Script_Handler> Gameplay_Script_handler;
    // Control state, each -1..1: x sideways, y forward.
    platform::Vec2 hMove;
    // Visual tilt in degrees: x roll, y pitch.
    platform::Vec2 hTilt;
    // The smoothed yaw torque.
    float hTurn = 0.0f;
    // Touching anything: set on every collision entry, cleared on every exit.
    bool IsOnGround = true;
    // Local height above which no lift is applied.
    float maxHeight = 0.0f;
    float floatStrength = 0.0f;
    // Per second, the rate at which the direction commands move `hMove`.
    float speed = 0.0f;

    float EngineForce() const { return _engineForce; }
    // Sets the rotor speeds and the engine sound from the new force, then stores it.
    void EngineForce(float force);

    void on_first_frame() override;
    void on_physics_step() override;
    void on_collision_enter(const platform::Collision& collision) override;
    void on_collision_exit(const platform::Collision& collision) override;

    // Once per physics step from the panel; only the number of codes counts, the commands are
    // read from the panel's flags.
    void OnKeyPressed(const std::vector<PressedKeyCode>& keys);

    void LiftProcess();
    void MoveProcess();
    void TiltProcess();
    // Scaled time: the wreck 0.01 s after the contact, the failure 1 s after that.
    platform::Sequence Blast();
};
