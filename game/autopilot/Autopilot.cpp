#include "game/autopilot/Autopilot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

#include "game/ads/ConsentScript.h"
#include "game/autopilot/AutopilotRoute.h"
#include "game/frontend/Menus_Script_Handler.h"
#include "game/levelflow/GameConstants.h"
#include "game/levelflow/Gameplay_Script_Handler.h"
#include "game/levelflow/LevelsArchitecture.h"
#include "game/levelflow/StoredKeys.h"
#include "game/levelflow/TimeScript.h"
#include "game/vehicles/ControlPanel.h"
#include "game/vehicles/HelicopterController.h"
#include "game/vehicles/SubmarineController.h"
#include "platform/core/component_registry.h"
#include "platform/core/controls.h"
#include "platform/core/scene.h"
#include "platform/packages/vehicle/vehicle_controller.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/ui/button.h"
#include "platform/ui/pointer_events.h"

namespace {

using platform::Key;
using platform::SceneObject;
using platform::Vec3;

// A player needs a moment between two taps; the same button is never hammered every frame.
constexpr double kClickInterval = 0.4;
// Seconds the bot keeps watching after a level ended, to see that no second ending shows.
constexpr double kSettleSeconds = 3.0;
// Seconds a button the bot needs may stay missing before it gives up.
constexpr double kGiveUpOnButtonSeconds = 5.0;
// How close (metres, on the ground plane) a way point counts as passed.
constexpr float kReachLand = 4.0f;
constexpr float kReachShip = 3.0f;
constexpr float kReachAir = 3.0f;
// The helicopter sets down within kLandWithin metres of the spot, below kLandSpeed m/s.
constexpr float kLandWithin = 3.0f;
constexpr float kLandSpeed = 1.0f;
// Seconds ahead the helicopter's heading is judged from its yaw rate, and metres under its
// ceiling it cruises at most.
constexpr float kHelicopterYawLead = 0.6f;
constexpr float kBelowCeiling = 3.0f;
// In forward flight the helicopter climbs at kCruiseClimbGain m/s per metre under its cruise
// height (at most kCruiseClimbMost m/s) and is pushed at kCruisePushGain m/s² per m/s it is off
// that climb. Flying ahead, it lets go of the stick while its forward control state is above
// kCruiseStick, unless it wants more than kCruiseStickPush m/s² upwards.
constexpr float kCruiseClimbGain = 0.6f;
constexpr float kCruiseClimbMost = 5.0f;
constexpr float kCruisePushGain = 2.0f;
constexpr float kCruiseStick = 0.9f;
constexpr float kCruiseStickPush = 3.0f;
// m/s²; the up button's lift (engine force times the height share, per kilogram) must beat the
// weight by kLiftMargin before it replaces the hover.
constexpr float kGravity = 9.81f;
constexpr float kLiftMargin = 1.2f;
// Headings within this many degrees of the goal need no steering.
constexpr float kSteerDeadZone = 3.0f;
// A two-wheeler is steered on where its heading will be this many seconds ahead, from its yaw
// rate: it must roll over before it turns the other way.
constexpr float kTwoWheelerLead = 0.2f;
// A land vehicle steers for the point this many seconds on along its way at its speed, no
// nearer than kLookAheadLeast and no further than kLookAheadMost metres.
constexpr float kLookAheadSeconds = 0.8f;
constexpr float kLookAheadLeast = 5.0f;
constexpr float kLookAheadMost = 16.0f;
// Degrees the front wheels may be off the angle they are wanted at before the keys turn them.
constexpr float kWheelAngleBand = 1.0f;
// Land vehicles start slowing for a bend this many seconds ahead of it, to no less than
// kCornerSpeed km/h.
constexpr float kCornerSeconds = 2.5f;
constexpr float kCornerSpeed = 15.0f;
// A land vehicle on its way takes a bend no faster than its tyres hold kCornerGrip m/s² across
// it, the bend's radius taken from the way points around it, and brakes for it at kCornerBraking
// m/s² from up to kCornerHorizon metres ahead.
constexpr float kCornerGrip = 3.5f;
constexpr float kCornerBraking = 3.0f;
constexpr float kCornerHorizon = 80.0f;
// Land vehicles slow to this many km/h per metre from the bay, so that they stop straight in it.
constexpr float kBayApproach = 1.0f;
// Land vehicles turning more than 45 degrees towards the goal go no faster (km/h); a two-wheeler
// slower than this weaves.
constexpr float kSharpTurnSpeed = 18.0f;
// A land vehicle slower than kStuckSpeed km/h for kStuckSeconds while driving is stuck; it backs
// off for kBackOffSeconds.
constexpr float kStuckSpeed = 2.0f;
// km/h over the speed wanted at which a land vehicle brakes rather than rolls.
constexpr float kOverSpeed = 4.0f;
constexpr double kStuckSeconds = 2.0;
constexpr double kBackOffSeconds = 2.0;
// km/h under which a land vehicle braked for a manoeuvre counts as standing still.
constexpr float kStoppedSpeed = 0.3f;

constexpr std::array<std::pair<std::string_view, AutopilotFailure>, 5> kFailureNames{{
    {"cargo", AutopilotFailure::kCargo},
    {"water", AutopilotFailure::kWater},
    {"hits", AutopilotFailure::kHits},
    {"timeout", AutopilotFailure::kTimeout},
    {"crash", AutopilotFailure::kCrash},
}};

std::string seconds_text(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    return text;
}

bool shown(const platform::Handle<SceneObject>& object) {
    return object && object->active_in_hierarchy();
}

// Degrees from the object's heading to the goal on the ground plane; positive to the right.
float heading_error(const SceneObject& object, Vec3 goal) {
    const Vec3 position = object.transform().position();
    const Vec3 forward = object.transform().forward();
    const float to_goal = std::atan2(goal.x - position.x, goal.z - position.z);
    const float facing = std::atan2(forward.x, forward.z);
    float error = (to_goal - facing) * 180.0f / std::numbers::pi_v<float>;
    while (error > 180.0f) {
        error -= 360.0f;
    }
    while (error < -180.0f) {
        error += 360.0f;
    }
    return error;
}

float ground_distance(const SceneObject& object, Vec3 goal) {
    const Vec3 position = object.transform().position();
    return std::hypot(goal.x - position.x, goal.z - position.z);
}

bool binds(const platform::Event& event, std::string_view operation) {
    return std::any_of(event.bindings().begin(), event.bindings().end(), [&](const auto& binding) {
        return binding.target && binding.operation != nullptr &&
               binding.operation->name == operation;
    });
}

// The enabled control on an active object under `root` whose tap or press calls `operation`.
platform::Component* bound_control(SceneObject& root, std::string_view operation) {
    if (!root.active_in_hierarchy()) {
        return nullptr;
    }
    for (platform::Component* component : root.get_components<platform::Component>()) {
        if (!component->enabled()) {
            continue;
        }
        if (auto* button = dynamic_cast<platform::Button*>(component);
            button != nullptr && binds(button->on_click(), operation)) {
            return component;
        }
        if (auto* pointer = dynamic_cast<platform::PointerEvents*>(component);
            pointer != nullptr && binds(pointer->on_pointer_down(), operation)) {
            return component;
        }
    }
    for (std::size_t i = 0; i < root.child_count(); ++i) {
        if (platform::Component* found = bound_control(root.child(i), operation)) {
            return found;
        }
    }
    return nullptr;
}

// True once the object is past the way point, beyond the line through it square to the way on
// to `next`: a point missed by more than the reach distance is not circled back to.
bool passed(const SceneObject& object, Vec3 point, std::optional<Vec3> next) {
    if (!next) {
        return false;
    }
    const Vec3 position = object.transform().position();
    const float ax = next->x - point.x;
    const float az = next->z - point.z;
    return (position.x - point.x) * ax + (position.z - point.z) * az > 0.0f;
}

// Degrees the way turns at `corner` coming from `from` and going on to `to`; positive to the right.
float bend(Vec3 from, Vec3 corner, Vec3 to) {
    const float in = std::atan2(corner.x - from.x, corner.z - from.z);
    const float out = std::atan2(to.x - corner.x, to.z - corner.z);
    float turn = (out - in) * 180.0f / std::numbers::pi_v<float>;
    while (turn > 180.0f) {
        turn -= 360.0f;
    }
    while (turn < -180.0f) {
        turn += 360.0f;
    }
    return turn;
}

// The point `distance` metres on along `way` (on the ground plane) from where `position` lies
// square to its first stretch; the way's end once it is nearer than that.
Vec3 along(const std::vector<Vec3>& way, Vec3 position, float distance) {
    if (way.size() < 2) {
        return way.empty() ? position : way.front();
    }
    const float ax = way[1].x - way[0].x;
    const float az = way[1].z - way[0].z;
    const float length_squared = ax * ax + az * az;
    const float t = length_squared > 1e-6f
                        ? std::clamp(((position.x - way[0].x) * ax + (position.z - way[0].z) * az) /
                                         length_squared,
                                     0.0f, 1.0f)
                        : 1.0f;
    Vec3 from{way[0].x + ax * t, way[1].y, way[0].z + az * t};
    float left = distance;
    for (std::size_t i = 1; i < way.size(); ++i) {
        const float stretch = std::hypot(way[i].x - from.x, way[i].z - from.z);
        if (stretch >= left && stretch > 1e-6f) {
            const float share = left / stretch;
            return {from.x + (way[i].x - from.x) * share, way[i].y,
                    from.z + (way[i].z - from.z) * share};
        }
        left -= stretch;
        from = way[i];
    }
    return way.back();
}

// What the driver sees of the front wheels: the angle they are turned to (degrees, positive to
// the right) and how far ahead of the rear wheels they are (metres; 0 without wheels).
struct FrontWheels {
    float angle = 0.0f;
    float wheelbase = 0.0f;
};

void collect_wheels(const SceneObject& object, std::vector<const platform::WheelCollider*>& out) {
    if (!object.active_in_hierarchy()) {
        return;
    }
    for (const platform::WheelCollider* wheel : object.get_components<platform::WheelCollider>()) {
        if (wheel->enabled()) {
            out.push_back(wheel);
        }
    }
    for (std::size_t i = 0; i < object.child_count(); ++i) {
        collect_wheels(object.child(i), out);
    }
}

FrontWheels front_wheels(const SceneObject& vehicle) {
    std::vector<const platform::WheelCollider*> wheels;
    collect_wheels(vehicle, wheels);
    FrontWheels front;
    if (wheels.size() < 2) {
        return front;
    }
    float foremost = -std::numeric_limits<float>::max();
    float rearmost = std::numeric_limits<float>::max();
    for (const platform::WheelCollider* wheel : wheels) {
        const float z =
            vehicle.transform().inverse_transform_point(wheel->transform().position()).z;
        foremost = std::max(foremost, z);
        rearmost = std::min(rearmost, z);
        if (std::abs(wheel->steer_angle) > std::abs(front.angle)) {
            front.angle = wheel->steer_angle;
        }
    }
    front.wheelbase = foremost - rearmost;
    return front;
}

// The fastest a land vehicle at `position` may go (km/h) to take every bend of `way` ahead of it
// (from way[1] on) at a pace its tyres hold, braking for each in time.
float corner_speed(const std::vector<Vec3>& way, Vec3 position) {
    const auto flat = [](Vec3 a, Vec3 b) { return std::hypot(b.x - a.x, b.z - a.z); };
    float fastest = std::numeric_limits<float>::max();
    float ahead = 0.0f;
    Vec3 from = position;
    for (std::size_t i = 1; i + 1 < way.size() && ahead < kCornerHorizon; ++i) {
        ahead += flat(from, way[i]);
        from = way[i];
        const float turn = std::abs(bend(way[i - 1], way[i], way[i + 1])) * platform::kDegToRad;
        if (turn < 1e-3f) {
            continue;
        }
        const float radius = std::min(flat(way[i - 1], way[i]), flat(way[i], way[i + 1])) / turn;
        const float in_bend = std::sqrt(kCornerGrip * radius);
        fastest = std::min(fastest, std::sqrt(in_bend * in_bend + 2.0f * kCornerBraking * ahead));
    }
    return fastest == std::numeric_limits<float>::max() ? fastest : fastest * 3.6f;
}

bool steers_its_wheels(const platform::VehicleController& car) {
    return !car.tuning().skid_steer && car.tuning().max_steer_angle > 0.0f;
}

template <typename T>
T* first_in(SceneObject& root) {
    return root.get_component_in_children<T>(false);
}

}  // namespace

