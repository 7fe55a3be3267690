// UI components in a scene file: they load with their fields, their bindings fire through the
// control interfaces as a script's commands fire them, and bad values are refused by name.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/scene_file.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "tests/support/status.h"

namespace platform {
namespace {

// Writes what its bound operations receive to the log.
class UiProbe : public Component {
public:
    void clicked(const std::string& what) { engine().log().write("clicked " + what); }
    // std::to_string writes six decimals, so 0.75 is logged as "float 0.750000", the text the
    // tests compare with.
    void heard_float(float v) { engine().log().write("float " + std::to_string(v)); }
    void heard_bool(bool v) { engine().log().write(v ? "bool on" : "bool off"); }
    void heard_int(int v) { engine().log().write("int " + std::to_string(v)); }
};

// Runs as a namespace-scope initialiser, ahead of the tests, so that scene files can name the type
// and its operations when they load. The strings are the names bindings look up and must match the
// files.
const auto registration = register_component<UiProbe>("UiProbe")
                              .operation("clicked", &UiProbe::clicked)
                              .operation("heard_float", &UiProbe::heard_float)
                              .operation("heard_bool", &UiProbe::heard_bool)
                              .operation("heard_int", &UiProbe::heard_int);

const std::filesystem::path kScenes = std::filesystem::path(ARMY_TEST_DATA_DIR) / "scenes";

// Returns a reference, so a missing object or component has to throw; GoogleTest reports the
// exception as a failure of the running test and the later lines never touch a null pointer.
template <typename T>
T& component_at(Engine& engine, std::string_view path) {
    SceneObject* object = engine.find(path);
    if (object == nullptr || object->get_component<T>() == nullptr) {
        throw std::runtime_error("nothing at " + std::string(path));
    }
    return *object->get_component<T>();
}

class MenuScene : public ::testing::Test {
protected:
    // A constructor cannot use ASSERT macros, so a failed load is recorded and the test body still
    // runs. The log is cleared after loading, which leaves lines() holding just what the test
    // itself causes.
    MenuScene() : log(engine.log()) {
        EXPECT_TRUE(test_support::succeeded(
            load_scene_file(engine, engine.scenes().current(), kScenes / "menu.json")));
        log.clear();
    }

    // Must stay declared before the recorder: members are built in this order and destroyed in
    // reverse, so the engine's log exists for as long as the recorder is attached to it.
    Engine engine;
    LogRecorder log;
};

TEST_F(MenuScene, FieldsComeFromTheFile) {
    auto& image = component_at<Image>(engine, "Canvas/PlayButton");
    EXPECT_EQ(image.fill_amount(), 0.5f);
    EXPECT_EQ(image.sprite(), "ui/play.png");
    EXPECT_EQ(image.color(), (Color{0.2f, 0.6f, 0.2f, 1.0f}));
    EXPECT_EQ(component_at<Canvas>(engine, "Canvas").match_width_or_height(), 0.5f);
    EXPECT_EQ(component_at<RectTransform>(engine, "Canvas/PlayButton").rect(),
              (Rect{{380, 180}, {200, 80}}));
    EXPECT_EQ(component_at<Text>(engine, "Canvas/PlayButton/Label").font_size(), 32);
    EXPECT_EQ(component_at<Slider>(engine, "Canvas/Music").value(), 0.4f);
    // Enabled controls show their state: the slider's fill, the toggle's tick, the caption,
    // and the row scrolled to its end.
    EXPECT_EQ(component_at<RectTransform>(engine, "Canvas/Music/Fill").anchor_max().x, 0.4f);
    EXPECT_TRUE(component_at<Image>(engine, "Canvas/Vibrate/Tick").enabled());
    EXPECT_EQ(component_at<Text>(engine, "Canvas/Quality/Caption").displayed_text(), "Medium");
    // At position 1 the content has been pulled left until its end shows: its left edge is 800
    // units left of 280, at -520.
    EXPECT_EQ(component_at<RectTransform>(engine, "Canvas/Levels/Content").rect().min.x,
              280.0f - 800.0f);
    EXPECT_EQ(component_at<ScrollView>(engine, "Canvas/Levels").horizontal_normalized_position(),
              1.0f);
}

TEST_F(MenuScene, AButtonsBindingFiresThroughPointerControl) {
    // Held as the interface rather than as a Button, so the calls take the same route as code that
    // knows nothing of the concrete type.
    PointerControl& play = component_at<Button>(engine, "Canvas/PlayButton");
    ASSERT_TRUE(play.accepts_pointer());
    play.pointer_down();
    // The press alone fires nothing; the click comes with the release.
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
    play.pointer_up(true);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"clicked play"});
    // The file gave the image a fill of 0.5, so the click has also changed a property of a
    // built-in component, not just called the probe.
    EXPECT_EQ(component_at<Image>(engine, "Canvas/PlayButton").fill_amount(), 1.0f);
}

