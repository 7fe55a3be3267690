#include "platform/core/handle.h"

namespace platform::detail {

SlotTable& SlotTable::instance() {
    static SlotTable table;
    return table;
}

std::uint32_t SlotTable::acquire(Tracked* target) {
    if (!free_.empty()) {
        const std::uint32_t index = free_.back();
        free_.pop_back();
        slots_[index].target = target;
        return index;
    }
    slots_.push_back(TrackedSlot{target, 1});
    return static_cast<std::uint32_t>(slots_.size() - 1);
}

void SlotTable::release(std::uint32_t index) {
    TrackedSlot& slot = slots_[index];
    slot.target = nullptr;
    ++slot.generation;
    free_.push_back(index);
}

void throw_empty_handle() { throw EmptyHandleError(); }

}  // namespace platform::detail