std::optional<AutopilotFailure> autopilot_failure_named(std::string_view name) {
    for (const auto& [text, failure] : kFailureNames) {
        if (text == name) {
            return failure;
        }
    }
    return std::nullopt;
}

std::string_view autopilot_failure_name(AutopilotFailure failure) {
    for (const auto& [text, kind] : kFailureNames) {
        if (kind == failure) {
            return text;
        }
    }
    return "none";
}

Autopilot::Autopilot(platform::Engine& engine, AutopilotSettings settings)
    : engine_(engine), settings_(settings) {}

Autopilot::~Autopilot() = default;

void Autopilot::say(const std::string& line) {
    engine_.log().write("autopilot: " + line);
}

void Autopilot::finish(bool succeeded, const std::string& line) {
    release_all();
    finished_ = true;
    succeeded_ = succeeded;
    say(line);
}

double Autopilot::now() const {
    return engine_.time().real_time();
}

double Autopilot::level_seconds() const {
    return now() - level_start_;
}

std::string Autopilot::level_label() const {
    return "level " + std::to_string(level_);
}

bool Autopilot::before_frame() {
    if (finished_) {
        return false;
    }
    frame_seconds_ = last_frame_at_ < 0.0 ? 0.0 : now() - last_frame_at_;
    last_frame_at_ = now();
    if (Gameplay_Script_Handler::gsh &&
        Gameplay_Script_Handler::gsh->object().active_in_hierarchy()) {
        play_level(*Gameplay_Script_Handler::gsh);
    } else {
        release_all();
        play_menu();
    }
    return !finished_;
}

