/*
 * A delayed sequence raises a flag, and from then on the per-frame update turns the light and
 * adjusts its intensity.
 */
#include "game/levelflow/LevelTimer_System.h"

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/render/light.h"

void LevelTimer_System::on_frame() {
    if (!limitTill_now) {
        return;
    }
    platform::SceneObject& sun = *directionalLight;
    platform::Light& light = sun.require_component<platform::Light>();
    if (sun.transform().euler_angles().x < 90.0f && !toggle_sunlight) {
        // A fixed step per frame, so the speed follows the frame rate: 0.01 adds 0.6 a second at
        // 60 frames but 0.3 at 30.
        light.intensity += factor_ForIntensity;
    } else {
        light.intensity -= factor_ForIntensity;
    }
    // A 0.02 s step with a divisor of 2 turns the light by 0.01 degrees. The divisor must not be
    // 0.
    sun.transform().rotate(platform::Vec3{engine().time().delta() / dividingFactor, 0.0f, 0.0f});
    if (sun.transform().euler_angles().x == 90.0f) {
        toggle_sunlight = true;
    }
}

platform::Sequence LevelTimer_System::levelTiming_System() {
    co_await platform::wait_seconds(directionalLight_Rotation_TimingLevel);
    limitTill_now = true;
}

// Gives callers bound by name a plain operation, with the sequence owned by this component.
void LevelTimer_System::callDay_lightSystem() {
    start_sequence(levelTiming_System());
}

namespace {

const auto registration =
    platform::register_component<LevelTimer_System>("LevelTimer_System")
        .field("directionalLight", &LevelTimer_System::directionalLight)
        .field("directionalLight_Rotation_TimingLevel",
               &LevelTimer_System::directionalLight_Rotation_TimingLevel)
        .field("dividingFactor", &LevelTimer_System::dividingFactor)
        .field("factor_ForIntensity", &LevelTimer_System::factor_ForIntensity)
        .field("limitTill_now", &LevelTimer_System::limitTill_now)
        .field("toggle_sunlight", &LevelTimer_System::toggle_sunlight)
        .operation("callDay_lightSystem", &LevelTimer_System::callDay_lightSystem);

}  // namespace
