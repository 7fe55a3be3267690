/*
 * Plays the game unattended, one step per frame: before_frame hands the front end to the menu bot,
 * or, once an active gameplay controller exists, passes that controller to play_level. That deals
 * with dialogs and endings first and calls drive last, which turns the shown bay and the scene's
 * route or hazard into an AutopilotCourse for the land, ship or helicopter pilot. The place on the
 * way (bay_, point_, origin_) starts over with each new level, bay and kind of vehicle, and the
 * inputs are released at the same moments. finish latches the result, after which before_frame
 * does nothing but answer false.
 */
#include "game/autopilot/Autopilot.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "game/autopilot/AutopilotCourse.h"
#include "game/autopilot/AutopilotScene.h"
#include "game/levelflow/GameConstants.h"
#include "game/levelflow/Gameplay_Script_Handler.h"
#include "game/levelflow/LevelsArchitecture.h"
#include "game/levelflow/StoredKeys.h"
#include "game/levelflow/TimeScript.h"
#include "game/vehicles/HelicopterController.h"
#include "platform/core/scene.h"
#include "platform/packages/vehicle/vehicle_controller.h"

namespace {

using autopilot::bend;
using autopilot::ground_distance;
using autopilot::shown;
using platform::Key;
using platform::SceneObject;
using platform::Vec3;

// Seconds the bot keeps watching after a level ended, to see that no second ending shows.
constexpr double kSettleSeconds = 3.0;
// Seconds a button the bot needs may stay missing before it gives up.
constexpr double kGiveUpOnButtonSeconds = 5.0;
// Seconds from the start, or from a level's end, to the next level's start: the intro, ads,
// the loading screen and every tap or key on the way fit well inside.
constexpr double kFrontEndLimitSeconds = 120.0;

// One decimal is enough for the log: 83.27 becomes "83.3".
std::string seconds_text(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    return text;
}

// True once the object is past the way point, beyond the line through it square to the way on
// to `next`: a point missed by more than the reach distance is not circled back to.
bool passed(const SceneObject& object, Vec3 point, std::optional<Vec3> next) {
    // Without a following point there is no direction to measure against, so only the reach
    // distance can tick such a point off.
    if (!next) {
        return false;
    }
    const Vec3 position = object.transform().position();
    const float ax = next->x - point.x;
    const float az = next->z - point.z;
    // Sign of the dot product on the ground plane; height plays no part. With the point at (0, 0)
    // and the next at (10, 0), an object at (2, 5) gives 2 * 10 + 5 * 0 = 20 and has passed, while
    // one at (-1, 0) gives -10 and has not. If both points coincide the product is 0, which does
    // not count as passed.
    return (position.x - point.x) * ax + (position.z - point.z) * az > 0.0f;
}

}  // namespace

Autopilot::Autopilot(platform::Engine& engine, AutopilotSettings settings)
    : engine_(engine),
      settings_(settings),
      inputs_(engine, settings.buttons_by_keys),
      menus_(engine, inputs_),
      land_(engine, inputs_, handling_),
      ship_(inputs_),
      helicopter_(inputs_, handling_) {}

Autopilot::~Autopilot() = default;

void Autopilot::say(const std::string& line) {
    engine_.log().write("autopilot: " + line);
}

// Does not unwind the caller: code that calls this from the middle of a step must return by
// itself, or a later call would overwrite the result and log a second closing line.
void Autopilot::finish(bool succeeded, const std::string& line) {
    inputs_.release_all();
    finished_ = true;
    succeeded_ = succeeded;
    say(line);
}

// The one clock behind the frame length, the deadlines and the reported times, so they can be
// compared with each other.
double Autopilot::now() const {
    return engine_.time().real_time();
}

double Autopilot::level_seconds() const {
    return now() - level_start_;
}

std::string Autopilot::level_label() const {
    return "level " + std::to_string(level_);
}