bool Autopilot::click(SceneObject& root, std::string_view operation) {
    if (now() - last_click_ < kClickInterval) {
        return false;
    }
    platform::Component* component = bound_control(root, operation);
    auto* pointer = dynamic_cast<platform::PointerControl*>(component);
    if (pointer == nullptr || !pointer->accepts_pointer()) {
        return false;
    }
    const platform::Handle<platform::Component> handle(component);
    last_click_ = now();
    pointer->pointer_down();
    if (auto* still = dynamic_cast<platform::PointerControl*>(handle.get())) {
        still->pointer_up(true);
    }
    return true;
}

void Autopilot::hold_button(SceneObject& root, std::string_view operation, bool held) {
    platform::Component* component = bound_control(root, operation);
    if (component == nullptr) {
        return;
    }
    const platform::Handle<platform::Component> handle(component);
    const auto found = std::find(held_buttons_.begin(), held_buttons_.end(), handle);
    auto* pointer = dynamic_cast<platform::PointerControl*>(component);
    if (held && found == held_buttons_.end()) {
        held_buttons_.push_back(handle);
        pointer->pointer_down();
    } else if (!held && found != held_buttons_.end()) {
        held_buttons_.erase(found);
        pointer->pointer_up(true);
    }
}

void Autopilot::deflect(SceneObject& root, float horizontal, float vertical) {
    auto* stick = first_in<platform::Joystick>(root);
    if (stick == nullptr) {
        return;
    }
    const platform::Handle<platform::Component> handle(stick);
    if (std::find(deflected_.begin(), deflected_.end(), handle) == deflected_.end()) {
        deflected_.push_back(handle);
    }
    stick->deflect(std::clamp(horizontal, -1.0f, 1.0f), std::clamp(vertical, -1.0f, 1.0f));
}

