/*
 * Flips the enabled state of a FrameCount panel from a key or from a bound operation. Both routes
 * end in toggle_overlay, which reads the state from the panel itself, so there is no second flag
 * to keep in step.
 */
#include "game/water/WaterTuningToggle.h"

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"

namespace {

const auto registration = platform::register_component<WaterTuningToggle>("WaterTuningToggle")
                              .field("overlay", &WaterTuningToggle::overlay)
                              .operation("toggle_overlay", &WaterTuningToggle::toggle_overlay);

}  // namespace

void WaterTuningToggle::on_create() {
    if (!overlay) {
        engine().log().write("WaterTuningToggle on " + object().path() +
                             ": no overlay (set overlay to a FrameCount)");
    }
}

void WaterTuningToggle::on_frame() {
    if (engine().input().key_down(kKey)) {
        toggle_overlay();
    }
}

void WaterTuningToggle::toggle_overlay() {
    // Without a panel the toggle does nothing; on_create has already logged the reason.
    if (FrameCount* panel = overlay.get()) {
        panel->set_enabled(!panel->enabled());
    }
}
