// Tiny controls and a probe, registered for the runner's test scenes. Every one of them says
// what happened to it in the log, so a script can expect it.

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/core/component_registry.h"
#include "platform/core/controls.h"
#include "platform/core/engine.h"
#include "platform/services/services.h"

namespace platform {
namespace {

// Gives test scenes controls that hold just enough state to be driven by a script, and a probe
// whose operations a script calls by name. Button, stick and probe write to the engine log, where
// a later expectation can look for the line; slider and toggle store a value and raise an event on
// a change, and the label hands back its text. The registrations at the end tie these types, their
// fields and the probe's operations to the strings used for them elsewhere. Numbers in log lines
// go through one formatter, so scripts can match them as exact text.
std::string number(float value) {
    return format_stored_value(value);
}

class TestButton : public Component, public PointerControl {
public:
    bool interactable = true;
    Event click;

    bool accepts_pointer() const override { return interactable; }
    // A press arms the button and logs; the click event waits for pointer_up.
    void pointer_down() override {
        pressed_ = true;
        engine().log().write(object().name() + " down");
    }
    void pointer_up(bool inside) override {
        // The press is read before it is cleared, and cleared before the event goes out, so a
        // second release with no new press cannot click. Releasing outside still logs "up" but
        // raises no event.
        const bool clicked = pressed_ && inside;
        pressed_ = false;
        engine().log().write(object().name() + " up");
        if (clicked) {
            click.invoke();
        }
    }

private:
    bool pressed_ = false;
};

class TestSlider : public Component, public ValueControl {
public:
    float min_value = 0.0f;
    float max_value = 1.0f;
    float value = 0.0f;
    Event changed;

    void drag_to(float to) override {
        // std::clamp needs min_value to be no greater than max_value. With the default range,
        // drag_to(1.5) stores 1 and raises the event; a following drag_to(2) also clamps to 1,
        // equals the stored value and stays silent.
        const float clamped = std::clamp(to, min_value, max_value);
        if (clamped != value) {
            value = clamped;
            changed.invoke(value);
        }
    }
    float current_value() const override { return value; }
};

class TestToggle : public Component, public ToggleControl {
public:
    bool on = false;
    Event changed;

    void switch_to(bool to) override {
        if (to != on) {
            // The new state is stored before the event, so a handler that asks is_on() sees it.
            // Switching to the present state raises nothing.
            on = to;
            changed.invoke(on);
        }
    }
    bool is_on() const override { return on; }
};

class TestStick : public Component, public StickControl {
public:
    void deflect(float horizontal, float vertical) override {
        engine().log().write("stick " + number(horizontal) + " " + number(vertical));
    }
};

class TestLabel : public Component, public TextDisplay {
public:
    std::string text;

    void set_text(std::string to) { text = std::move(to); }
    std::string displayed_text() const override { return text; }
};

// Logs in each of its operations and, from its frame hook, on keys.
class TestProbe : public Component {
public:
    void on_create() override { engine().log().write("probe awake in " + object().scene().name()); }
    void on_first_frame() override { engine().log().write("probe first frame"); }
    void on_frame() override {
        const Input& input = engine().input();
        // These four tests are independent, so a frame in which a key reports both down and up
        // logs both lines, down first.
        if (input.key_down(Key::kEscape)) {
            engine().log().write("escape pressed");
        }
        if (input.key_up(Key::kEscape)) {
            engine().log().write("escape released");
        }
        if (input.key_down(Key::kW)) {
            engine().log().write("W down");
        }
        if (input.key_up(Key::kW)) {
            engine().log().write("W up");
        }
    }

    void say(const std::string& text) { engine().log().write(text); }
    void count_up() {
        KeyValueStore& store = engine().store();
        // The count lives in the engine's store and not in the probe. The log line reads it back
        // after the write, so a stored 4 gives "count 5".
        store.set_int("probe.count", store.get_int("probe.count") + 1);
        engine().log().write("count " + std::to_string(store.get_int("probe.count")));
    }
    void skip(int frames) { engine().log().write("skip " + std::to_string(frames)); }
    void report_value(float value) { engine().log().write("value " + number(value)); }
    void report_flag(bool flag) { engine().log().write(flag ? "flag on" : "flag off"); }
    void slow_down(float scale) { engine().time().set_time_scale(scale); }
    // The target must point at an object, as it is used without a test for null.
    void hide(SceneObject* target) {
        target->set_active(false);
        engine().log().write("hid " + target->path());
    }
    void report_place_of(SceneObject* target) {
        const Vec3 p = target->transform().position();
        const float yaw = target->transform().euler_angles().y;
        // Yaw is rounded to whole degrees because angles come back with float error: 89.9999 is
        // logged as 90. The coordinates are not rounded here.
        engine().log().write(target->name() + " at " + number(p.x) + " " + number(p.y) + " " +
                             number(p.z) + " yaw " + number(std::round(yaw)));
    }
    void report_time() {
        engine().log().write("frame " + std::to_string(engine().time().frame_count()));
    }
    void fail() { throw std::runtime_error("the probe was told to fail"); }
    void quit() { Device::of(engine()).request_quit(); }
};

const auto button_registration = register_component<TestButton>("TestButton")
                                     .field("interactable", &TestButton::interactable)
                                     .field("click", &TestButton::click);
// Field names are the registered strings, which can differ from the members: "min" stands for
// min_value.
const auto slider_registration = register_component<TestSlider>("TestSlider")
                                     .field("min", &TestSlider::min_value)
                                     .field("max", &TestSlider::max_value)
                                     .field("value", &TestSlider::value)
                                     .field("changed", &TestSlider::changed);
const auto toggle_registration = register_component<TestToggle>("TestToggle")
                                     .field("on", &TestToggle::on)
                                     .field("changed", &TestToggle::changed);
const auto stick_registration = register_component<TestStick>("TestStick");
const auto label_registration = register_component<TestLabel>("TestLabel")
                                    .field("text", &TestLabel::text)
                                    .operation("set_text", &TestLabel::set_text);
// The order of the operations shows: the error for an unknown operation lists them as registered
// here, and a script test compares that whole message. Adding, renaming or moving one changes the
// expected text there.
const auto probe_registration = register_component<TestProbe>("TestProbe")
                                    .operation("say", &TestProbe::say)
                                    .operation("count_up", &TestProbe::count_up)
                                    .operation("skip", &TestProbe::skip)
                                    .operation("report_value", &TestProbe::report_value)
                                    .operation("report_flag", &TestProbe::report_flag)
                                    .operation("slow_down", &TestProbe::slow_down)
                                    .operation("hide", &TestProbe::hide)
                                    .operation("report_place_of", &TestProbe::report_place_of)
                                    .operation("report_time", &TestProbe::report_time)
                                    .operation("fail", &TestProbe::fail)
                                    .operation("quit", &TestProbe::quit);

}  // namespace
}  // namespace platform