// Answers whether the run goes on; the frame in which finish is called already answers false.
bool Autopilot::before_frame() {
    if (finished_) {
        return false;
    }
    // A negative last_frame_at_ means there was no earlier frame. The first frame then lasts 0 s
    // instead of the whole time the engine has been up.
    frame_seconds_ = last_frame_at_ < 0.0 ? 0.0 : now() - last_frame_at_;
    last_frame_at_ = now();
    // Comes before the choice between menu and level, so an ad is dealt with in either.
    menus_.close_ad();
    // A controller whose object is inactive still counts as the front end, so no level is started
    // on it.
    if (Gameplay_Script_Handler::gsh &&
        Gameplay_Script_Handler::gsh->object().active_in_hierarchy()) {
        play_level(*Gameplay_Script_Handler::gsh);
    } else {
        // Repeated on each front-end frame, so that nothing held while driving carries over into
        // the menu.
        inputs_.release_all();
        // Notes only the first front-end frame; start_level sets the field back to -1. If the
        // front end begins at 40 s, the bot gives up once the clock is past 160 s.
        if (front_end_since_ < 0.0) {
            front_end_since_ = now();
        }
        play_menu();
        // play_menu may have finished the run just above; without the check its reason could be
        // replaced by the timeout's.
        if (!finished_ && now() - front_end_since_ > kFrontEndLimitSeconds) {
            finish(false, "gave up in the front end after " +
                              seconds_text(now() - front_end_since_) + " s: no level started");
        }
    }
    return !finished_;
}

// Only a missing level button and a completed choice matter here; on other answers the menu bot is
// simply asked again next frame.
void Autopilot::play_menu() {
    const MenuBot::LevelChoice choice = menus_.play_front_end();
    if (choice.tap == MenuBot::Tap::kNoButton) {
        finish(false, "the menu has no button for level " + std::to_string(choice.level));
    } else if (choice.tap == MenuBot::Tap::kTapped) {
        say("menu: level " + std::to_string(choice.level) + " chosen");
    }
}

// Runs once per controller, from play_level. Whatever is remembered about a level has to be reset
// here, or the next level inherits it from the one before.
void Autopilot::start_level(Gameplay_Script_Handler& controller) {
    inputs_.release_all();
    front_end_since_ = -1.0;
    controller_ = platform::Handle<Gameplay_Script_Handler>(&controller);
    level_ = controller.selectedLevel_Prefs;
    level_start_ = now();
    // Neither a bay index nor the -1 that note_bay uses for "no bay shown". The first note_bay
    // therefore always sees a change and starts a leg, yet logs no bay as reached.
    bay_ = -2;
    point_ = 0;
    origin_.reset();
    phase_ = Phase::kNone;
    hazard_taken_ = false;
    ended_ = false;
    reported_ = false;
    land_.start_level();
    helicopter_.start_level();
    handling_ = AutopilotHandling{};
    complete_dialogs_ = fail_dialogs_ = times_up_dialogs_ = 0;
    // Starting from "not up" makes a dialog that already shows in the level's first frame count as
    // one.
    complete_up_ = fail_up_ = times_up_up_ = false;
    xp_at_start_ = engine_.store().get_int(keys::XP, 0);
    unlock_at_start_ = engine_.store().get_int(keys::unlockLevel, 1);
    say(level_label() + ": started, XP " + std::to_string(xp_at_start_) + ", unlockLevel " +
        std::to_string(unlock_at_start_));
}

// Counts appearances, not frames: a dialog seen as up, up, down, up adds 2. play_level calls this
// before it looks at ended_, so a second ending during the settling time is counted as well.
void Autopilot::count_dialogs(Gameplay_Script_Handler& controller) {
    const auto edge = [](bool now_up, bool& was_up, int& count) {
        if (now_up && !was_up) {
            ++count;
        }
        was_up = now_up;
    };
    edge(shown(controller.level_complete), complete_up_, complete_dialogs_);
    edge(shown(controller.level_fail), fail_up_, fail_dialogs_);
    edge(shown(controller.TimesUp_level_fail), times_up_up_, times_up_dialogs_);
}

// Called at most once per level, since play_level goes to settle_after_end as soon as ended_ is
// set. ended_at_ starts the settling time, and end_complete_ decides later whether the level
// counts or closes the run.
void Autopilot::end_level(Gameplay_Script_Handler& controller, bool complete,
                          std::string_view how) {
    inputs_.release_all();
    // Read as the dialog shows: a wreck after a water failure does not make it a crash.
    cause_shown_ = !complete && failure_shows_its_cause(controller);
    ended_ = true;
    ended_at_ = now();
    end_complete_ = complete;
    std::string line =
        level_label() + ": " + std::string(how) + " at " + seconds_text(level_seconds()) + " s";
    // The countdown is looked up for either ending but mentioned only for a completed level that
    // has one.
    if (const auto* countdown = controller.object().get_component<TimeScript>();
        complete && countdown != nullptr) {
        line += ", " + seconds_text(countdown->TimerVal) + " s of the countdown left";
    }
    say(line);
    say_handling();
}

