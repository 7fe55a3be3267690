/*
 * Feeds hand-built SDL events to a DesktopInput and checks what the engine then reads as keys,
 * actions and analog axes. An event goes in through handle, and a frame then runs the sink's
 * update and the engine's sample, so most checks come after a frame. The pointer and wheel tests
 * run no frame and look at the observer and the scroll view directly. Each GameRun is one session
 * with its own engine, while the Disk beneath it keeps stored bindings. Two runs on one Disk
 * therefore stand for a restart.
 */
#include "platform/desktop/input/desktop_input.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/key_value_store.h"
#include "platform/core/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"

namespace platform {
namespace {

// A store backend that outlives the stores opened on it: one "restart" later the values are
// still there.
class Disk {
public:
    // Holds only a reference, so the Disk must outlive every store opened on it. The tests declare
    // the Disk before their runs for that reason.
    class Backend : public StoreBackend {
    public:
        explicit Backend(Disk& disk) : disk_(disk) {}
        std::vector<StoredEntry> load_all() override {
            std::vector<StoredEntry> out;
            for (const auto& [k, v] : disk_.values_) {
                out.push_back({k, v});
            }
            return out;
        }
        Status put(const StoredEntry& e) override {
            // A second put on the same key replaces the earlier value.
            disk_.values_[e.key] = e.value;
            return {};
        }
        Status erase(std::string_view key) override {
            // The map compares std::string keys only, so the view is copied into one. Erasing an
            // absent key changes nothing and still returns the default Status.
            disk_.values_.erase(std::string(key));
            return {};
        }

    private:
        Disk& disk_;
    };
    // Each call wraps a new backend around the same map, so a later store loads what an earlier
    // one wrote.
    std::unique_ptr<KeyValueStore> open() {
        return std::make_unique<KeyValueStore>(std::make_unique<Backend>(*this));
    }
    // Writes past any store, so a test can plant a value before a run loads it.
    void put(const std::string& key, const std::string& value) { values_[key] = value; }

private:
    std::map<std::string, StoredValue> values_;
};

// One run of the game: an engine on the disk's store and the input sink.
struct GameRun {
    // The recorder attaches and the store is set before the DesktopInput is built. Its constructor
    // already reads the stored bindings and logs bad ones, so building it earlier would miss both.
    explicit GameRun(Disk& disk) : recorder(engine.log()) {
        engine.set_store(disk.open());
        input = std::make_unique<DesktopInput>(engine);
    }
    void key(SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        input->handle(e);
    }
    void axis(SDL_GameControllerAxis a, int value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        // Axis and button events carry the same id, so they count as one pad.
        e.caxis.which = 7;
        e.caxis.axis = static_cast<Uint8>(a);
        // SDL axis values are 16-bit, so a raw value must lie in -32768 to 32767.
        e.caxis.value = static_cast<Sint16>(value);
        input->handle(e);
    }
    void button(SDL_GameControllerButton b, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.which = 7;
        e.cbutton.button = static_cast<Uint8>(b);
        input->handle(e);
    }
    // The sink's update and the engine's sampling, as the window's loop runs them.
    void frame() {
        // Update comes first, so that what the sink hands to the engine is sampled in the same
        // frame.
        input->update();
        engine.input().sample();
    }

