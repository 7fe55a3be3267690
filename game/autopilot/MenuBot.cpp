/*
 * Looks at the game's current state afresh on each call and turns it into at most one click or
 * tap, keeping no progress of its own. Screens are found through the engine out of a level and
 * through the caller's handler in one. The result tells the caller whether to go on, wait or look
 * again.
 */
#include "game/autopilot/MenuBot.h"

#include <cstddef>

#include "game/ads/ConsentScript.h"
#include "game/autopilot/AutopilotScene.h"
#include "game/frontend/Menus_Script_Handler.h"
#include "game/levelflow/Gameplay_Script_Handler.h"
#include "game/levelflow/StoredKeys.h"
#include "platform/adview/ad_presenter.h"

using autopilot::shown;

MenuBot::MenuBot(platform::Engine& engine, PlayerInputs& inputs)
    : engine_(engine), inputs_(inputs) {}

MenuBot::Tap MenuBot::tap(platform::SceneObject& root, std::string_view operation) {
    return inputs_.click(root, operation) ? Tap::kTapped : Tap::kWaiting;
}

MenuBot::Tap MenuBot::close_ad() {
    const platform::AdPresenter* ads = platform::AdPresenter::of(engine_);
    if (ads == nullptr || !ads->covering()) {
        return Tap::kNotUp;
    }
    const platform::SceneObject* close = ads->close_button();
    // An ad with no close button yet gives kWaiting, not kNotUp, so the caller can tell it still
    // covers the game.
    return close != nullptr && inputs_.tap_on_screen(*close) ? Tap::kTapped : Tap::kWaiting;
}

MenuBot::LevelChoice MenuBot::play_front_end() {
    if (auto* consent = engine_.find_object_of_type<ConsentScript>()) {
        inputs_.click(consent->object(), "Yes");
        // A click on the consent dialog or the main menu is not reported: the result stays kNotUp
        // with level 0.
        return {};
    }
    auto* menu = engine_.find_object_of_type<Menus_Script_Handler>();
    if (menu == nullptr || shown(menu->loadingScreenObject)) {
        return {};
    }
    if (shown(menu->level_selection)) {
        const int level = engine_.store().get_int(keys::unlockLevel, 1);
        const auto index = static_cast<std::size_t>(level - 1);
        // Levels count from 1 and the list from 0: stored level 3 takes entry 2, while level 6
        // with five entries gives kNoButton.
        if (level < 1 || index >= menu->level.size() || !menu->level[index]) {
            return {Tap::kNoButton, level};
        }
        return {tap(*menu->level[index], "PlayLevel"), level};
    }
    if (shown(menu->main_menu_screen)) {
        inputs_.click(*menu->main_menu_screen, "playButton");
    }
    return {};
}

MenuBot::Tap MenuBot::dismiss_rate_us(Gameplay_Script_Handler& controller) {
    if (!shown(controller.RateUsDialogue)) {
        return Tap::kNotUp;
    }
    return tap(*controller.RateUsDialogue, "NotNowClicked");
}

MenuBot::Tap MenuBot::confirm_objective(Gameplay_Script_Handler& controller) {
    if (!shown(controller.objective_dailoug)) {
        return Tap::kNotUp;
    }
    // Runs on every call while the dialog is up, even if the click then fails.
    inputs_.release_all();
    return tap(*controller.objective_dailoug, "Ok_dailoug_pressed");
}

MenuBot::Tap MenuBot::resume_from_pause(Gameplay_Script_Handler& controller) {
    if (!shown(controller.pause_dailoug)) {
        return Tap::kNotUp;
    }
    inputs_.release_all();
    return tap(*controller.pause_dailoug, "resume_game_play");
}

MenuBot::Tap MenuBot::press_next(Gameplay_Script_Handler& controller) {
    // Without a check that the dialog is up, this needs level_complete to be set.
    return tap(*controller.level_complete, "next_button_pressed");
}
