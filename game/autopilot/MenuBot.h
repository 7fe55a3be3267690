#pragma once

// The autopilot's way through the screens between the drives, with a player's taps: a
// full-screen ad's close button wherever one covers the game; out of a level the consent
// dialog, the main menu and the level selection; in a level the rate-us prompt, the objective,
// the pause dialog and the completion dialog's "Next". Each call looks at one screen or dialog
// and taps at most one button there, through PlayerInputs. Main thread only.

#include <string_view>

#include "game/autopilot/PlayerInputs.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

class Gameplay_Script_Handler;

class MenuBot {
public:
    MenuBot(platform::Engine& engine, PlayerInputs& inputs);

    // What came of a look at a screen or dialog.
    enum class Tap {
        kNotUp,     // the screen or dialog is not up
        kWaiting,   // it is up and nothing was tapped this frame
        kTapped,    // the button that goes on from it was tapped
        kNoButton,  // it has no button for what the bot wants
    };

    // The level the front end leads to: "Yes" on the consent dialog, the main menu's play
    // button, then on the level selection the button of the highest open level, which `tap`
    // tells of. Nothing while the loading screen is up.
    struct LevelChoice {
        Tap tap = Tap::kNotUp;
        int level = 0;
    };
    LevelChoice play_front_end();

    // A full-screen ad covers everything, so it comes first: its close button is tapped on the
    // screen, as a player's finger would, once it has appeared. kNotUp when no ad covers the
    // game.
    Tap close_ad();

    // In a level. The objective and the pause dialog, when up, have the driving controls let go
    // first.
    Tap dismiss_rate_us(Gameplay_Script_Handler& controller);
    Tap confirm_objective(Gameplay_Script_Handler& controller);
    Tap resume_from_pause(Gameplay_Script_Handler& controller);
    // "Next" on the completion dialog: kTapped or kWaiting.
    Tap press_next(Gameplay_Script_Handler& controller);

private:
    Tap tap(platform::SceneObject& root, std::string_view operation);

    platform::Engine& engine_;
    PlayerInputs& inputs_;
};