void Autopilot::say_handling() {
    // Under a second of bends says nothing useful, and the limit also keeps the division away from
    // zero. 6 reversals in 20 s are reported as 6 * 60 / 20 = 18.0 a minute.
    if (handling_.bend_seconds >= 1.0) {
        say(level_label() + ": steering reversed " +
            seconds_text(handling_.bend_reversals * 60.0 / handling_.bend_seconds) +
            " times a minute in bends (" + seconds_text(handling_.bend_seconds) + " s)");
    }
    // The error sum is divided by seconds, so it has to be gathered as metres times frame time: 30
    // over 20 s of cruise gives 1.5 m on average.
    if (handling_.cruise_seconds >= 1.0) {
        say(level_label() + ": cruise height held within " +
            seconds_text(handling_.altitude_error_max) + " m, " +
            seconds_text(handling_.altitude_error_sum / handling_.cruise_seconds) +
            " m on average (" + seconds_text(handling_.cruise_seconds) + " s)");
    }
}

// After an ending the bot looks on for a while, since a second ending dialog would be a fault;
// then it reports the level once and either ends the run or presses "Next".
void Autopilot::settle_after_end(Gameplay_Script_Handler& controller) {
    if (now() - ended_at_ < kSettleSeconds) {
        return;
    }
    // Latched so that the frames spent waiting for the "Next" button neither log the level again
    // nor add to completed_ again.
    if (!reported_) {
        reported_ = true;
        const int xp = engine_.store().get_int(keys::XP, 0);
        const int unlock = engine_.store().get_int(keys::unlockLevel, 1);
        say(level_label() + ": end dialogs: " + std::to_string(complete_dialogs_) + " complete, " +
            std::to_string(fail_dialogs_) + " failure, " + std::to_string(times_up_dialogs_) +
            " time-up: XP " + std::to_string(xp) + ", unlockLevel " + std::to_string(unlock));
        const int endings = complete_dialogs_ + fail_dialogs_ + times_up_dialogs_;
        const bool failure_wanted = settings_.fail != AutopilotFailure::kNone;
        // A failed level ends the run whatever was asked for; only the verdict differs.
        if (!end_complete_) {
            // The ending must be the one provoked: a countdown running out while heading for
            // the water is not the water failure.
            const bool timed_out = times_up_dialogs_ > 0;
            // Four things must agree. If hits were asked for and the time-up dialog shows,
            // timed_out is true while the comparison with kTimeout is false, so the failure does
            // not count as the one asked for.
            const bool wanted = failure_wanted && hazard_taken_ &&
                                timed_out == (settings_.fail == AutopilotFailure::kTimeout) &&
                                cause_shown_;
            finish(wanted && endings == 1,
                   "done: " + level_label() + " failed" + (wanted ? " as asked" : "") + ", " +
                       std::to_string(completed_) + " levels complete before it");
            return;
        }
        ++completed_;
        if (endings != 1) {
            finish(false, "done: " + level_label() + " ended more than once");
        } else if (!failure_wanted && completed_ >= settings_.levels) {
            // With no failure wanted, reaching the asked number of levels is success. With one
            // wanted, the same number is only how many levels are searched for it, so running out
            // is a defeat.
            finish(true, "done: " + std::to_string(completed_) + " levels complete");
        } else if (failure_wanted && completed_ >= settings_.levels) {
            finish(false, "done: none of the " + std::to_string(completed_) +
                              " levels played offers the " +
                              std::string(autopilot_failure_name(settings_.fail)) + " failure");
        }
        if (finished_) {
            return;
        }
    }
    // Reached only after a completed level with the run still open, because a failure has returned
    // above.
    if (menus_.press_next(controller) == MenuBot::Tap::kTapped) {
        return;
    }
    // Measured from the level's end, so the button has until 3 + 5 = 8 s after it to turn up.
    if (now() - ended_at_ > kSettleSeconds + kGiveUpOnButtonSeconds) {
        finish(false, level_label() + ": the completion dialog " +
                          controller.level_complete->path() +
                          " has no button calling next_button_pressed");
    }
}