TEST_F(MenuScene, APointerOnTheCanvasFiresTheSameBindings) {
    auto& canvas = component_at<Canvas>(engine, "Canvas");
    // Pointer positions are in screen pixels. At a factor of 2, {960, 440} becomes {480, 220}, the
    // centre of the play button's rectangle at {380, 180} sized 200 by 80.
    canvas.set_screen_size({1920, 1280});
    // The label in the middle of the play button, at twice the reference resolution.
    canvas.pointer_down(3, {960, 440});
    canvas.pointer_up(3, {960, 440});
    canvas.pointer_down(3, {50, 50});
    // The release is far from the press, yet the brake still hears it: the control that took
    // pointer 3 down also receives its up. Press and release are logged separately here, unlike
    // the play button's single click.
    canvas.pointer_up(3, {1900, 1200});
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"clicked play", "clicked brake down", "clicked brake up"}));
}

TEST_F(MenuScene, ValueBindingsReceiveTheNewValue) {
    ValueControl& music = component_at<Slider>(engine, "Canvas/Music");
    ToggleControl& vibrate = component_at<Toggle>(engine, "Canvas/Vibrate");
    // These three changes notify, and each logs one line in call order. The toggle was on after
    // loading, so switching it off is a real change.
    music.drag_to(0.75f);
    vibrate.switch_to(false);
    component_at<Dropdown>(engine, "Canvas/Quality").set_value(2);
    // Each quiet setter is given a value different from the current one, so the missing log lines
    // show that notification is suppressed and not that nothing changed.
    component_at<Slider>(engine, "Canvas/Music").set_value_without_notify(0.1f);
    component_at<Toggle>(engine, "Canvas/Vibrate").set_without_notify(true);
    component_at<Dropdown>(engine, "Canvas/Quality").set_value_without_notify(0);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"float 0.750000", "bool off", "int 2"}));
    // A quiet change still refreshes what is displayed: the caption loaded as "Medium" and now
    // shows option 0.
    EXPECT_EQ(component_at<Text>(engine, "Canvas/Quality/Caption").displayed_text(), "Low");
}

// The fields are JSON text pasted unchanged into the scene, and the message is a part of the error
// to look for, not the whole of it. In the last row, 99 refers to no object, as the scene's one
// object has id 1.
struct BadValueCase {
    const char* type;
    const char* fields;
    const char* message;
};

TEST(UiSceneErrors, BadValuesAreRefusedByName) {
    const BadValueCase cases[] = {
        {"Image", R"({"fill_amount": 1.5})", "expected a number from 0 to 1, found 1.5"},
        {"Image", R"({"fill_amount": "full"})", "expected a number"},
        {"ScrollView", R"({"horizontal_normalized_position": -0.25})",
         "expected a number from 0 to 1, found -0.25"},
        {"Canvas", R"({"match_width_or_height": 2})", "expected a number from 0 to 1, found 2"},
        {"Button", R"({"interactable": 1})", "expected true or false"},
        {"Slider", R"({"fill_rect": {"ref": 99}})", "99"},
    };
    for (const BadValueCase& c : cases) {
        SCOPED_TRACE(c.fields);
        const std::filesystem::path file =
            std::filesystem::path(::testing::TempDir()) / "bad_ui_scene.json";
        // The stream is a temporary, closed and flushed at the end of this statement, so the file
        // is complete before it is loaded. Every row overwrites the same file.
        std::ofstream(file)
            << R"({"objects": [{"id": 1, "name": "Panel", "components": [{"type": ")" << c.type
            << R"(", "fields": )" << c.fields << "}]}]}";
        Engine engine;
        // If the load wrongly succeeded, error_of would give "(succeeded)", which holds none of
        // the messages, so the checks below fail instead of passing unnoticed.
        const std::string error =
            test_support::error_of(load_scene_file(engine, engine.scenes().current(), file));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_NE(error.find("Panel"), std::string::npos) << error;
        // A refused scene must leave nothing behind, not even the object whose component was at
        // fault.
        EXPECT_EQ(engine.find("Panel"), nullptr);
    }
}

}  // namespace
}  // namespace platform