    // Members are built in this order and destroyed in reverse: the recorder needs the engine's
    // log, and the input goes away while its engine still exists.
    Engine engine;
    LogRecorder recorder;
    std::unique_ptr<DesktopInput> input;
};

struct AxisCase {
    const char* name;
    SDL_GameControllerAxis axis;
    int raw;
    VehicleAction action;
    // The action's own strength, from 0 to 1 with no sign: a stick fully left gives 1 for
    // kSteerLeft, though the analog value below is -1.
    float expected;
    // The engine's analog axis the control sets, and its value.
    Axis engine_axis;
    float analog;
};

// The raw values fit a dead zone of 0.2 for the stick and 0.1 for the triggers. For example, 19700
// / 32767 is about 0.601, and (0.601 - 0.2) / 0.8 gives 0.5; 15073 / 32767 is 0.46, and (0.46 -
// 0.1) / 0.9 gives 0.4.
const AxisCase kAxisCases[] = {
    {"stick_inside_dead_zone", SDL_CONTROLLER_AXIS_LEFTX, 6000, VehicleAction::kSteerRight, 0.0f,
     Axis::kSteer, 0.0f},
    {"stick_inside_dead_zone_left", SDL_CONTROLLER_AXIS_LEFTX, -6000, VehicleAction::kSteerLeft,
     0.0f, Axis::kSteer, 0.0f},
    {"stick_full_right", SDL_CONTROLLER_AXIS_LEFTX, 32767, VehicleAction::kSteerRight, 1.0f,
     Axis::kSteer, 1.0f},
    {"stick_full_left", SDL_CONTROLLER_AXIS_LEFTX, -32768, VehicleAction::kSteerLeft, 1.0f,
     Axis::kSteer, -1.0f},
    {"stick_right_is_not_left", SDL_CONTROLLER_AXIS_LEFTX, 32767, VehicleAction::kSteerLeft, 0.0f,
     Axis::kSteer, 1.0f},
    {"stick_past_dead_zone_is_stretched", SDL_CONTROLLER_AXIS_LEFTX, 19700,
     VehicleAction::kSteerRight, 0.5f, Axis::kSteer, 0.5f},
    {"stick_a_little_left", SDL_CONTROLLER_AXIS_LEFTX, -13100, VehicleAction::kSteerLeft, 0.25f,
     Axis::kSteer, -0.25f},
    {"trigger_inside_dead_zone", SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 3000, VehicleAction::kThrottle,
     0.0f, Axis::kThrottle, 0.0f},
    {"trigger_full", SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, VehicleAction::kThrottle, 1.0f,
     Axis::kThrottle, 1.0f},
    {"trigger_part_way", SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 15073, VehicleAction::kThrottle, 0.4f,
     Axis::kThrottle, 0.4f},
    {"left_trigger_full", SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, VehicleAction::kReverse, 1.0f,
     Axis::kBrake, 1.0f},
};

TEST(DesktopInput, GamepadAxesThroughTheirDeadZones) {
    Disk disk;
    for (const AxisCase& c : kAxisCases) {
        // A new run for each case, so no axis stays pushed from the case before.
        GameRun run(disk);
        run.axis(c.axis, c.raw);
        // Read before any frame: handle alone must already have updated the value.
        EXPECT_NEAR(run.input->value(c.action), c.expected, 5e-3f) << c.name;
        run.frame();
        // The key an action drives is on or off, so it must read as held exactly when the strength
        // reaches kPressedAt.
        EXPECT_EQ(run.engine.input().key(action_drives(c.action)), c.expected >= kPressedAt)
            << c.name;
        EXPECT_NEAR(run.engine.input().axis(c.engine_axis), c.analog, 5e-3f) << c.name;
    }
}

TEST(DesktopInput, KeysLeaveTheAnalogAxesAtRestAndTheStickBackAtRestClearsThem) {
    Disk disk;
    GameRun run(disk);
    run.key(SDL_SCANCODE_W, true);
    run.key(SDL_SCANCODE_D, true);
    run.frame();
    EXPECT_TRUE(run.engine.input().key(Key::kUp));
    EXPECT_EQ(run.engine.input().axis(Axis::kThrottle), 0.0f) << "a key is not an analog control";
    EXPECT_EQ(run.engine.input().axis(Axis::kSteer), 0.0f);

    // W and D are still down here, so the axis must follow the stick alone. -20000 is about -0.61
    // of full travel, which stretches to about -0.51.
    run.axis(SDL_CONTROLLER_AXIS_LEFTX, -20000);
    run.frame();
    EXPECT_LT(run.engine.input().axis(Axis::kSteer), -0.4f);
    run.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    run.frame();
    EXPECT_EQ(run.engine.input().axis(Axis::kSteer), 0.0f);
}

TEST(DesktopInput, DeadZoneMapping) {
    // A value exactly on the edge still counts as inside the zone.
    EXPECT_EQ(apply_dead_zone(0.2f, 0.2f), 0.0f);
    EXPECT_EQ(apply_dead_zone(-0.19f, 0.2f), 0.0f);
    EXPECT_FLOAT_EQ(apply_dead_zone(1.0f, 0.2f), 1.0f);
    // Input beyond full travel is clamped to 1 and keeps its sign.
    EXPECT_FLOAT_EQ(apply_dead_zone(-1.5f, 0.2f), -1.0f);
    // The rest of the travel is stretched over the whole range: (0.6 - 0.2) / (1 - 0.2) = 0.5.
    EXPECT_FLOAT_EQ(apply_dead_zone(0.6f, 0.2f), 0.5f);
    // The negative end is one step longer than the positive one; dividing by 32767 without a clamp
    // would go slightly past -1.
    EXPECT_FLOAT_EQ(axis_unit(-32768), -1.0f);
}

TEST(DesktopInput, RemappedKeyDrivesTheActionAfterARestart) {
    Disk disk;
    {
        // The inner scope ends the first run before the second starts, so the binding can only
        // come from the Disk.
        GameRun first(disk);
        first.input->remap(VehicleAction::kThrottle, {Key::kI});
    }
    GameRun second(disk);
    // Remapping replaces the whole key list instead of adding to the defaults.
    EXPECT_EQ(second.input->bindings().keys(VehicleAction::kThrottle), std::vector<Key>{Key::kI});
    second.key(SDL_SCANCODE_I, true);
    second.frame();
    EXPECT_TRUE(second.engine.input().key(Key::kUp));
    second.key(SDL_SCANCODE_I, false);
    second.frame();
    EXPECT_FALSE(second.engine.input().key(Key::kUp));
    // W no longer drives the throttle; it reaches the engine as a plain key.
    second.key(SDL_SCANCODE_W, true);
    second.frame();
    EXPECT_FALSE(second.engine.input().key(Key::kUp));
    EXPECT_TRUE(second.engine.input().key(Key::kW));
}

TEST(DesktopInput, BadStoredRemappingIsLoggedAndTheDefaultsKept) {
    Disk disk;
    // One name here is a key and the other is not. It is planted before the run because bindings
    // are read while the run is built.
    disk.put("input.keys.Camera", "C Hyperspace");
    GameRun run(disk);
    EXPECT_TRUE(run.recorder.contains(
        "input: input.keys.Camera = \"C Hyperspace\" names no key \"Hyperspace\"; keeping the "
        "default keys of Camera"));
    EXPECT_EQ(run.input->bindings().keys(VehicleAction::kCamera), std::vector<Key>{Key::kC});
}

struct EngineActionCase {
    const char* name;
    // Takes true to press and false to let go, so one loop can drive keys, buttons and sticks
    // alike.
    std::function<void(GameRun&, bool)> press;
    Action action;
};

TEST(DesktopInput, KeysAndGamepadControlsHoldTheEnginesActions) {
    const auto key = [](SDL_Scancode code) {
        // The code is captured by value, because the returned closure outlives this call's
        // parameter.
        return [code](GameRun& r, bool down) { r.key(code, down); };
    };
    const auto pad = [](SDL_GameControllerButton b) {
        return [b](GameRun& r, bool down) { r.button(b, down); };
    };
    const auto stick = [](SDL_GameControllerAxis a, int raw) {
        // A stick has no release event, so letting go means sending the rest position, 0.
        return [a, raw](GameRun& r, bool down) { r.axis(a, down ? raw : 0); };
    };
    const EngineActionCase cases[] = {
        {"escape", key(SDL_SCANCODE_ESCAPE), Action::kBack},
        {"pad_b", pad(SDL_CONTROLLER_BUTTON_B), Action::kBack},
        {"pad_start", pad(SDL_CONTROLLER_BUTTON_START), Action::kBack},
        {"enter", key(SDL_SCANCODE_RETURN), Action::kConfirm},
        {"pad_a", pad(SDL_CONTROLLER_BUTTON_A), Action::kConfirm},
        {"arrow_up", key(SDL_SCANCODE_UP), Action::kFocusUp},
        {"dpad_up", pad(SDL_CONTROLLER_BUTTON_DPAD_UP), Action::kFocusUp},
        {"dpad_down", pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN), Action::kFocusDown},
        {"dpad_left", pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT), Action::kFocusLeft},
        {"dpad_right", pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), Action::kFocusRight},
        {"stick_up", stick(SDL_CONTROLLER_AXIS_LEFTY, -30000), Action::kFocusUp},
        {"stick_down", stick(SDL_CONTROLLER_AXIS_LEFTY, 30000), Action::kFocusDown},
        {"stick_left", stick(SDL_CONTROLLER_AXIS_LEFTX, -30000), Action::kFocusLeft},
    };
    Disk disk;
    for (const EngineActionCase& c : cases) {
        GameRun run(disk);
        // Three frames follow one press: the first reports the down edge, the second reads held
        // without a new edge, and the third reports the up edge.
        c.press(run, true);
        run.frame();
        EXPECT_TRUE(run.engine.input().action_down(c.action)) << c.name;
        run.frame();
        EXPECT_TRUE(run.engine.input().action(c.action)) << c.name;
        EXPECT_FALSE(run.engine.input().action_down(c.action)) << c.name << ": held, not again";
        c.press(run, false);
        run.frame();
        EXPECT_TRUE(run.engine.input().action_up(c.action)) << c.name;
    }
}

