/*
 * Sets the quality level from the device's memory, then either shows the consent dialog or, if an
 * answer is already stored, skips it. Each path to the menu runs the same sequence, which starts
 * the ads, waits a second and loads the menu scene.
 */
#include "game/ads/ConsentScript.h"

#include "game/ads/ZumoAdsManager.h"
#include "game/levelflow/StoredKeys.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/services/device.h"
#include "platform/services/screen.h"

namespace {

const auto registration = platform::register_component<ConsentScript>("ConsentScript")
                              .field("PrivacyPolicyLink", &ConsentScript::PrivacyPolicyLink)
                              .field("TermConditionsLink", &ConsentScript::TermConditionsLink)
                              .operation("Yes", &ConsentScript::Yes)
                              .operation("No", &ConsentScript::No)
                              .operation("openPrivacyPolicy", &ConsentScript::openPrivacyPolicy)
                              .operation("openTermPolicy", &ConsentScript::openTermPolicy);

constexpr int kLowMemoryMegabytes = 2048;
constexpr int kMidMemoryMegabytes = 6144;

}  // namespace

// Both limits belong to the lower level: 2048 gives 0, 2049 and 6144 give 1, and 6145 gives 2.
int ConsentScript::quality_level_for_memory(int megabytes) {
    if (megabytes <= kLowMemoryMegabytes) {
        return 0;
    }
    if (megabytes <= kMidMemoryMegabytes) {
        return 1;
    }
    return 2;
}

void ConsentScript::on_first_frame() {
    const int memory = platform::Device::of(engine()).system_memory_mb();
    platform::Screen::of(engine()).set_quality_level(quality_level_for_memory(memory));
    // The dialog must be the first child of this object; Yes and No use this pointer too, so they
    // rely on the first frame having run.
    dilog = &object().child(0);
    if (PrivacyPolicyLink.empty()) {
        PrivacyPolicyLink = GameSettings::kPrivacyPolicyAddress;
    }
    if (engine().store().get_int(keys::ConsentAccepted, 0) != 0) {
        start_sequence(InitilizedSDKs(true));
        dilog->set_active(false);
        return;
    }
    dilog->set_active(true);
}

// The stored 1 makes the next run's on_first_frame skip the dialog and go directly to the start
// sequence.
void ConsentScript::Yes() {
    start_sequence(InitilizedSDKs(true));
    engine().store().set_int(keys::ConsentAccepted, 1);
    dilog->set_active(false);
}

void ConsentScript::No() {
    start_sequence(InitilizedSDKs(true));
    engine().store().set_int(keys::ConsentAccepted, 1);
    dilog->set_active(false);
}

void ConsentScript::openPrivacyPolicy() {
    platform::Device::of(engine()).open_address(GameSettings::kPrivacyPolicyAddress);
}

void ConsentScript::openTermPolicy() {
    platform::Device::of(engine()).open_address(TermConditionsLink);
}

// A coroutine: the wait suspends it without blocking the frame, and the scene load follows on
// resumption. The one-second delay is fixed and does not check whether ad initialisation has
// finished.
platform::Sequence ConsentScript::InitilizedSDKs(bool /*consent*/) {
    ZumoAdsManager::Initialized(engine(), true);
    co_await platform::wait_real_seconds(1.0);
    engine().scenes().load(kMenuBuildIndex);
}
