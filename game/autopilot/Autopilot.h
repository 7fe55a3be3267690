#pragma once

// A bot that plays the game like a player: from the menu it clicks the level's button, waits out
// the loading screen, confirms the objective, drives, sails or flies each leg of the level's
// AutopilotRoute, parks until the bay reports, confirms the completion dialog and goes on with
// "Next". It acts only through a player's inputs (keys, the on-screen buttons and joysticks, the
// dialogs' buttons) and reads the scene to decide: positions, headings, speeds, which dialog or
// control panel is up.
//
// Call before_frame() before every frame; it writes progress lines "autopilot: ..." to the
// engine's log. Main thread only.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/autopilot/AutopilotRoute.h"
#include "platform/core/engine.h"
#include "platform/core/handle.h"
#include "platform/core/input.h"
#include "platform/core/math.h"

class Gameplay_Script_Handler;
class LevelsArchitecture;

enum class AutopilotFailure { kNone, kCargo, kWater, kHits, kTimeout, kCrash };

// "cargo", "water", "hits", "timeout" or "crash"; nullopt for anything else.
std::optional<AutopilotFailure> autopilot_failure_named(std::string_view name);
std::string_view autopilot_failure_name(AutopilotFailure failure);

struct AutopilotSettings {
    // Levels to complete, from the highest open level on. With a failure to provoke, levels
    // are completed until one offers that failure, which ends the run.
    int levels = 1;
    AutopilotFailure fail = AutopilotFailure::kNone;
    // Seconds of play a level may take before the bot gives up on it.
    double level_limit_seconds = 600.0;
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

    // How the current (or last) level was driven and flown, for the level's closing lines.
    struct Handling {
        // Seconds on land heading for a way point where the way bends by kBendDegrees or more,
        // and the times the steering went from one side to the other meanwhile.
        double bend_seconds = 0.0;
        int bend_reversals = 0;
        // Metres off the leg's cruise height in forward flight, once it was first reached.
        double cruise_seconds = 0.0;
        double altitude_error_sum = 0.0;  // metre-seconds
        float altitude_error_max = 0.0f;

        static constexpr float kBendDegrees = 10.0f;
    };
    const Handling& handling() const { return handling_; }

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
    void note_steer(int side);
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

    void drive_land(platform::SceneObject& vehicle, platform::Vec3 goal, bool final_goal);
    void run_manoeuvre(platform::SceneObject& vehicle, float distance, float speed);
    void sail(platform::SceneObject& ship, platform::SceneObject& controls, platform::Vec3 goal,
              bool final_goal);
    void fly(platform::SceneObject& body, platform::SceneObject& panel, platform::Vec3 goal,
             bool final_goal);

    // Clicks the active button under `root` that calls `operation`; false when there is none or
    // the last click was too recent for a player.
    bool click(platform::SceneObject& root, std::string_view operation);
    // Holds or lets go of the on-screen button under `root` whose press calls `operation`.
    void hold_button(platform::SceneObject& root, std::string_view operation, bool held);
    void deflect(platform::SceneObject& root, float horizontal, float vertical);
    void hold_key(platform::Key key, bool held);
    void release_all();

    platform::Engine& engine_;
    AutopilotSettings settings_;
    bool finished_ = false;
    bool succeeded_ = false;
    int completed_ = 0;
    double last_click_ = -1.0;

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
    float current_speed_ = 0.0f;
    // Metres on the ground to the bay the leg ends at, for slowing into it from afar.
    float bay_distance_ = 0.0f;
    // Degrees the way bends at the current way point.
    float turn_ahead_ = 0.0f;
    // Degrees the route itself bends at the current way point.
    float way_bend_ = 0.0f;
    float current_altitude_ = 0.0f;
    // Where the leg began, and the point on the way the land vehicle steers for.
    std::optional<platform::Vec3> origin_;
    platform::Vec3 aim_;
    // km/h: the fastest the land vehicle may go now for the bends ahead.
    float corner_speed_ = 0.0f;
    AutopilotFailure current_hazard_ = AutopilotFailure::kNone;
    platform::Vec3 current_goal_;
    std::vector<AutopilotHazard::Step> current_manoeuvre_;
    // A hazard leg's manoeuvre: driving to its last point, braking to a stop there, then the
    // steps from manoeuvre_since_ on.
    enum class ManoeuvreStage { kDrive, kStop, kSteps };
    ManoeuvreStage manoeuvre_stage_ = ManoeuvreStage::kDrive;
    double manoeuvre_since_ = 0.0;
    double reverse_until_ = -1.0;
    // When the land vehicle last stopped moving while driving; -1 while it moves.
    double stuck_since_ = -1.0;
    bool descending_ = false;
    bool turning_ = false;
    // Rising edges of the end dialogs in this level: complete, failure, time-up.
    int complete_dialogs_ = 0;
    int fail_dialogs_ = 0;
    int times_up_dialogs_ = 0;
    bool complete_up_ = false;
    bool fail_up_ = false;
    bool times_up_up_ = false;

    Handling handling_;
    double frame_seconds_ = 0.0;
    double last_frame_at_ = -1.0;
    // -1 left, +1 right: the side the steering last went to.
    int last_steer_ = 0;
    bool cruise_reached_ = false;

    std::vector<platform::Key> held_keys_;
    std::vector<platform::Handle<platform::Component>> held_buttons_;
    std::vector<platform::Handle<platform::Component>> deflected_;
};