// Where the scene keeps a trace of the failure, it must be the one asked for: a helicopter that
// blew up, three obstacle hits.
bool Autopilot::failure_shows_its_cause(Gameplay_Script_Handler& controller) const {
    // The controller's own count is the trace of this failure; with 2 hits the dialog must have
    // had another cause.
    if (settings_.fail == AutopilotFailure::kHits) {
        return controller.HitCount >= 3;
    }
    // For the other kinds nothing is looked up, and the dialog itself has to do.
    if (settings_.fail != AutopilotFailure::kCrash) {
        return true;
    }
    // A negative level number turns into a huge index and fails the size test below, as a number
    // past the end does.
    const auto index = static_cast<std::size_t>(level_);
    auto* level = index < controller.totalLevels.size() && controller.totalLevels[index]
                      ? controller.totalLevels[index]->get_component<LevelsArchitecture>()
                      : nullptr;
    auto* helicopter = level != nullptr && level->HeliModal
                           ? level->HeliModal->get_component<HelicopterController>()
                           : nullptr;
    // If the level, its helicopter or the component is absent, the crash counts as unproven.
    return helicopter != nullptr && helicopter->isBlast;
}

// The order is the rule here: dialogs that cover the game come before driving, and each one that
// is up uses the whole frame. Nothing steers while the player could not.
void Autopilot::play_level(Gameplay_Script_Handler& controller) {
    // A different controller is the sign of a new level; start_level stores its handle, so the
    // following frames skip this.
    if (controller_.get() != &controller) {
        start_level(controller);
    }
    count_dialogs(controller);
    if (menus_.dismiss_rate_us(controller) != MenuBot::Tap::kNotUp) {
        return;
    }
    if (ended_) {
        settle_after_end(controller);
        return;
    }
    // Tested before the failures. If both dialogs appear in one frame the level is taken as
    // complete, but count_dialogs has counted two endings and settle_after_end then finishes the
    // run as failed.
    if (shown(controller.level_complete)) {
        end_level(controller, true, "complete");
        return;
    }
    if (shown(controller.level_fail) || shown(controller.TimesUp_level_fail)) {
        end_level(controller, false,
                  shown(controller.TimesUp_level_fail) ? "failed: time is up"
                                                       : "failed: the failure dialog shows");
        return;
    }
    // Checked only while the level is undecided, so the settling time after an ending cannot trip
    // it.
    if (level_seconds() > settings_.level_limit_seconds) {
        finish(false, level_label() + ": gave up after " + seconds_text(level_seconds()) +
                          " s on the way to bay " + std::to_string(bay_ + 1));
        return;
    }
    const auto index = static_cast<std::size_t>(level_);
    // Level numbers index totalLevels directly and start at 1, so entry 0 is never played.
    if (level_ < 1 || index >= controller.totalLevels.size() || !controller.totalLevels[index]) {
        finish(false, level_label() + ": the gameplay scene has no root for it");
        return;
    }
    auto* level = controller.totalLevels[index]->get_component<LevelsArchitecture>();
    if (level == nullptr) {
        finish(false, level_label() + ": " + controller.totalLevels[index]->path() +
                          " has no LevelsArchitecture");
        return;
    }
    // Runs before drive in the same frame, which lets drive index ParkingObjects with bay_ without
    // checking again.
    note_bay(*level);
    if (const MenuBot::Tap objective = menus_.confirm_objective(controller);
        objective != MenuBot::Tap::kNotUp) {
        if (objective == MenuBot::Tap::kTapped) {
            say(level_label() + ": objective confirmed at " + seconds_text(level_seconds()) + " s");
        }
        return;
    }
    if (menus_.resume_from_pause(controller) != MenuBot::Tap::kNotUp) {
        return;
    }
    drive(*level);
}

// The current bay is the first one shown, or -1. With entry 0 hidden and entries 1 and 2 shown it
// is 1.
void Autopilot::note_bay(LevelsArchitecture& level) {
    int bay = -1;
    for (std::size_t i = 0; i < level.ParkingObjects.size(); ++i) {
        if (shown(level.ParkingObjects[i])) {
            bay = static_cast<int>(i);
            break;
        }
    }
    if (bay == bay_) {
        return;
    }
    // A bay counts as reached when it stops being the first one shown, not by distance. Going from
    // index 0 to 1 logs "bay 1 reached", as the log counts bays from 1.
    if (bay_ >= 0) {
        say(level_label() + ": bay " + std::to_string(bay_ + 1) + " reached at " +
            seconds_text(level_seconds()) + " s");
    }
    bay_ = bay;
    // Way points belong to one bay's route, so the index and the starting place must not outlive
    // it.
    point_ = 0;
    origin_.reset();
    land_.start_leg();
    helicopter_.start_leg();
    inputs_.release_all();
}