void Autopilot::hold_key(Key key, bool held) {
    const auto found = std::find(held_keys_.begin(), held_keys_.end(), key);
    if (held && found == held_keys_.end()) {
        held_keys_.push_back(key);
        engine_.input().queue_key(key, true);
    } else if (!held && found != held_keys_.end()) {
        held_keys_.erase(found);
        engine_.input().queue_key(key, false);
    }
}

void Autopilot::release_all() {
    for (const Key key : held_keys_) {
        engine_.input().queue_key(key, false);
    }
    held_keys_.clear();
    for (const auto& handle : held_buttons_) {
        if (auto* pointer = dynamic_cast<platform::PointerControl*>(handle.get())) {
            pointer->pointer_up(true);
        }
    }
    held_buttons_.clear();
    for (const auto& handle : deflected_) {
        if (auto* stick = dynamic_cast<platform::StickControl*>(handle.get())) {
            stick->deflect(0.0f, 0.0f);
        }
    }
    deflected_.clear();
}

void Autopilot::play_menu() {
    if (auto* consent = engine_.find_object_of_type<ConsentScript>()) {
        click(consent->object(), "Yes");
        return;
    }
    auto* menu = engine_.find_object_of_type<Menus_Script_Handler>();
    if (menu == nullptr || shown(menu->loadingScreenObject)) {
        return;
    }
    if (shown(menu->level_selection)) {
        const int level = engine_.store().get_int(keys::unlockLevel, 1);
        const auto index = static_cast<std::size_t>(level - 1);
        if (level < 1 || index >= menu->level.size() || !menu->level[index]) {
            finish(false, "the menu has no button for level " + std::to_string(level));
            return;
        }
        if (click(*menu->level[index], "PlayLevel")) {
            say("menu: level " + std::to_string(level) + " chosen");
        }
        return;
    }
    if (shown(menu->main_menu_screen)) {
        click(*menu->main_menu_screen, "playButton");
    }
}

void Autopilot::start_level(Gameplay_Script_Handler& controller) {
    release_all();
    controller_ = platform::Handle<Gameplay_Script_Handler>(&controller);
    level_ = controller.selectedLevel_Prefs;
    level_start_ = now();
    bay_ = -2;
    point_ = 0;
    origin_.reset();
    phase_ = Phase::kNone;
    hazard_taken_ = false;
    ended_ = false;
    reported_ = false;
    reverse_until_ = -1.0;
    stuck_since_ = -1.0;
    descending_ = false;
    turning_ = false;
    manoeuvre_stage_ = ManoeuvreStage::kDrive;
    handling_ = Handling{};
    last_steer_ = 0;
    cruise_reached_ = false;
    complete_dialogs_ = fail_dialogs_ = times_up_dialogs_ = 0;
    complete_up_ = fail_up_ = times_up_up_ = false;
    xp_at_start_ = engine_.store().get_int(keys::XP, 0);
    unlock_at_start_ = engine_.store().get_int(keys::unlockLevel, 1);
    say(level_label() + ": started, XP " + std::to_string(xp_at_start_) + ", unlockLevel " +
        std::to_string(unlock_at_start_));
}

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

void Autopilot::end_level(Gameplay_Script_Handler& controller, bool complete,
                          std::string_view how) {
    release_all();
    // Read as the dialog shows: a wreck after a water failure does not make it a crash.
    cause_shown_ = !complete && failure_shows_its_cause(controller);
    ended_ = true;
    ended_at_ = now();
    end_complete_ = complete;
    std::string line =
        level_label() + ": " + std::string(how) + " at " + seconds_text(level_seconds()) + " s";
    if (const auto* countdown = controller.object().get_component<TimeScript>();
        complete && countdown != nullptr) {
        line += ", " + seconds_text(countdown->TimerVal) + " s of the countdown left";
    }
    say(line);
    say_handling();
}

void Autopilot::say_handling() {
    if (handling_.bend_seconds >= 1.0) {
        say(level_label() + ": steering reversed " +
            seconds_text(handling_.bend_reversals * 60.0 / handling_.bend_seconds) +
            " times a minute in bends (" + seconds_text(handling_.bend_seconds) + " s)");
    }
    if (handling_.cruise_seconds >= 1.0) {
        say(level_label() + ": cruise height held within " +
            seconds_text(handling_.altitude_error_max) + " m, " +
            seconds_text(handling_.altitude_error_sum / handling_.cruise_seconds) +
            " m on average (" + seconds_text(handling_.cruise_seconds) + " s)");
    }
}

void Autopilot::note_steer(int side) {
    const bool in_bend = way_bend_ >= Handling::kBendDegrees;
    if (in_bend) {
        handling_.bend_seconds += frame_seconds_;
    }
    if (side == 0) {
        return;
    }
    if (in_bend && last_steer_ == -side) {
        ++handling_.bend_reversals;
    }
    last_steer_ = side;
}