// A quick tap, pressed and let go between two frames (a key or a button at a low frame rate,
// or a synthetic press), is read as pressed for one frame, then released.
TEST(DesktopInput, ATapBetweenTwoFramesPressesForOneFrame) {
    const EngineActionCase actions[] = {
        {"escape", [](GameRun& r, bool down) { r.key(SDL_SCANCODE_ESCAPE, down); }, Action::kBack},
        {"pad_b", [](GameRun& r, bool down) { r.button(SDL_CONTROLLER_BUTTON_B, down); },
         Action::kBack},
    };
    Disk disk;
    for (const EngineActionCase& c : actions) {
        GameRun run(disk);
        c.press(run, true);
        // Both events arrive before the frame, so the final state alone would show nothing; the
        // press has to be remembered until it has been sampled once.
        c.press(run, false);
        run.frame();
        EXPECT_TRUE(run.engine.input().action_down(c.action)) << c.name;
        run.frame();
        EXPECT_FALSE(run.engine.input().action(c.action)) << c.name;
    }
    // The same rule for a key that goes through a vehicle binding, with the release seen as an
    // edge in the second frame.
    GameRun run(disk);
    run.key(SDL_SCANCODE_W, true);
    run.key(SDL_SCANCODE_W, false);
    run.frame();
    EXPECT_TRUE(run.engine.input().key_down(Key::kUp)) << "W";
    run.frame();
    EXPECT_TRUE(run.engine.input().key_up(Key::kUp)) << "W";
}

