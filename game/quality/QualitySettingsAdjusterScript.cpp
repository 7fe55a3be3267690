/*
 * Averages the frame rate over intervals and turns enough low readings into one resolution step.
 * on_create records the screen size from which each step is computed. on_frame collects accum and
 * frames, publishes currentFrameRate when the interval ends, and runs timer while that reading is
 * low. counter is the index of the next step, and reaching kSteps ends the lowering until
 * QualityChange sets it back to 0.
 */
#include "game/quality/QualitySettingsAdjusterScript.h"

#include <array>
#include <cmath>
#include <limits>

#include "game/levelflow/StoredKeys.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/services/screen.h"

namespace {

const auto registration =
    platform::register_component<QualitySettingsAdjusterScript>("QualitySettingsAdjusterScript")
        .field("thisSceneType", &QualitySettingsAdjusterScript::thisSceneType)
        .field("currentFrameRate", &QualitySettingsAdjusterScript::currentFrameRate)
        .field("timerForFPS_Low", &QualitySettingsAdjusterScript::timerForFPS_Low)
        .field("updateRate", &QualitySettingsAdjusterScript::updateRate)
        .field("accum", &QualitySettingsAdjusterScript::accum)
        .field("frames", &QualitySettingsAdjusterScript::frames)
        .field("timeleft", &QualitySettingsAdjusterScript::timeleft)
        .field("counter", &QualitySettingsAdjusterScript::counter)
        .field("timer", &QualitySettingsAdjusterScript::timer)
        .field("screenWidth", &QualitySettingsAdjusterScript::screenWidth)
        .field("screenHeight", &QualitySettingsAdjusterScript::screenHeight)
        .operation("UseOptimalResolution", &QualitySettingsAdjusterScript::UseOptimalResolution)
        .operation("UseOriginalResolution", &QualitySettingsAdjusterScript::UseOriginalResolution)
        .operation("QualityChange", &QualitySettingsAdjusterScript::QualityChange)
        .operation("ResetTimeLeft", &QualitySettingsAdjusterScript::ResetTimeLeft);

// By the number of steps already taken.
constexpr std::array<float, QualitySettingsAdjusterScript::kSteps> kStepFactors = {0.95f, 0.90f,
                                                                                   0.85f, 0.80f};

}  // namespace

void QualitySettingsAdjusterScript::on_create() {
    // Requested before GetOriginalResolution reads the size, which then serves as the base for all
    // later steps.
    platform::Screen::of(engine()).set_full_screen(true);
    thisSceneType = SceneType::Gameplay;
    timerForFPS_Low = 5.0f;
    GetOriginalResolution();
}

void QualitySettingsAdjusterScript::on_first_frame() {
    // About 30 physics steps per second (1 / 0.0334 = 29.9).
    engine().time().set_physics_step(kPhysicsStep);
}

void QualitySettingsAdjusterScript::on_frame() {
    const float dt = engine().time().delta();
    // Dividing the scale by the scaled frame length gives the real rate: at scale 0.5 a 20 ms
    // frame has dt = 0.01, and 0.5 / 0.01 = 50 frames per second.
    const float scale = engine().time().time_scale();
    timeleft -= dt;
    // At time scale 0 the frame has no scaled length: its rate is not a number, which poisons
    // the interval's reading so that it never counts as low.
    accum += dt > 0.0f ? scale / dt : std::numeric_limits<float>::quiet_NaN();
    ++frames;
    // With timeleft at its default of 0, the first frame closes an interval at once, so the
    // initial currentFrameRate of 0 is replaced before the low-rate test sees it.
    if (timeleft <= 0.0f) {
        // This is the mean of the per-frame rates, not frames over time: one 10 ms and one 100 ms
        // frame read as (100 + 10) / 2 = 55, so short frames weigh more.
        currentFrameRate = accum / static_cast<float>(frames);
        timeleft = 1.0f / updateRate;
        accum = 0.0f;
        frames = 0;
    }
    if (thisSceneType == SceneType::Gameplay && currentFrameRate < kLowFrameRate) {
        // The timer is not cleared when the rate recovers: 3 s low, a good spell and 2 s low again
        // add up to the 5 s that trigger a step.
        timer += dt;
        if (timer >= timerForFPS_Low) {
            // Cleared even when no steps are left, so the timer simply starts over.
            timer = 0.0f;
            if (counter <= kSteps - 1) {
                AdjustResolution();
            }
        }
    }
}

// Runs once, from on_create. Calling it after a step could make the lowered size the new base, and
// the factors would then compound.
void QualitySettingsAdjusterScript::GetOriginalResolution() {
    const platform::Screen& screen = platform::Screen::of(engine());
    screenWidth = static_cast<float>(screen.width());
    screenHeight = static_cast<float>(screen.height());
}

void QualitySettingsAdjusterScript::AdjustResolution() {
    // Repeats the caller's limit because the method is public and counter is a registered field;
    // it keeps the index inside the table.
    if (counter < 0 || counter >= kSteps) {
        return;
    }
    // Each factor applies to the start-up size, not to the current one: a width of 2400 goes to
    // 2280, 2160, 2040 and then 1920.
    const float factor = kStepFactors[static_cast<std::size_t>(counter)];
    // Single precision on purpose: 2400 x 0.95f is exactly 2280 in float, 2279.99... in double.
    const float width = screenWidth * factor;
    const float height = screenHeight * factor;
    platform::Screen::of(engine()).set_resolution(static_cast<int>(std::floor(width)),
                                                  static_cast<int>(std::floor(height)), false);
    ++counter;
}

// The stored width key decides whether there is anything to apply. counter is untouched, so later
// automatic steps go on from where they were.
void QualitySettingsAdjusterScript::UseOptimalResolution() {
    platform::KeyValueStore& store = engine().store();
    if (!store.has_key(keys::ScreenResolutionWidth)) {
        return;
    }
    platform::Screen::of(engine()).set_resolution(store.get_int(keys::ScreenResolutionWidth, 0),
                                                  store.get_int(keys::ScreenResolutionHeight, 0),
                                                  false);
}

void QualitySettingsAdjusterScript::UseOriginalResolution() {
    platform::KeyValueStore& store = engine().store();
    if (!store.has_key(keys::GotOriginals)) {
        return;
    }
    platform::Screen::of(engine()).set_resolution(store.get_int(keys::OriginalResolutionWidth, 0),
                                                  store.get_int(keys::OriginalResolutionHeight, 0),
                                                  false);
}

// Deleting the width key disarms UseOptimalResolution, which tests for it. counter and timer
// restart even without stored originals, making all four steps available again.
void QualitySettingsAdjusterScript::QualityChange() {
    platform::KeyValueStore& store = engine().store();
    if (store.has_key(keys::GotOriginals)) {
        platform::Screen::of(engine()).set_resolution(
            store.get_int(keys::OriginalResolutionWidth, 0),
            store.get_int(keys::OriginalResolutionHeight, 0), false);
        store.delete_key(keys::ScreenResolutionWidth);
        store.delete_key(keys::ScreenResolutionCounter);
    }
    counter = 0;
    timer = 0.0f;
}

// Restarts only the countdown: accum and frames carry on, so the next reading also covers the
// frames already collected. updateRate has to be above 0 for the interval to end.
void QualitySettingsAdjusterScript::ResetTimeLeft() {
    timeleft = 1.0f / updateRate;
}