// After an ending the bot looks on for a while, since a second ending dialog would be a fault;
// then it reports the level once and either ends the run or presses "Next".
void Autopilot::settle_after_end(Gameplay_Script_Handler& controller) {
    if (now() - ended_at_ < kSettleSeconds) {
        return;
    }
    if (!reported_) {
        reported_ = true;
        const int xp = engine_.store().get_int(keys::XP, 0);
        const int unlock = engine_.store().get_int(keys::unlockLevel, 1);
        say(level_label() + ": end dialogs: " + std::to_string(complete_dialogs_) + " complete, " +
            std::to_string(fail_dialogs_) + " failure, " + std::to_string(times_up_dialogs_) +
            " time-up: XP " + std::to_string(xp) + ", unlockLevel " + std::to_string(unlock));
        const int endings = complete_dialogs_ + fail_dialogs_ + times_up_dialogs_;
        const bool failure_wanted = settings_.fail != AutopilotFailure::kNone;
        if (!end_complete_) {
            // The ending must be the one provoked: a countdown running out while heading for
            // the water is not the water failure.
            const bool timed_out = times_up_dialogs_ > 0;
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
    if (click(*controller.level_complete, "next_button_pressed")) {
        return;
    }
    if (now() - ended_at_ > kSettleSeconds + kGiveUpOnButtonSeconds) {
        finish(false, level_label() + ": the completion dialog " +
                          controller.level_complete->path() +
                          " has no button calling next_button_pressed");
    }
}

// Where the scene keeps a trace of the failure, it must be the one asked for: a helicopter that
// blew up, three obstacle hits.
bool Autopilot::failure_shows_its_cause(Gameplay_Script_Handler& controller) const {
    if (settings_.fail == AutopilotFailure::kHits) {
        return controller.HitCount >= 3;
    }
    if (settings_.fail != AutopilotFailure::kCrash) {
        return true;
    }
    const auto index = static_cast<std::size_t>(level_);
    auto* level = index < controller.totalLevels.size() && controller.totalLevels[index]
                      ? controller.totalLevels[index]->get_component<LevelsArchitecture>()
                      : nullptr;
    auto* helicopter = level != nullptr && level->HeliModal
                           ? level->HeliModal->get_component<HelicopterController>()
                           : nullptr;
    return helicopter != nullptr && helicopter->isBlast;
}

void Autopilot::play_level(Gameplay_Script_Handler& controller) {
    if (controller_.get() != &controller) {
        start_level(controller);
    }
    count_dialogs(controller);
    if (shown(controller.RateUsDialogue)) {
        click(*controller.RateUsDialogue, "NotNowClicked");
        return;
    }
    if (ended_) {
        settle_after_end(controller);
        return;
    }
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
    if (level_seconds() > settings_.level_limit_seconds) {
        finish(false, level_label() + ": gave up after " + seconds_text(level_seconds()) +
                          " s on the way to bay " + std::to_string(bay_ + 1));
        return;
    }
    const auto index = static_cast<std::size_t>(level_);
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
    note_bay(*level);
    if (shown(controller.objective_dailoug)) {
        release_all();
        if (click(*controller.objective_dailoug, "Ok_dailoug_pressed")) {
            say(level_label() + ": objective confirmed at " + seconds_text(level_seconds()) + " s");
        }
        return;
    }
    if (shown(controller.pause_dailoug)) {
        release_all();
        click(*controller.pause_dailoug, "resume_game_play");
        return;
    }
    drive(*level);
}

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
    if (bay_ >= 0) {
        say(level_label() + ": bay " + std::to_string(bay_ + 1) + " reached at " +
            seconds_text(level_seconds()) + " s");
    }
    bay_ = bay;
    point_ = 0;
    origin_.reset();
    descending_ = false;
    turning_ = false;
    manoeuvre_stage_ = ManoeuvreStage::kDrive;
    release_all();
}

std::optional<Autopilot::Leg> Autopilot::leg_for(LevelsArchitecture& level, int bay) {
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
    for (AutopilotRoute* route : level.object().get_components<AutopilotRoute>()) {
        if (route->bay == bay) {
            return Leg{route->points,           bay, route->speed, route->altitude,
                       AutopilotFailure::kNone, {}};
        }
    }
    return std::nullopt;
}

void Autopilot::drive(LevelsArchitecture& level) {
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
    const auto vehicle_index = static_cast<std::size_t>(GameConstants::vehicleNo);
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
    if (phase != phase_) {
        release_all();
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
            hazard_taken_ = true;
            say(level_label() + ": waiting for the countdown to run out");
        }
        return;
    }
    const std::optional<Leg> leg = leg_for(level, bay);
    if (!leg) {
        if (bay < 0) {
            // Between the last bay and the completion dialog, or a level whose goal is not a
            // bay and has no route: stand still and let the level or the time limit decide.
            if (auto* car = body->get_component<platform::VehicleController>(); car != nullptr) {
                hold_key(Key::kSpace, true);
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
    const float reach = phase == Phase::kLand   ? kReachLand
                        : phase == Phase::kShip ? kReachShip
                                                : kReachAir;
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
    while (point_ < leg->points.size() &&
           !(leg->hazard != AutopilotFailure::kNone && point_ + 1 == leg->points.size()) &&
           (ground_distance(*body, leg->points[point_]) < reach ||
            passed(*body, leg->points[point_], after(point_)))) {
        ++point_;
    }
    Vec3 goal;
    bool final_goal = false;
    if (point_ < leg->points.size()) {
        goal = leg->points[point_];
        final_goal =
            point_ + 1 == leg->points.size() && (bay < 0 || leg->hazard != AutopilotFailure::kNone);
    } else if (bay >= 0) {
        goal = level.ParkingObjects[static_cast<std::size_t>(bay)]->transform().position();
        final_goal = true;
    } else {
        finish(false, level_label() + ": the route's last leg has no way point");
        return;
    }
    if (!origin_) {
        origin_ = body->transform().position();
    }
    // A land vehicle on its way heads for a point some way on along the route rather than for
    // the way point itself: aiming at a point close by swings the heading wildly as it nears
    // and circles a point it cannot turn tightly enough to reach.
    aim_ = goal;
    corner_speed_ = std::numeric_limits<float>::max();
    const auto* car = body->get_component<platform::VehicleController>();
    if (phase == Phase::kLand && leg->hazard == AutopilotFailure::kNone && car != nullptr &&
        steers_its_wheels(*car)) {
        std::vector<Vec3> way{point_ > 0 ? leg->points[point_ - 1] : *origin_};
        way.insert(way.end(), leg->points.begin() + static_cast<std::ptrdiff_t>(point_),
                   leg->points.end());
        if (const std::optional<Vec3> at_bay = bay_position()) {
            way.push_back(*at_bay);
        }
        const float speed = std::abs(car->forward_speed_kmh()) / 3.6f;
        aim_ = along(way, body->transform().position(),
                     std::clamp(speed * kLookAheadSeconds, kLookAheadLeast, kLookAheadMost));
        corner_speed_ = corner_speed(way, body->transform().position());
    }
    way_bend_ = 0.0f;
    if (const std::optional<Vec3> next = point_ < leg->points.size() ? after(point_) : std::nullopt;
        next) {
        way_bend_ = std::abs(bend(point_ > 0 ? leg->points[point_ - 1] : *origin_, goal, *next));
    }
    // How sharply the way bends at the goal, for slowing into corners.
    turn_ahead_ = 0.0f;
    if (const std::optional<Vec3> next = point_ < leg->points.size() ? after(point_) : std::nullopt;
        next && !final_goal) {
        turn_ahead_ = std::abs(bend(body->transform().position(), goal, *next));
    }
    bay_distance_ = std::numeric_limits<float>::max();
    if (const std::optional<Vec3> at_bay = bay_position()) {
        bay_distance_ = ground_distance(*body, *at_bay);
    }
    current_speed_ = leg->speed;
    current_altitude_ = leg->altitude;
    current_hazard_ = leg->hazard;
    current_goal_ = goal;
    current_manoeuvre_ = leg->manoeuvre;
    switch (phase) {
        case Phase::kLand:
            drive_land(*body, goal, final_goal);
            break;
        case Phase::kShip:
            sail(*body, *controls, goal, final_goal);
            break;
        case Phase::kHelicopter:
            fly(*body, *controls, goal, final_goal);
            break;
        case Phase::kNone:
            break;
    }
}

void Autopilot::drive_land(SceneObject& vehicle, Vec3 goal, bool final_goal) {
    auto* car = vehicle.get_component<platform::VehicleController>();
    auto* body = vehicle.get_component<platform::Rigidbody>();
    if (car == nullptr) {
        finish(false, level_label() + ": " + vehicle.path() + " has no VehicleController to drive");
        return;
    }
    const float distance = ground_distance(vehicle, goal);
    const float error = heading_error(vehicle, goal);
    const float aim_error = heading_error(vehicle, aim_);
    const float speed = car->forward_speed_kmh();
    const bool hits = current_hazard_ == AutopilotFailure::kHits;
    if (hits && final_goal && distance < 2.0f && reverse_until_ < now()) {
        reverse_until_ = now() + 2.0;
    }
    if (reverse_until_ >= now()) {
        // Backing up with the wheels turned away from the goal swings the nose towards it.
        const bool steer = !hits && std::abs(error) > kSteerDeadZone;
        hold_key(Key::kW, false);
        hold_key(Key::kA, steer && error > 0.0f);
        hold_key(Key::kD, steer && error < 0.0f);
        hold_key(Key::kS, true);
        stuck_since_ = -1.0;
        return;
    }
    if (!current_manoeuvre_.empty() && final_goal) {
        run_manoeuvre(vehicle, distance, speed);
        return;
    }
    hold_key(Key::kS, false);
    const bool parked = body != nullptr && body->is_kinematic;
    const bool at_bay = final_goal && current_hazard_ == AutopilotFailure::kNone && distance < 1.5f;
    if (parked || at_bay) {
        stuck_since_ = -1.0;
        hold_key(Key::kW, false);
        hold_key(Key::kA, false);
        hold_key(Key::kD, false);
        hold_key(Key::kSpace, true);
        return;
    }
    hold_key(Key::kSpace, false);
    // Degrees per second, positive to the right.
    const float yaw_rate =
        body != nullptr ? platform::dot(body->angular_velocity(), vehicle.transform().up()) : 0.0f;
    int side = 0;
    const FrontWheels wheels = front_wheels(vehicle);
    const float most_angle = car->tuning().max_steer_angle;
    const bool by_points = !steers_its_wheels(*car) || current_hazard_ != AutopilotFailure::kNone;
    if (!by_points && wheels.wheelbase > 0.1f) {
        // The wheels are turned to the angle that curves the vehicle onto its aim (the arc
        // through it tangent to the heading) and held there: the keys turn them towards full
        // lock and, let go, back straight, so a held key always overshoots.
        const float look = std::max(1.0f, ground_distance(vehicle, aim_));
        const float curvature = 2.0f * std::sin(aim_error * platform::kDegToRad) / look;
        const float wanted =
            std::abs(aim_error) > 90.0f
                ? std::copysign(most_angle, aim_error)
                : std::clamp(std::atan(curvature * wheels.wheelbase) * platform::kRadToDeg,
                             -most_angle, most_angle);
        const float angle = wheels.angle;
        if (angle < wanted - kWheelAngleBand) {
            side = angle < 0.0f && wanted <= 0.0f ? 0 : 1;
        } else if (angle > wanted + kWheelAngleBand) {
            side = angle > 0.0f && wanted >= 0.0f ? 0 : -1;
        }
    } else {
        // Skid steering, which turns only while a key is held, and a failure leg keep to the
        // points themselves at full lock: a two-wheeler on its heading a moment ahead, since it
        // must roll over before it turns back.
        const bool two_wheeler = car->tuning().upright_assist > 0.0f;
        float steer_error = error;
        if (two_wheeler && std::abs(error) <= 90.0f) {
            steer_error -= yaw_rate * kTwoWheelerLead;
        }
        side = steer_error > kSteerDeadZone ? 1 : steer_error < -kSteerDeadZone ? -1 : 0;
    }
    hold_key(Key::kD, side > 0);
    hold_key(Key::kA, side < 0);
    note_steer(side);
    float wanted = current_speed_;
    if (current_hazard_ == AutopilotFailure::kNone) {
        wanted = std::min(wanted,
                          std::max(6.0f, kBayApproach * (final_goal ? distance : bay_distance_)));
    }
    wanted = std::min(wanted, std::max(kCornerSpeed, corner_speed_));
    // Tipping the load off takes the bends without slowing.
    if (by_points && distance < kCornerSeconds * speed / 3.6f + 6.0f &&
        current_hazard_ != AutopilotFailure::kCargo) {
        wanted = std::min(wanted,
                          std::max(kCornerSpeed, current_speed_ * (1.0f - turn_ahead_ / 100.0f)));
    }
    if (std::abs(current_hazard_ == AutopilotFailure::kNone ? aim_error : error) > 45.0f) {
        wanted = std::min(wanted, kSharpTurnSpeed);
    }
    hold_key(Key::kW, speed < wanted);
    hold_key(Key::kS, speed > wanted + (by_points ? 8.0f : kOverSpeed));
    // Held against something (a wall, a fence, a wreck) with the throttle open: back off and
    // try again, as a player would.
    if (std::abs(speed) < kStuckSpeed) {
        if (stuck_since_ < 0.0) {
            stuck_since_ = now();
        } else if (now() - stuck_since_ > kStuckSeconds) {
            reverse_until_ = now() + kBackOffSeconds;
        }
    } else {
        stuck_since_ = -1.0;
    }
}

// The way in is driven at the leg's speed straight for the last point, the vehicle is braked to
// a standstill there, and from then on the steps' keys are held by the clock alone.
void Autopilot::run_manoeuvre(SceneObject& vehicle, float distance, float speed) {
    if (manoeuvre_stage_ == ManoeuvreStage::kDrive && distance < kReachLand) {
        manoeuvre_stage_ = ManoeuvreStage::kStop;
    }
    if (manoeuvre_stage_ == ManoeuvreStage::kDrive) {
        const float error = heading_error(vehicle, current_goal_);
        const int side = error > kSteerDeadZone ? 1 : error < -kSteerDeadZone ? -1 : 0;
        hold_key(Key::kD, side > 0);
        hold_key(Key::kA, side < 0);
        hold_key(Key::kW, speed < current_speed_);
        hold_key(Key::kS, speed > current_speed_ + 8.0f);
        return;
    }
    if (manoeuvre_stage_ == ManoeuvreStage::kStop) {
        hold_key(Key::kW, false);
        hold_key(Key::kS, false);
        hold_key(Key::kA, false);
        hold_key(Key::kD, false);
        hold_key(Key::kSpace, true);
        if (std::abs(speed) < kStoppedSpeed) {
            manoeuvre_stage_ = ManoeuvreStage::kSteps;
            manoeuvre_since_ = now();
            say(level_label() + ": stopped for the manoeuvre at " + seconds_text(level_seconds()) +
                " s");
        }
        return;
    }
    hold_key(Key::kSpace, false);
    double into = now() - manoeuvre_since_;
    const AutopilotHazard::Step* step = &current_manoeuvre_.back();
    for (const AutopilotHazard::Step& next : current_manoeuvre_) {
        if (into < next.seconds) {
            step = &next;
            break;
        }
        into -= next.seconds;
    }
    hold_key(Key::kW, step->throttle);
    hold_key(Key::kS, step->brake);
    hold_key(Key::kA, step->left);
    hold_key(Key::kD, step->right);
}

void Autopilot::sail(SceneObject& ship, SceneObject& controls, Vec3 goal, bool final_goal) {
    const float distance = ground_distance(ship, goal);
    const float error = heading_error(ship, goal);
    if (final_goal && distance < 1.5f) {
        deflect(controls, 0.0f, 0.0f);
        return;
    }
    float ahead = std::clamp(current_speed_, 0.0f, 1.0f);
    if (final_goal) {
        ahead = std::min(ahead, std::max(0.25f, distance / 10.0f));
    }
    if (std::abs(error) > 60.0f) {
        ahead = std::min(ahead, 0.3f);
    }
    deflect(controls, std::abs(error) < kSteerDeadZone ? 0.0f : error / 30.0f, ahead);
}

void Autopilot::fly(SceneObject& body, SceneObject& panel, Vec3 goal, bool final_goal) {
    const float distance = ground_distance(body, goal);
    const float error = heading_error(body, goal);
    const float height = body.transform().position().y;
    const auto* rigidbody = body.get_component<platform::Rigidbody>();
    const Vec3 velocity = rigidbody != nullptr ? rigidbody->velocity() : Vec3{};
    const float ground_speed = std::hypot(velocity.x, velocity.z);
    // With the stick let go only the body's drag (per second) slows it: it coasts about
    // speed / drag metres.
    const float drag = rigidbody != nullptr ? std::max(rigidbody->drag, 0.1f) : 0.5f;
    const float coast = ground_speed / drag;
    const bool crash = current_hazard_ == AutopilotFailure::kCrash;
    // A landing starts only over the spot and nearly still, since the helicopter carries its
    // speed a long way; a crash anywhere near the spot.
    descending_ = descending_ ||
                  (final_goal && (crash ? distance < 10.0f + coast
                                        : distance < kLandWithin && ground_speed < kLandSpeed));
    const bool airborne = height > start_height_ + 1.0;
    // Yawed on the heading it will have a moment ahead (degrees per second, positive to the
    // right): the yaw carries on well after the buttons and the stick are let go.
    const float yaw_rate = rigidbody != nullptr
                               ? platform::dot(rigidbody->angular_velocity(), body.transform().up())
                               : 0.0f;
    const float heading = error - yaw_rate * kHelicopterYawLead;
    // Turning on the spot starts 20 degrees off and goes on to within 8, so that a heading
    // near the limit does not switch between flying ahead and turning every frame.
    turning_ = std::abs(heading) > (turning_ ? 8.0f : 20.0f);
    const bool turning = turning_;
    const float sideways =
        std::abs(heading) < kSteerDeadZone ? 0.0f : (heading > 0.0f ? 1.0f : -1.0f);
    // Near the landing spot the stick only pushes while the helicopter is slower than a pace
    // that it can coast to a stop from.
    bool ahead = airborne && !turning;
    if (final_goal && !crash) {
        ahead = ahead && coast + kLandWithin * 0.5f < distance;
    }
    if (descending_) {
        hold_button(panel, "SpeedUpPressed", false);
        hold_button(panel, "SpeedDownPressed", true);
        hold_button(panel, "TrunedLeftButtonPressed", false);
        hold_button(panel, "TrunedRightButtonPressed", false);
        deflect(panel, 0.0f, 0.0f);
        return;
    }
    float cruise = static_cast<float>(start_height_) + current_altitude_;
    const auto* model = body.get_component<HelicopterController>();
    // Above its ceiling the helicopter gets no lift from the buttons or from flying ahead.
    if (model != nullptr) {
        const float ceiling = height - body.transform().local_position().y + model->maxHeight;
        cruise = std::min(cruise, ceiling - std::min(kBelowCeiling, 0.25f * model->maxHeight));
    }
    cruise_reached_ = cruise_reached_ || height >= cruise - 1.0f;
    if (cruise_reached_ && ground_speed > 5.0f) {
        const float off = std::abs(height - cruise);
        handling_.cruise_seconds += frame_seconds_;
        handling_.altitude_error_sum += off * frame_seconds_;
        handling_.altitude_error_max = std::max(handling_.altitude_error_max, off);
    }
    // The height is held through the climb rate (m/s), and that through the vertical push
    // wanted (m/s²), so that the lift does not overshoot.
    const float climb =
        std::clamp((cruise - height) * kCruiseClimbGain, -kCruiseClimbMost, kCruiseClimbMost);
    const float push = (climb - velocity.y) * kCruisePushGain;
    const float stick = model != nullptr ? model->hMove.y : 0.0f;
    if (!airborne) {
        hold_button(panel, "SpeedDownPressed", false);
        hold_button(panel, "SpeedUpPressed", true);
    } else {
        // In the air the hover carries the weight while no lift button is held and pushing
        // ahead lifts by twice the weight, so the stick, pushed at least half the time to keep
        // the thrust up, is the lift, and the down button takes the hover away.
        // Off the stick, the up button lifts only while its lift beats the hover it replaces.
        const float lift =
            model != nullptr ? model->EngineForce() *
                                   (1.0f - std::clamp(height / model->EffectiveHeight, 0.0f, 1.0f))
                             : 0.0f;
        hold_button(panel, "SpeedUpPressed",
                    !ahead && push > kCruiseStickPush && lift > kGravity * kLiftMargin);
        hold_button(panel, "SpeedDownPressed", push < 0.0f);
    }
    if (ahead) {
        ahead = stick < kCruiseStick || push > kCruiseStickPush;
    }
    // The turn buttons yaw hard only while the forward stick is off; the stick's sideways
    // deflection banks the turn in flight.
    hold_button(panel, "TrunedRightButtonPressed", airborne && turning && heading > 0.0f);
    hold_button(panel, "TrunedLeftButtonPressed", airborne && turning && heading < 0.0f);
    deflect(panel, airborne ? sideways : 0.0f, ahead ? 1.0f : 0.0f);
}