TEST(DesktopInput, AStickInsideItsDeadZoneMovesNoFocus) {
    Disk disk;
    GameRun run(disk);
    // -6000 is about 0.18 of full travel, just short of the 0.2 at which the stick starts to
    // count.
    run.axis(SDL_CONTROLLER_AXIS_LEFTY, -6000);
    run.frame();
    EXPECT_FALSE(run.engine.input().action(Action::kFocusUp));
}

TEST(DesktopInput, RemappedKeysOfAnEngineActionHoldAfterARestart) {
    Disk disk;
    {
        GameRun first(disk);
        first.input->remap(Action::kConfirm, {Key::kY});
    }
    GameRun second(disk);
    EXPECT_EQ(second.engine.input().action_keys(Action::kConfirm), std::vector<Key>{Key::kY});
    second.key(SDL_SCANCODE_RETURN, true);
    second.frame();
    EXPECT_FALSE(second.engine.input().action(Action::kConfirm));
    // Return is still held, so a down edge here also shows that it was not holding the action.
    second.key(SDL_SCANCODE_Y, true);
    second.frame();
    EXPECT_TRUE(second.engine.input().action_down(Action::kConfirm));
}

// The key pressed and the key the engine reads often differ: the space bar drives kDown, while
// left shift drives kSpace.
TEST(DesktopInput, DefaultKeysDriveTheKeysTheVehiclesRead) {
    const struct {
        SDL_Scancode code;
        Key drives;
    } cases[] = {
        {SDL_SCANCODE_W, Key::kUp},         {SDL_SCANCODE_UP, Key::kUp},
        {SDL_SCANCODE_S, Key::kDown},       {SDL_SCANCODE_A, Key::kLeft},
        {SDL_SCANCODE_D, Key::kRight},      {SDL_SCANCODE_SPACE, Key::kDown},
        {SDL_SCANCODE_LSHIFT, Key::kSpace}, {SDL_SCANCODE_R, Key::kR},
        {SDL_SCANCODE_C, Key::kC},          {SDL_SCANCODE_RETURN, Key::kEnter},
    };
    Disk disk;
    for (const auto& c : cases) {
        GameRun run(disk);
        run.key(c.code, true);
        run.frame();
        EXPECT_TRUE(run.engine.input().key(c.drives)) << SDL_GetScancodeName(c.code);
    }
}

