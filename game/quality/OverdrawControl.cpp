/*
 * Builds a pool of prefab copies at the start and afterwards only switches them on and off.
 * activeCount is both the number shown and the index of the next copy to switch on: copies below
 * it are active, the rest are not. Increase and Decrease keep that split by moving it one copy at
 * a time, and refresh the text after each change.
 */
#include "game/quality/OverdrawControl.h"

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_file.h"
#include "platform/core/transform.h"

namespace {

const auto registration = platform::register_component<OverdrawControl>("OverdrawControl")
                              .field("objectCount", &OverdrawControl::objectCount)
                              .field("origin", &OverdrawControl::origin)
                              .field("offset", &OverdrawControl::offset)
                              .field("prefab", &OverdrawControl::prefab)
                              .field("overdrawText", &OverdrawControl::overdrawText)
                              .field("activeCount", &OverdrawControl::activeCount)
                              .field("instances", &OverdrawControl::instances)
                              .operation("Increase", &OverdrawControl::Increase)
                              .operation("Decrease", &OverdrawControl::Decrease);

}  // namespace

void OverdrawControl::on_first_frame() {
    // The list is a registered field, so leftover entries would shift the new copies away from
    // their indices.
    instances.clear();
    for (int i = 0; i < objectCount; ++i) {
        platform::Result<platform::SceneObject*> copy =
            platform::instantiate_prefab(engine(), prefab);
        if (!copy) {
            engine().log().write("OverdrawControl on " + object().path() +
                                 ": cannot copy the prefab: " + copy.error());
            break;
        }
        platform::SceneObject& made = *copy.value();
        made.transform().set_position(origin + offset * static_cast<float>(i));
        made.transform().set_rotation(platform::Quat());
        // All copies start active, which is what setting activeCount to the full list size below
        // relies on.
        made.set_active(true);
        instances.emplace_back(&made);
    }
    // Fewer than objectCount when the prefab could not be copied: the count never points past
    // the copies there are.
    activeCount = static_cast<int>(instances.size());
    show_count();
}

void OverdrawControl::Increase() {
    if (activeCount < static_cast<int>(instances.size())) {
        // Uses the count before raising it: at 3 active, copy 3 is switched on and the count
        // becomes 4. With every copy active, nothing changes.
        instances[static_cast<std::size_t>(activeCount)]->set_active(true);
        ++activeCount;
        show_count();
        engine().log().write("Increase");
    }
}

void OverdrawControl::Decrease() {
    if (activeCount >= 1) {
        // Lowered first, the reverse of Increase: at 4 the count becomes 3 and copy 3 is switched
        // off. At 0 the call does nothing.
        --activeCount;
        instances[static_cast<std::size_t>(activeCount)]->set_active(false);
        show_count();
        engine().log().write("Decrease");
    }
}

void OverdrawControl::show_count() {
    overdrawText->set_text("Overdraw: x" + std::to_string(activeCount));
}
