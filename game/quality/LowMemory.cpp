/*
 * Lowers the screen resolution when the device reports low memory, from an object kept across
 * scene loads so that its listener goes on working in later scenes.
 */
#include "game/quality/LowMemory.h"

#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/services/device.h"
#include "platform/services/screen.h"

namespace {

const auto registration = platform::register_component<LowMemory>("LowMemory")
                              .operation("OnLowMemory", &LowMemory::OnLowMemory);

}  // namespace

void LowMemory::on_first_frame() {
    engine().keep_across_loads(object());
    platform::Device::of(engine()).add_low_memory_listener([this] { OnLowMemory(); }, this);
}

void LowMemory::OnLowMemory() {
    platform::Screen& screen = platform::Screen::of(engine());
    // The factor applies to the current size, not to the first one, so repeated calls change the
    // resolution step by step.
    const float width = static_cast<float>(screen.width()) * kShrink;
    const float height = static_cast<float>(screen.height()) * kShrink;
    screen.set_resolution(static_cast<int>(std::floor(width)), static_cast<int>(std::floor(height)),
                          false);
}