TEST(DesktopInput, TellsOfPressesReleasesAndTheMovesOfAHeldPointerAtTheirScreenPoints) {
    Disk disk;
    GameRun run(disk);
    // The size turns both kinds of event into screen points. Mouse y 30 becomes 100 - 30 = 70, and
    // a finger at (0.5, 0.25) becomes (100, 75).
    run.input->set_window_size(200, 100);
    std::vector<std::string> seen;
    run.input->set_pointer_observer([&seen](PointerPhase phase, int pointer, Vec2 at) {
        seen.push_back(std::string(pointer_phase_name(phase)) + " " + std::to_string(pointer) +
                       " " + std::to_string(static_cast<int>(at.x)) + " " +
                       std::to_string(static_cast<int>(at.y)));
    });
    const auto mouse = [&run](Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, so only the member that belongs to the type may be filled.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        run.input->handle(e);
    };
    const auto finger = [&run](Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        // Finger 3 is reported as pointer 4, while the mouse is pointer 0.
        e.tfinger.fingerId = 3;
        e.tfinger.x = x;
        e.tfinger.y = y;
        run.input->handle(e);
    };
    // Nothing is held yet, so this move must not be reported; the same goes for the finger's first
    // move and for both moves after the releases.
    mouse(SDL_MOUSEMOTION, 10, 10);
    mouse(SDL_MOUSEBUTTONDOWN, 20, 30);
    mouse(SDL_MOUSEMOTION, 25, 30);
    finger(SDL_FINGERMOTION, 0.5f, 0.5f);
    finger(SDL_FINGERDOWN, 0.5f, 0.25f);
    finger(SDL_FINGERMOTION, 0.75f, 0.25f);
    // The mouse lets go while the finger is still down, so each pointer's held state has to be
    // kept apart.
    mouse(SDL_MOUSEBUTTONUP, 25, 30);
    finger(SDL_FINGERUP, 0.75f, 0.25f);
    mouse(SDL_MOUSEMOTION, 40, 40);
    finger(SDL_FINGERMOTION, 0.5f, 0.5f);
    EXPECT_EQ(seen, (std::vector<std::string>{"down 0 20 70", "move 0 25 70", "down 4 100 75",
                                              "move 4 150 75", "up 0 25 70", "up 4 150 75"}))
        << "y grows upwards; moves count only while held";
}

