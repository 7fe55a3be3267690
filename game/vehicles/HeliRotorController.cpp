/*
 * Turns a rotor by rebuilding its local Euler angles each frame. The angles found on the first
 * frame supply the two axes that do not spin, and an accumulated angle replaces the third. The
 * speed is set through the clamped RotarSpeed setter, as HelicopterController does from its engine
 * force. The codec lets scene files give the axis by letter or number.
 */
#include "game/vehicles/HeliRotorController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"

namespace {

using HR = HeliRotorController;

const auto registration = platform::register_component<HeliRotorController>("HeliRotorController")
                              .field("RotateAxis", &HR::RotateAxis)
                              .field("_rotarSpeed", &HR::_rotarSpeed)
                              .field("rotateDegree", &HR::rotateDegree)
                              .field("OriginalRotate", &HR::OriginalRotate);

// Indexed by the Axis value in both read and write, so the order must match the enum.
constexpr const char* kAxisNames[] = {"X", "Y", "Z"};

}  // namespace

platform::Status platform::FieldCodec<HeliRotorController::Axis>::read(
    const FieldValue& v, HeliRotorController::Axis& out, LoadContext& /*context*/) {
    if (v.kind() == FieldValue::Kind::kString) {
        for (int i = 0; i < 3; ++i) {
            if (v.as_string() == kAxisNames[i]) {
                out = static_cast<HeliRotorController::Axis>(i);
                return {};
            }
        }
    }
    if (v.kind() == FieldValue::Kind::kInt && v.as_int() >= 0 && v.as_int() <= 2) {
        out = static_cast<HeliRotorController::Axis>(v.as_int());
        return {};
    }
    return platform::make_error("expected an axis (X, Y, Z or 0, 1, 2), found " + v.describe());
}

std::string platform::FieldCodec<HeliRotorController::Axis>::write(
    HeliRotorController::Axis value) {
    // An axis read as a number is written back as its letter: 1 becomes Y.
    return detail::write_string(kAxisNames[static_cast<int>(value)]);
}

void HeliRotorController::RotarSpeed(float degrees_per_second) {
    _rotarSpeed = std::clamp(degrees_per_second, 0.0f, kMaxRotarSpeed);
}

void HeliRotorController::on_first_frame() {
    OriginalRotate = transform().local_euler_angles();
}

void HeliRotorController::on_frame() {
    // The wrap keeps the angle small: 350 plus 3000 degrees per second over 0.02 s is 410, stored
    // as 50.
    rotateDegree = std::fmod(rotateDegree + RotarSpeed() * engine().time().delta(), 360.0f);
    platform::Vec3 angles = OriginalRotate;
    switch (RotateAxis) {
        case HR::Axis::X:
            angles.x = rotateDegree;
            break;
        case HR::Axis::Y:
            angles.y = rotateDegree;
            break;
        case HR::Axis::Z:
            angles.z = rotateDegree;
            break;
    }
    transform().set_local_euler_angles(angles);
}
