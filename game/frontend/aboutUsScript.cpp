/*
 * Turns the link buttons into requests to the device service to open fixed addresses from
 * GameSettings. The social and developer links go through click_and_open(), which plays the click
 * and hands over to open(); the four game links call open() directly and so stay silent. Nothing
 * is remembered between presses.
 */
#include "game/frontend/aboutUsScript.h"

#include "game/ads/GameSettings.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/services/device.h"

namespace {

const auto registration =
    platform::register_component<aboutUsScript>("aboutUsScript")
        .field("ButtonClick", &aboutUsScript::ButtonClick)
        .operation("facebookButtonClicked", &aboutUsScript::facebookButtonClicked)
        .operation("twitterButtonClicked", &aboutUsScript::twitterButtonClicked)
        .operation("gPlusButtonClicked", &aboutUsScript::gPlusButtonClicked)
        .operation("youtubeButtonClicked", &aboutUsScript::youtubeButtonClicked)
        .operation("moreButtonClicked", &aboutUsScript::moreButtonClicked)
        .operation("game1Clicked", &aboutUsScript::game1Clicked)
        .operation("game2Clicked", &aboutUsScript::game2Clicked)
        .operation("game3Clicked", &aboutUsScript::game3Clicked)
        .operation("game4Clicked", &aboutUsScript::game4Clicked)
        .operation("crossButtonClicked", &aboutUsScript::crossButtonClicked)
        .operation("aboutUsButtonClicked", &aboutUsScript::aboutUsButtonClicked);

}  // namespace

void aboutUsScript::click_and_open(std::string_view address) {
    // The click is started before the device is asked to open the address, which may put another
    // app in front.
    ButtonClick->play();
    open(address);
}

void aboutUsScript::open(std::string_view address) {
    platform::Device::of(engine()).open_address(address);
}

void aboutUsScript::facebookButtonClicked() {
    click_and_open(GameSettings::kFacebookPageAddress);
}

void aboutUsScript::twitterButtonClicked() {
    click_and_open(GameSettings::kTwitterPageAddress);
}

void aboutUsScript::gPlusButtonClicked() {
    click_and_open(GameSettings::kGooglePlusPageAddress);
}

void aboutUsScript::youtubeButtonClicked() {
    click_and_open(GameSettings::kYoutubeChannelAddress);
}

void aboutUsScript::moreButtonClicked() {
    click_and_open(GameSettings::kDeveloperPageAddress);
}

void aboutUsScript::game1Clicked() {
    // The games are numbered from 1 and the address array from 0, so game1 uses entry 0 and game4
    // entry 3; the array needs at least four entries.
    open(GameSettings::kOtherGamesStoreAddresses[0]);
}

void aboutUsScript::game2Clicked() {
    open(GameSettings::kOtherGamesStoreAddresses[1]);
}

void aboutUsScript::game3Clicked() {
    open(GameSettings::kOtherGamesStoreAddresses[2]);
}

void aboutUsScript::game4Clicked() {
    open(GameSettings::kOtherGamesStoreAddresses[3]);
}