TEST(DesktopInput, TwoDevicesOnOneActionReleaseOnlyWhenBothLetGo) {
    Disk disk;
    GameRun run(disk);
    run.key(SDL_SCANCODE_W, true);
    run.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    run.frame();
    // The trigger is still fully pulled, so the action must stay held although one of its sources
    // is gone.
    run.key(SDL_SCANCODE_W, false);
    run.frame();
    EXPECT_TRUE(run.engine.input().key(Key::kUp));
    run.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    run.frame();
    EXPECT_FALSE(run.engine.input().key(Key::kUp));
}

TEST(DesktopInput, TheMouseWheelScrollsTheRowUnderTheMouse) {
    Disk disk;
    GameRun run(disk);
    // The window has the canvas's reference size, so window pixels and canvas units match.
    run.input->set_window_size(960, 640);
    // A row 960 wide over content twice as wide, in the lower half of the window.
    SceneObject& canvas_object = run.engine.create_object("Canvas");
    canvas_object.add_component<Canvas>().set_reference_resolution({960.0f, 640.0f});
    canvas_object.add_component<RectTransform>();
    SceneObject& row = run.engine.create_object("Row", &canvas_object);
    // Anchors and pivot sit at the parent's lower left corner, so the rect covers the given size
    // from there, and the row fills heights 0 to 320.
    const auto place = [](SceneObject& object, Vec2 size) -> RectTransform& {
        auto& rect = object.add_component<RectTransform>();
        rect.set_anchor_min({0.0f, 0.0f});
        rect.set_anchor_max({0.0f, 0.0f});
        rect.set_pivot({0.0f, 0.0f});
        rect.set_size_delta(size);
        return rect;
    };
    place(row, {960.0f, 320.0f});
    row.add_component<Image>();
    auto& view = row.add_component<ScrollView>();
    SceneObject& content = run.engine.create_object("Content", &row);
    view.set_content(&place(content, {1920.0f, 320.0f}));

    const auto wheel = [&](int x, int y, float up, Uint32 direction) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.mouseX = x;
        e.wheel.mouseY = y;
        // Fills both the fractional and the whole wheel amount, as SDL events carry both.
        e.wheel.preciseY = up;
        e.wheel.y = static_cast<Sint32>(up);
        e.wheel.direction = direction;
        EXPECT_TRUE(run.input->handle(e));
    };
    // Window y grows downwards: 500 is in the lower half, over the row.
    wheel(100, 500, -2.0f, SDL_MOUSEWHEEL_NORMAL);
    // The content is 1920 wide in a 960 view, leaving 960 to scroll; two notches move two steps of
    // that, as a fraction from 0 to 1.
    EXPECT_FLOAT_EQ(view.horizontal_normalized_position(), 2.0f * ScrollView::kWheelStep / 960.0f);
    // A flipped direction reverses the sign, so the same amount scrolls back to the start.
    wheel(100, 500, -2.0f, SDL_MOUSEWHEEL_FLIPPED);
    EXPECT_FLOAT_EQ(view.horizontal_normalized_position(), 0.0f);
    // Window y 100 is 540 up from the bottom, above the row's 320. The amount is one that would
    // scroll away from 0 if it reached the row.
    wheel(100, 100, -2.0f, SDL_MOUSEWHEEL_NORMAL);
    EXPECT_FLOAT_EQ(view.horizontal_normalized_position(), 0.0f) << "the mouse is above the row";
}

}  // namespace
}  // namespace platform
