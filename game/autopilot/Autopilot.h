#pragma once

// A bot that plays the game like a player: from the menu it clicks the level's button, waits out
// the loading screen, confirms the objective, drives, sails or flies each leg of the level's
// AutopilotRoute, parks until the bay reports, confirms the completion dialog and goes on with
// "Next". It acts only through a player's inputs (keys, the on-screen buttons and joysticks, the
// dialogs' buttons) and reads the scene to decide: positions, headings, speeds, which dialog or
// control panel is up.
//
// The Autopilot sequences the run: the MenuBot taps through the screens and dialogs, and for
// each leg of a level the pilot of the vehicle whose controls are up (LandDriver, ShipPilot,
// HelicopterPilot) follows the course the Autopilot works out from the route; it watches the
// end dialogs and judges each level.
//
// Call before_frame() before every frame; it writes progress lines "autopilot: ..." to the
// engine's log. Main thread only.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/autopilot/AutopilotFailure.h"
#include "game/autopilot/AutopilotHandling.h"
#include "game/autopilot/AutopilotRoute.h"
#include "game/autopilot/HelicopterPilot.h"
#include "game/autopilot/LandDriver.h"
#include "game/autopilot/MenuBot.h"
#include "game/autopilot/PlayerInputs.h"
#include "game/autopilot/ShipPilot.h"
#include "platform/core/engine.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

class Gameplay_Script_Handler;
class LevelsArchitecture;

struct AutopilotSettings {
    // Levels to complete, from the highest open level on. With a failure to provoke, levels
    // are completed until one offers that failure, which ends the run.
    int levels = 1;
    AutopilotFailure fail = AutopilotFailure::kNone;
    // Seconds of play a level may take before the bot gives up on it.
    double level_limit_seconds = 600.0;
    // The screens' and dialogs' buttons by the keys (the focus moves and Enter), never a tap.
    bool buttons_by_keys = false;
};

class Autopilot {
public:
    Autopilot(platform::Engine& engine, AutopilotSettings settings);
    ~Autopilot();
    Autopilot(const Autopilot&) = delete;
    Autopilot& operator=(const Autopilot&) = delete;

    // False once the run is over: the levels asked for are complete, the failure asked for has
    // shown its dialog, or the bot gave up.
    bool before_frame();
    bool finished() const { return finished_; }
    // 0 when the run did what it was asked, 1 otherwise.
    int exit_code() const { return succeeded_ ? 0 : 1; }
    int levels_completed() const { return completed_; }

    // How the current (or last) level was driven and flown.
    const AutopilotHandling& handling() const { return handling_; }

private:
    enum class Phase { kNone, kLand, kShip, kHelicopter };
    struct Leg {
        std::vector<platform::Vec3> points;
        int bay = 0;
        float speed = 0.0f;
        float altitude = 0.0f;
        AutopilotFailure hazard = AutopilotFailure::kNone;
        std::vector<AutopilotHazard::Step> manoeuvre;
    };

    void say(const std::string& line);
    void say_handling();
    void finish(bool succeeded, const std::string& line);
    double now() const;
    double level_seconds() const;
    std::string level_label() const;

    void play_menu();
    void play_level(Gameplay_Script_Handler& controller);
    void start_level(Gameplay_Script_Handler& controller);
    void end_level(Gameplay_Script_Handler& controller, bool complete, std::string_view how);
    void count_dialogs(Gameplay_Script_Handler& controller);
    void settle_after_end(Gameplay_Script_Handler& controller);
    bool failure_shows_its_cause(Gameplay_Script_Handler& controller) const;
    void drive(LevelsArchitecture& level);
    // Logs a bay the level has closed since the last frame and follows the one now open.
    void note_bay(LevelsArchitecture& level);
    std::optional<Leg> leg_for(LevelsArchitecture& level, int bay);

    platform::Engine& engine_;
    AutopilotSettings settings_;
    AutopilotHandling handling_;
    PlayerInputs inputs_;
    MenuBot menus_;
    LandDriver land_;
    ShipPilot ship_;
    HelicopterPilot helicopter_;
    bool finished_ = false;
    bool succeeded_ = false;
    int completed_ = 0;

    platform::Handle<Gameplay_Script_Handler> controller_;
    int level_ = 0;
    double level_start_ = 0.0;
    int bay_ = -2;
    std::size_t point_ = 0;
    Phase phase_ = Phase::kNone;
    bool hazard_taken_ = false;
    bool ended_ = false;
    double ended_at_ = 0.0;
    bool reported_ = false;
    bool end_complete_ = false;
    bool cause_shown_ = false;
    int xp_at_start_ = 0;
    int unlock_at_start_ = 0;
    double start_height_ = 0.0;
    // Where the leg began.
    std::optional<platform::Vec3> origin_;
    // Rising edges of the end dialogs in this level: complete, failure, time-up.
    int complete_dialogs_ = 0;
    int fail_dialogs_ = 0;
    int times_up_dialogs_ = 0;
    bool complete_up_ = false;
    bool fail_up_ = false;
    bool times_up_up_ = false;

    double frame_seconds_ = 0.0;
    double last_frame_at_ = -1.0;
    // When the bot came to the front end; below 0 while a level is played.
    double front_end_since_ = -1.0;
};
