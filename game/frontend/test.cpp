/*
 * Steps truckNo through the trucks and keeps the panel in line with it and with the store. An
 * arrow press moves the index at once, CheckTruck() switches between the price notice and the
 * select button, and the wait() sequence swaps the models and gives the arrows back later.
 * Ownership and the XP balance live in the store and are read afresh for each decision.
 * on_create() must run first, because it grants the first truck and finds the Animator.
 */
#include "game/frontend/test.h"

#include <cstddef>
#include <cstdlib>
#include <string>

#include "game/ads/ZumoAdsManager.h"
#include "game/levelflow/StoredKeys.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/ui/button.h"

namespace {

const auto registration =
    platform::register_component<test>("test")
        .field("totalobjects", &test::totalobjects)
        .field("xps", &test::xps)
        .field("left", &test::left)
        .field("right", &test::right)
        .field("Lockeddialoge", &test::Lockeddialoge)
        .field("buyText", &test::buyText)
        .field("selectButton", &test::selectButton)
        .field("XPText", &test::XPText)
        .field("Loading", &test::Loading)
        .field("truckselection", &test::truckselection)
        .field("mainMenu", &test::mainMenu)
        .field("soundManagerGamePlayHandler", &test::soundManagerGamePlayHandler)
        .field("truckNo", &test::truckNo)
        .field("isWatchVideoClicked", &test::isWatchVideoClicked)
        .operation("OnNextButton", &test::OnNextButton)
        .operation("OnBackButton", &test::OnBackButton)
        .operation("BuyButtonClicked", &test::BuyButtonClicked)
        .operation("SelectButton", &test::SelectButton)
        .operation("BackButton", &test::BackButton)
        .operation("WatchVideoClicked", &test::WatchVideoClicked)
        .operation("onRewardedVideoAdShownEvent", &test::onRewardedVideoAdShownEvent)
        .operation("CheckTruck", &test::CheckTruck)
        .operation("ButtonsActive", &test::ButtonsActive)
        .operation("LoadingDeactive", &test::LoadingDeactive);

// The last index, not the number of trucks: the size checks add 1, so 2 stands for three trucks.
constexpr int kLastTruck = 2;
constexpr int kVideoReward = 300;
constexpr float kLoadingSeconds = 3.0f;
constexpr std::string_view kGameplayScene = "Level1";
constexpr std::string_view kButtonParameter = "Button";

}  // namespace

std::string test::format_n0(int value) {
    // Through the magnitude as unsigned, so that the lowest int has one too.
    const unsigned magnitude =
        value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    const std::string digits = std::to_string(magnitude);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits left, this one included, are a multiple of
        // three: in 1234567 at i = 1 (6 left) and i = 4 (3 left), giving 1,234,567. The i > 0 test
        // keeps 300 from becoming ,300.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped += ',';
        }
        grouped += digits[i];
    }
    // The sign is added after grouping, so it is not counted as a digit: -1234 becomes -1,234.
    return value < 0 ? "-" + grouped : grouped;
}

void test::on_create() {
    truckNo = 0;
    // Written on every creation and before CheckTruck(0) reads it, so the first truck is owned
    // even with an empty store.
    engine().store().set_int(keys::unLockTruck(1), 1);
    anim = object().get_component<platform::Animator>();
    if (!anim) {
        engine().log().write("test: " + object().path() +
                             " has no Animator; the showcase runs without its \"Button\" "
                             "parameter");
    }
    // A mismatch is logged and the panel carries on; price_of() and wait() check their index
    // against the real sizes.
    if (totalobjects.size() != static_cast<std::size_t>(kLastTruck) + 1 ||
        xps.size() != totalobjects.size()) {
        engine().log().write("test: " + object().path() + " has " +
                             std::to_string(totalobjects.size()) + " trucks in totalobjects and " +
                             std::to_string(xps.size()) + " prices in xps; it needs " +
                             std::to_string(kLastTruck + 1) + " of each");
    }
    XPText->set_text("   " + format_n0(engine().store().get_int(keys::XP, 0)));
    // Sets the lock notice and select button for the first truck. The models and arrows stay as
    // the scene has them until an arrow is pressed.
    CheckTruck(0);
}

const int* test::price_of(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= xps.size()) {
        engine().log().write("test: " + object().path() + " has no price in xps for truck " +
                             std::to_string(index));
        return nullptr;
    }
    // Points into xps, so it holds only while that vector is unchanged; the callers use it at
    // once.
    return &xps[static_cast<std::size_t>(index)];
}

void test::CheckTruck(int index) {
    // The store counts trucks from 1 and the panel from 0: index 2 reads unLockTruck(3). A key
    // with no stored value reads as 0, which means locked.
    if (engine().store().get_int(keys::unLockTruck(index + 1), 0) == 1) {
        Lockeddialoge->set_active(false);
        selectButton->set_active(true);
        return;
    }
    const int* price = price_of(index);
    // A missing price is shown as a question mark, and BuyButtonClicked() refuses such a truck.
    buyText->set_text("You Need " + (price != nullptr ? std::to_string(*price) : "?") +
                      " XPs to Buy This Truck.");
    Lockeddialoge->set_active(true);
    selectButton->set_active(false);
}

