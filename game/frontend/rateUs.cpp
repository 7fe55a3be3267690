/*
 * Handles the rating dialog's four answers: each plays the click first, then hides the dialog,
 * opens an address or does both. Only NeverClicked() writes to the store; the other three leave
 * nothing behind there.
 */
#include "game/frontend/rateUs.h"

#include "game/ads/GameSettings.h"
#include "game/levelflow/StoredKeys.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/services/device.h"

namespace {

const auto registration = platform::register_component<rateUs>("rateUs")
                              .field("RateUsDialogue", &rateUs::RateUsDialogue)
                              .field("ButtonClick", &rateUs::ButtonClick)
                              .operation("RateUsClicked", &rateUs::RateUsClicked)
                              .operation("NotNowClicked", &rateUs::NotNowClicked)
                              .operation("dislikeClicked", &rateUs::dislikeClicked)
                              .operation("NeverClicked", &rateUs::NeverClicked);

}  // namespace

void rateUs::RateUsClicked() {
    ButtonClick->play();
    if (RateUsDialogue->active_self()) {
        RateUsDialogue->set_active(false);
    }
    platform::Device::of(engine()).open_address(GameSettings::kStorePageAddress);
}

void rateUs::NotNowClicked() {
    ButtonClick->play();
    RateUsDialogue->set_active(false);
}

void rateUs::dislikeClicked() {
    ButtonClick->play();
    // The support address takes the same device call as the store page, so what opens depends on
    // the address alone.
    platform::Device::of(engine()).open_address(GameSettings::kSupportMailAddress);
}

void rateUs::NeverClicked() {
    ButtonClick->play();
    RateUsDialogue->set_active(false);
    // This write is the one difference from NotNowClicked(), after which the stored answer is
    // unchanged.
    engine().store().set_int(keys::RateUs, 1);
}