std::optional<Autopilot::Leg> Autopilot::leg_for(LevelsArchitecture& level, int bay) {
    // A hazard of the wanted kind at this bay takes the place of the ordinary route; at bays
    // without one the route is driven as usual. The first match wins.
    if (settings_.fail != AutopilotFailure::kNone && settings_.fail != AutopilotFailure::kTimeout) {
        for (AutopilotHazard* hazard : level.object().get_components<AutopilotHazard>()) {
            if (hazard->bay == bay && autopilot_failure_named(hazard->kind) == settings_.fail) {
                auto steps = hazard->steps();
                return Leg{hazard->points,
                           bay,
                           hazard->speed,
                           10.0f,
                           settings_.fail,
                           steps ? std::move(steps).value() : std::vector<AutopilotHazard::Step>{}};
            }
        }
    }
    // The bay may be -1 here: a route marked -1 serves while no bay is shown. With no match the
    // caller decides whether that is an error.
    for (AutopilotRoute* route : level.object().get_components<AutopilotRoute>()) {
        if (route->bay == bay) {
            return Leg{route->points,           bay, route->speed, route->altitude,
                       AutopilotFailure::kNone, {}};
        }
    }
    return std::nullopt;
}

void Autopilot::drive(LevelsArchitecture& level) {
    // All hazards of the level are checked, even when no failure was asked for, so a mistyped kind
    // or step ends the run with its object's path instead of being passed over.
    for (AutopilotHazard* hazard : level.object().get_components<AutopilotHazard>()) {
        if (!AutopilotHazard::known_kind(hazard->kind)) {
            finish(false, level.object().path() + ": AutopilotHazard.kind \"" + hazard->kind +
                              "\" is not water, hits, cargo or crash");
            return;
        }
        if (const auto steps = hazard->steps(); !steps) {
            finish(false, level.object().path() + ": " + steps.error());
            return;
        }
    }
    const int bay = bay_;

    Phase phase = Phase::kNone;
    SceneObject* body = nullptr;
    SceneObject* controls = nullptr;
    // A negative vehicle number becomes a huge index and fails the size tests below; neither ship
    // nor land is chosen then.
    const auto vehicle_index = static_cast<std::size_t>(GameConstants::vehicleNo);
    // The controls on show decide the kind of vehicle, with the helicopter asked first. A kind is
    // taken only if its body can be used too, so controls is set whenever the ship or the
    // helicopter is chosen.
    if (shown(level.Helicontrol) && level.HeliModal) {
        phase = Phase::kHelicopter;
        body = level.HeliModal.get();
        controls = level.Helicontrol.get();
    } else if (shown(level.submarineControls) && vehicle_index < level.vehicle.size() &&
               shown(level.vehicle[vehicle_index])) {
        phase = Phase::kShip;
        body = level.vehicle[vehicle_index].get();
        controls = level.submarineControls.get();
    } else if (shown(level.Drvcontrol) && vehicle_index < level.vehicle.size() &&
               shown(level.vehicle[vehicle_index])) {
        phase = Phase::kLand;
        body = level.vehicle[vehicle_index].get();
    }
    // Changing vehicle within a level starts the way again at point 0 from the new body's place,
    // whose height becomes the reference start height.
    if (phase != phase_) {
        inputs_.release_all();
        phase_ = phase;
        point_ = 0;
        origin_.reset();
        if (body != nullptr) {
            start_height_ = body->transform().position().y;
        }
    }
    if (phase == Phase::kNone || body == nullptr) {
        return;
    }
    if (settings_.fail == AutopilotFailure::kTimeout) {
        // Waiting out the countdown: the controls stay untouched.
        if (!hazard_taken_) {
            // settle_after_end accepts a failure only with this flag set, so waiting has to set it
            // just as heading for a hazard does.
            hazard_taken_ = true;
            say(level_label() + ": waiting for the countdown to run out");
        }
        return;
    }
    // May be null. That matters only on land, where the switch below ends the run.
    auto* car = body->get_component<platform::VehicleController>();
    const std::optional<Leg> leg = leg_for(level, bay);
    if (!leg) {
        if (bay < 0) {
            // Between the last bay and the completion dialog, or a level whose goal is not a
            // bay and has no route: stand still and let the level or the time limit decide.
            if (car != nullptr) {
                inputs_.hold_key(Key::kSpace, true);
            }
            return;
        }
        finish(false, level_label() + ": " + level.object().path() +
                          " has no AutopilotRoute for bay " + std::to_string(bay + 1));
        return;
    }
    if (leg->hazard != AutopilotFailure::kNone && !hazard_taken_) {
        hazard_taken_ = true;
        say(level_label() + ": heading for the " +
            std::string(autopilot_failure_name(leg->hazard)) + " failure");
    }
    const float reach = phase == Phase::kLand   ? LandDriver::kReach
                        : phase == Phase::kShip ? ShipPilot::kReach
                                                : HelicopterPilot::kReach;
    // Yields nothing when no bay is shown, so callers need no test of their own for -1.
    const auto bay_position = [&]() -> std::optional<Vec3> {
        if (bay < 0) {
            return std::nullopt;
        }
        return level.ParkingObjects[static_cast<std::size_t>(bay)]->transform().position();
    };
    // What follows way point i: the next one, or the bay that closes the leg.
    const auto after = [&](std::size_t i) -> std::optional<Vec3> {
        return i + 1 < leg->points.size() ? std::optional<Vec3>(leg->points[i + 1])
                                          : bay_position();
    };
    // Several points may be ticked off in one frame. The last point of a hazard leg never is: with
    // 3 points point_ stops at 2 and the vehicle keeps going for it until the failure shows. On an
    // ordinary leg point_ may reach 3, and the bay becomes the goal.
    while (point_ < leg->points.size() &&
           !(leg->hazard != AutopilotFailure::kNone && point_ + 1 == leg->points.size()) &&
           (ground_distance(*body, leg->points[point_]) < reach ||
            passed(*body, leg->points[point_], after(point_)))) {
        ++point_;
    }
    AutopilotCourse course;
    if (point_ < leg->points.size()) {
        course.goal = leg->points[point_];
        // The last way point is the end of the journey only if no bay follows or a hazard waits
        // there; otherwise the bay is.
        course.final_goal =
            point_ + 1 == leg->points.size() && (bay < 0 || leg->hazard != AutopilotFailure::kNone);
    } else if (bay >= 0) {
        course.goal = level.ParkingObjects[static_cast<std::size_t>(bay)]->transform().position();
        course.final_goal = true;
    } else {
        finish(false, level_label() + ": the route's last leg has no way point");
        return;
    }
    // Taken on the first driven frame after a reset; it stands in for the "previous point" until a
    // way point has been passed.
    if (!origin_) {
        origin_ = body->transform().position();
    }
    const Vec3 goal = course.goal;
    const Vec3 last_passed = point_ > 0 ? leg->points[point_ - 1] : *origin_;
    // The remaining path, beginning with the point behind the vehicle. With points A, B, C, point_
    // at 1 and a bay P it is A, B, C, P; once C is passed it is C, P.
    course.way = {last_passed};
    course.way.insert(course.way.end(), leg->points.begin() + static_cast<std::ptrdiff_t>(point_),
                      leg->points.end());
    if (const std::optional<Vec3> at_bay = bay_position()) {
        course.way.push_back(*at_bay);
    }
    if (const std::optional<Vec3> next = point_ < leg->points.size() ? after(point_) : std::nullopt;
        next) {
        // This bend belongs to the path itself and stays the same while the goal does, whereas
        // turn_ahead below is measured from where the vehicle is now and is left out at a final
        // goal.
        course.way_bend = std::abs(bend(last_passed, goal, *next));
        if (!course.final_goal) {
            course.turn_ahead = std::abs(bend(body->transform().position(), goal, *next));
        }
    }
    // With no bay the distance is as large as a float can be, so a test for being close to the bay
    // fails.
    course.bay_distance = std::numeric_limits<float>::max();
    if (const std::optional<Vec3> at_bay = bay_position()) {
        course.bay_distance = ground_distance(*body, *at_bay);
    }
    course.speed = leg->speed;
    course.altitude = leg->altitude;
    course.hazard = leg->hazard;
    course.manoeuvre = leg->manoeuvre;
    course.start_height = start_height_;
    course.frame_seconds = frame_seconds_;
    switch (phase) {
        case Phase::kLand:
            if (car == nullptr) {
                finish(false,
                       level_label() + ": " + body->path() + " has no VehicleController to drive");
            } else if (land_.drive(*body, *car, course) ==
                       LandDriver::Event::kStoppedForManoeuvre) {
                say(level_label() + ": stopped for the manoeuvre at " +
                    seconds_text(level_seconds()) + " s");
            }
            break;
        case Phase::kShip:
            ship_.sail(*body, *controls, course);
            break;
        case Phase::kHelicopter:
            helicopter_.fly(*body, *controls, course);
            break;
        case Phase::kNone:
            break;
    }
}
