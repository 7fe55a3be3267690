#pragma once

// Spins one rotor of the helicopter about one of its local axes, every frame with the frame step.

#include <string>

#include "platform/core/component.h"
#include "platform/core/field_codec.h"
#include "platform/core/math.h"

class HeliRotorController : public platform::Component {
public:
    static constexpr float kMaxRotarSpeed = 3000.0f;
    // The local axis the rotor spins about; scene files write "X", "Y", "Z" or 0, 1, 2.
    enum class Axis { X = 0, Y = 1, Z = 2 };

    Axis RotateAxis = Axis::Y;
    // Degrees per second, 0..kMaxRotarSpeed.
    float _rotarSpeed = 0.0f;
    // The current spin angle, degrees, 0..360.
    float rotateDegree = 0.0f;
    // The rotor's local Euler angles before its first frame.
    platform::Vec3 OriginalRotate;

    float RotarSpeed() const { return _rotarSpeed; }
    // Clamped to 0..kMaxRotarSpeed.
    void RotarSpeed(float degrees_per_second);

    void on_first_frame() override;
    void on_frame() override;
};

template <>
struct platform::FieldCodec<HeliRotorController::Axis> {
    static std::string type_name() { return "axis"; }
    static Status read(const FieldValue& v, HeliRotorController::Axis& out, LoadContext& context);
    static std::string write(HeliRotorController::Axis value);
};
