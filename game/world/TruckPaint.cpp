/*
 * Turns the stored truck number into an entry of colors and puts that material in one slot of the
 * renderer on the same object. Both indexes are checked before anything changes, so a setup that
 * doesn't fit leaves a log line and the old paint.
 */
#include "game/world/TruckPaint.h"

#include <cstddef>
#include <string>

#include "game/levelflow/StoredKeys.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/mesh_renderer.h"

void TruckPaint::on_first_frame() {
    auto* renderer = object().get_component<platform::MeshRenderer>();
    if (renderer == nullptr) {
        return;
    }
    const int selected = engine().store().get_int(keys::TruckSelected, 0);
    const std::size_t entry = selected == 2 ? 2 : selected == 1 ? 1 : 0;
    // A negative slot_ becomes a huge unsigned number here, so the one range check below rejects
    // it too.
    const auto slot = static_cast<std::size_t>(slot_);
    const std::string where = std::string(label_) + ": " + object().path();
    if (entry >= colors.size()) {
        engine().log().write(where + " has " + std::to_string(colors.size()) +
                             " materials in colors and none for truck " + std::to_string(entry) +
                             "; the part keeps its paint");
        return;
    }
    if (slot >= renderer->materials.size()) {
        engine().log().write(where + " has a MeshRenderer with " +
                             std::to_string(renderer->materials.size()) +
                             " materials and no slot " + std::to_string(slot_) +
                             " to paint; the part keeps its paint");
        return;
    }
    // Starts from the renderer's whole list, so the other slots keep their materials.
    mats = renderer->materials;
    mats[slot] = colors[entry];
    if (slot == 0) {
        // Through the renderer, so that it no longer takes the first slot for its own copy.
        renderer->set_shared_material(mats[0]);
    } else {
        renderer->materials = mats;
    }
}
