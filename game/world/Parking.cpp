/*
 * Runs a parking bay from the player's trigger events. Entering shows the bar and holds the
 * selected vehicle, staying fills the bar step by step, and leaving early hides and empties it.
 * The fill amount of the image is the only progress kept, so it must be back at 0 before the next
 * stay.
 */
#include "game/world/Parking.h"

#include <cstddef>
#include <string>

#include "game/levelflow/GameConstants.h"
#include "game/levelflow/LevelsArchitecture.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/image.h"

namespace {

const auto registration = platform::register_component<Parking>("Parking")
                              .field("last", &Parking::last)
                              .field("ParkingBar", &Parking::ParkingBar)
                              .field("speed", &Parking::speed);

}  // namespace

void Parking::on_create() {
    if (!(speed > 0.0f)) {
        engine().log().write("Parking on " + object().path() + ": speed is " +
                             std::to_string(speed) + "; the bar fills only with a speed above 0");
    }
}

// Looks the level up afresh on each call and logs a failure; callers must handle the null result.
LevelsArchitecture* Parking::architecture() {
    platform::SceneObject* level = object().parent();
    LevelsArchitecture* found =
        level != nullptr ? level->get_component<LevelsArchitecture>() : nullptr;
    if (found == nullptr) {
        engine().log().write("Parking on " + object().path() +
                             ": the bay's parent carries no LevelsArchitecture");
    }
    return found;
}

platform::Image& Parking::bar_image() {
    return ParkingBar->require_component<platform::Image>();
}

void Parking::on_trigger_enter(platform::SceneObject& other) {
    if (!other.compare_tag("Player")) {
        return;
    }
    // The bar appears before the level and vehicle are checked, so it shows even when no vehicle
    // can be held.
    ParkingBar->set_active(true);
    LevelsArchitecture* level = architecture();
    if (level == nullptr) {
        return;
    }
    const int index = GameConstants::vehicleNo;
    // The negative test comes first because the cast would turn -1 into a huge unsigned value.
    if (index < 0 || static_cast<std::size_t>(index) >= level->vehicle.size()) {
        engine().log().write("Parking on " + object().path() + ": the level has no vehicle " +
                             std::to_string(index));
        return;
    }
    // A kinematic body is not moved by forces, which is what holds the vehicle still.
    if (!platform::set_kinematic(*level->vehicle[static_cast<std::size_t>(index)], true)) {
        engine().log().write("Parking on " + object().path() + ": vehicle " +
                             std::to_string(index) + " has no Rigidbody to hold");
    }
}

void Parking::on_trigger_stay(platform::SceneObject& other) {
    if (!other.compare_tag("Player")) {
        return;
    }
    platform::Image& bar = bar_image();
    // The fill is clamped to 1, so the additions end on exactly 1.
    if (bar.fill_amount() != 1.0f) {
        bar.set_fill_amount(bar.fill_amount() + speed);
        // Filling and reporting happen on separate steps: at a speed of 0.5, two steps fill the
        // bar and the third reports the bay.
        return;
    }
    LevelsArchitecture* level = architecture();
    if (level == nullptr) {
        // The bar stays full here, so the lookup is tried again on the next step.
        return;
    }
    // The report goes out while the bay is still active; the bay and its bar are closed
    // afterwards.
    level->Parking_Done(last);
    object().set_active(false);
    bar.set_fill_amount(0.0f);
    ParkingBar->set_active(false);
}

void Parking::on_trigger_exit(platform::SceneObject& other) {
    if (!other.compare_tag("Player")) {
        return;
    }
    ParkingBar->set_active(false);
    // Progress is discarded, so a player who comes back starts from an empty bar.
    bar_image().set_fill_amount(0.0f);
}