void test::OnNextButton() {
    if (truckNo >= kLastTruck) {
        return;
    }
    truckNo += 1;
    if (truckNo == kLastTruck) {
        left->set_active(false);
    }
    if (truckNo >= 1) {
        right->set_active(true);
    }
    click();
    CheckTruck(truckNo);
    set_button(false);
    set_arrow_interactable(*left, false);
    start_sequence(wait());
}

void test::OnBackButton() {
    engine().log().write("back butn click");
    if (truckNo > 0) {
        truckNo -= 1;
        left->set_active(true);
        if (truckNo == 0) {
            right->set_active(false);
        }
    }
    click();
    CheckTruck(truckNo);
    set_button(false);
    // Both arrows stay blocked until wait() ends with ButtonsActive(), so that another press does
    // not start a second change over this one.
    set_arrow_interactable(*left, false);
    set_arrow_interactable(*right, false);
    start_sequence(wait());
}

platform::Sequence test::wait() {
    // The previous truck stays on show for this second, although the lock notice already describes
    // the new one.
    co_await platform::wait_seconds(1.0);

    set_button(true);
    // Hiding all of them first means the sequence need not know which was on show. truckNo is read
    // after the pause, so the truck shown is the one current now.
    for (const auto& truck : totalobjects) {
        truck->set_active(false);
    }
    if (truckNo >= 0 && static_cast<std::size_t>(truckNo) < totalobjects.size()) {
        totalobjects[static_cast<std::size_t>(truckNo)]->set_active(true);
    }

    // These two pauses bring the total to 1 + 0.5 + 0.5 = 2 s before the arrows return.
    co_await platform::wait_seconds(0.5);
    co_await platform::wait_seconds(0.5);

    ButtonsActive();
}

void test::ButtonsActive() {
    set_arrow_interactable(*left, true);
    set_arrow_interactable(*right, true);
}

void test::LoadingDeactive() {
    Loading->set_active(false);
}

void test::BuyButtonClicked() {
    click();
    platform::KeyValueStore& store = engine().store();
    const int balance = store.get_int(keys::XP, 0);
    const int* price = price_of(truckNo);
    // A balance equal to the price is enough: 500 XP buys a truck priced 500 and leaves 0. Nothing
    // has been written yet, so a refusal leaves the store and panel as they were.
    if (price == nullptr || balance < *price) {
        return;
    }
    Lockeddialoge->set_active(false);
    selectButton->set_active(true);
    // The same key, counted from 1, that CheckTruck() reads. It belongs with the balance write
    // below: one without the other would give a truck for nothing or take XP for none.
    store.set_int(keys::unLockTruck(truckNo + 1), 1);
    store.set_int(keys::XP, balance - *price);
    XPText->set_text(" " + format_n0(balance - *price));
}

void test::SelectButton() {
    click();
    if (engine().store().get_int(keys::Mode, 0) == 0) {
        // Stored before the load is requested, so that the choice is there when the new scene
        // starts.
        engine().store().set_int(keys::TruckSelected, truckNo);
        Loading->set_active(true);
        invoke_after(kLoadingSeconds, [this] { LoadingDeactive(); });
        engine().scenes().load(kGameplayScene);
    }
    BackButton();
}

void test::BackButton() {
    // Only mode 0 returns to the main menu this way; in other modes the call ends before the click
    // sounds.
    if (engine().store().get_int(keys::Mode, 0) != 0) {
        return;
    }
    click();
    truckselection->set_active(false);
    mainMenu->set_active(true);
    engine().log().write("BackButtonPressed Free mode");
}

void test::WatchVideoClicked() {
    click();
    // Set before the ad is requested, because a reward that finds the flag false pays nothing.
    isWatchVideoClicked = true;
    engine().log().write("watch vedio click");
    // The reward arrives frames later, from the ad manager; the panel may be gone by then.
    const platform::Handle<test> self(this);
    ZumoAdsManager::ShowRewardedAd(engine(),
                                   [self] {
                                       if (self) {
                                           self->onRewardedVideoAdShownEvent();
                                       }
                                   },
                                   {});
}

void test::onRewardedVideoAdShownEvent() {
    // The flag is cleared once the reward is paid, so a repeated call for one press adds nothing:
    // 450 XP becomes 750 and stays there.
    if (!isWatchVideoClicked) {
        return;
    }
    platform::KeyValueStore& store = engine().store();
    const int balance = store.get_int(keys::XP, 0) + kVideoReward;
    store.set_int(keys::XP, balance);
    isWatchVideoClicked = false;
    if (XPText) {
        XPText->set_text(" " + format_n0(balance));
    }
}

void test::set_button(bool value) {
    // Without an Animator this does nothing, so callers need not check for one.
    if (anim) {
        anim->set_bool(kButtonParameter, value);
    }
}

void test::set_arrow_interactable(platform::SceneObject& arrow, bool interactable) {
    arrow.require_component<platform::Button>().set_interactable(interactable);
}

void test::click() {
    soundManagerGamePlayHandler->playButtonClickedSound();
}
