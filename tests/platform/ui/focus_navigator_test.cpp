// The focus by keys: where it starts, the moves to the nearest control in each direction (those
// in line first), the controls it leaves out, a dialog over the screen and back, presses by confirm
// and back, a slider's own steps and a scroll view brought to the focused control.

#include "platform/ui/focus_navigator.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/slider.h"
#include "tests/platform/ui/ui_test_support.h"
#include "tests/support/case_name.h"

namespace platform {
namespace {

// Drives the focus navigator through whole engine frames: a test taps an action, runs a frame,
// then reads which object holds the focus, which buttons recorded a click and whether the action
// can still be seen. The Menu fixture builds one canvas of buttons that its tests change by
// switching controls off or by laying a dialog, a second canvas or a slider over it. Two
// standalone tests build their own canvases, where the geometry decides between candidates or
// makes a scroll view move. A tap has no effect on the focus until the next frame runs.
constexpr float kFrame = 1.0f / 60.0f;

// A menu on a 960 x 640 canvas, by the centres of its buttons (200 x 80 each):
//
//                 Play (480, 440)
//   Settings (180, 290)   About (480, 290)   Rate (780, 290)
//        More (300, 140)        Policy (600, 140)
const std::map<std::string, Vec2> kButtons = {
    {"Play", {480, 440}}, {"Settings", {180, 290}}, {"About", {480, 290}},
    {"Rate", {780, 290}}, {"More", {300, 140}},     {"Policy", {600, 140}},
};

class Menu : public ::testing::Test {
protected:
    // The closing frame gives the navigator a first focus, so a test can read it without stepping
    // the engine itself.
    Menu() : canvas(test::make_canvas(engine)) {
        install_focus_navigator(engine);
        for (const auto& [name, centre] : kButtons) {
            add_button(canvas.object(), name, centre);
        }
        frame();
    }

    SceneObject& add_button(SceneObject& parent, const std::string& name, Vec2 centre) {
        // Boxes are placed by their bottom-left corner, so half of the 200 x 80 size is taken off
        // the centre.
        SceneObject& box =
            test::make_box(engine, parent, name, centre - Vec2{100.0f, 40.0f}, {200.0f, 80.0f});
        box.add_component<Button>().on_click().add_listener(
            [this, name](const Argument&) { clicks.push_back(name); });
        return box;
    }

    // A dialog over the whole menu: a backdrop that takes every press, OK and Cancel.
    SceneObject& open_dialog() {
        // OK and Cancel are children of the backdrop, so their paths start with "Dialog/" and
        // switching the dialog off takes them away with it.
        SceneObject& dialog = test::make_box(engine, canvas.object(), "Dialog", {}, {960, 640});
        add_button(dialog, "OK", {380, 320});
        add_button(dialog, "Cancel", {580, 320});
        return dialog;
    }

    void frame() { engine.run_frame(kFrame); }
    // The action's state can still be read after the frame, which is how tests tell a consumed
    // press from one left for the game.
    void press(Action action) {
        engine.input().tap_action(action);
        frame();
    }
    std::string focused() {
        const SceneObject* object = FocusNavigator::of(engine)->focused();
        return object != nullptr ? object->name() : "nothing";
    }
    // The name must exist directly under the canvas, as the found pointer is dereferenced
    // unchecked. A refused focus ends only this helper; the calling test is marked as failed but
    // runs on.
    void focus(const std::string& name) {
        ASSERT_TRUE(FocusNavigator::of(engine)->focus(engine, *engine.find("Canvas/" + name)))
            << name;
    }
    Button& button(const std::string& path) {
        return *engine.find("Canvas/" + path)->get_component<Button>();
    }

    // Declared before the canvas, whose reference is initialised from an object created in this
    // engine.
    Engine engine;
    Canvas& canvas;
    std::vector<std::string> clicks;
};

TEST_F(Menu, TheFocusStartsOnTheFirstControlInTreeOrder) {
    // The map puts the buttons in name order: About first.
    EXPECT_EQ(focused(), "About");
}

// CaseName reads `name` for the test's name. A row where `to` equals `from` expects the focus to
// stay put.
struct MoveCase {
    const char* name;
    const char* from;
    Action move;
    const char* to;
};

class MenuMoves : public Menu, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MenuMoves, GoToTheNearestControlInThatDirection) {
    focus(GetParam().from);
    press(GetParam().move);
    EXPECT_EQ(focused(), GetParam().to);
}

// From About (480, 290), More and Policy both lie 150 lower, but Policy is 120 to the side and
// More 180, so Policy wins. From More the same distances favour Settings over About.
INSTANTIATE_TEST_SUITE_P(
    Table, MenuMoves,
    ::testing::Values(
        MoveCase{"play_down_to_about", "Play", Action::kFocusDown, "About"},
        MoveCase{"settings_up_to_play", "Settings", Action::kFocusUp, "Play"},
        MoveCase{"settings_right_to_about", "Settings", Action::kFocusRight, "About"},
        MoveCase{"about_right_to_rate", "About", Action::kFocusRight, "Rate"},
        MoveCase{"about_down_to_the_nearer_policy", "About", Action::kFocusDown, "Policy"},
        MoveCase{"more_up_to_the_nearer_settings", "More", Action::kFocusUp, "Settings"},
        MoveCase{"policy_left_to_more", "Policy", Action::kFocusLeft, "More"},
        MoveCase{"nothing_above_play", "Play", Action::kFocusUp, "Play"},
        MoveCase{"nothing_right_of_rate", "Rate", Action::kFocusRight, "Rate"},
        MoveCase{"nothing_left_of_settings", "Settings", Action::kFocusLeft, "Settings"}),
    test_support::CaseName());

TEST_F(Menu, ControlsThatCannotBePressedAreLeftOut) {
    button("About").set_interactable(false);
    button("Policy").set_navigable(false);
    engine.find("Canvas/Rate")->set_active(false);
    focus("Play");
    press(Action::kFocusDown);
    // More spans x 200 to 400 and so overlaps Play's 380 to 580, while Settings ends at 280. More
    // wins for being in line, although its centre is about 350 away and that of Settings about
    // 335.
    EXPECT_EQ(focused(), "More") << "About cannot be pressed, Policy is left out of the keys";
    press(Action::kFocusRight);
    EXPECT_EQ(focused(), "Play") << "past Policy, About and the inactive Rate";
    EXPECT_FALSE(FocusNavigator::of(engine)->focus(engine, *engine.find("Canvas/About")));
}

TEST_F(Menu, AFocusedControlThatGoesHandsTheFocusOn) {
    focus("Rate");
    engine.find("Canvas/Rate")->set_active(false);
    frame();
    // About is the first control left in tree order. It is not the nearest: Policy's centre is
    // about 234 from Rate's, About's is 300.
    EXPECT_EQ(focused(), "About");
}

TEST_F(Menu, ADialogKeepsTheFocusAndClosingItGivesItBack) {
    focus("Rate");
    SceneObject& dialog = open_dialog();
    frame();
    EXPECT_EQ(focused(), "OK");
    // Without the dialog each of these moves would have a target: Play lies above OK, the lower
    // rows below it and Settings to its left.
    for (const Action move : {Action::kFocusUp, Action::kFocusDown, Action::kFocusLeft}) {
        press(move);
        EXPECT_EQ(focused(), "OK") << "the menu under the backdrop is out of reach";
    }
    press(Action::kFocusRight);
    EXPECT_EQ(focused(), "Cancel");
    dialog.set_active(false);
    frame();
    // Rate, not the first control About, shows that the focus held before the dialog opened is
    // remembered.
    EXPECT_EQ(focused(), "Rate");
}

TEST_F(Menu, ConfirmClicksTheFocusedControlAndTheGameDoesNotSeeIt) {
    focus("Settings");
    press(Action::kConfirm);
    EXPECT_EQ(clicks, std::vector<std::string>{"Settings"});
    EXPECT_FALSE(engine.input().action_down(Action::kConfirm)) << "consumed";
}

TEST_F(Menu, BackPressesTheButtonThatAnswersItAndOnlyThat) {
    press(Action::kBack);
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(engine.input().action_down(Action::kBack)) << "unused, the game sees it";

    open_dialog();
    button("Dialog/Cancel").set_back(true);
    // Lets the focus settle on OK before the back press, so the later check shows that pressing
    // Cancel did not move it. Cancel's listener only records the click, so the dialog stays open.
    frame();
    press(Action::kBack);
    EXPECT_EQ(clicks, std::vector<std::string>{"Cancel"});
    EXPECT_EQ(focused(), "OK") << "the back action leaves the focus where it was";
    EXPECT_FALSE(engine.input().action_down(Action::kBack));
}

TEST_F(Menu, AnOverlayCanvasTakesTheFocusAndItsKeysEvenWhileTheyAreCaptured) {
    focus("Play");
    // This canvas object is also named "Canvas", so the test works through the references it gets
    // here instead of looking up paths.
    Canvas& overlay = test::make_canvas(engine);
    overlay.set_sort_order(10);
    SceneObject& backdrop = test::make_box(engine, overlay.object(), "Backdrop", {}, {960, 640});
    SceneObject& close = add_button(backdrop, "Close", {900, 600});
    close.get_component<Button>()->set_back(true);
    engine.input().set_captured(true);
    frame();
    EXPECT_EQ(focused(), "Close");
    press(Action::kBack);
    EXPECT_EQ(clicks, std::vector<std::string>{"Close"});
    overlay.object().set_active(false);
    engine.input().set_captured(false);
    frame();
    EXPECT_EQ(focused(), "Play");
}

TEST_F(Menu, TheFocusFrameIsTheControlsRectangleOnTheScreen) {
    focus("Play");
    const std::optional<FocusFrame> frame = FocusNavigator::of(engine)->focus_frame();
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->canvas, &canvas);
    EXPECT_EQ(frame->rect, (Rect{{380, 400}, {200, 80}}));
}

TEST_F(Menu, ASliderStepsAlongItsAxisAndLetsTheFocusGoAcross) {
    SceneObject& volume = test::make_box(engine, canvas.object(), "Volume", {380, 540}, {200, 40});
    Slider& slider = volume.add_component<Slider>();
    slider.set_value(0.5f);
    focus("Volume");
    // Each press along the axis changes the value by 0.1: 0.5 to 0.6, then two steps back to 0.4.
    // Down runs across the axis, so it moves the focus to Play, straight below.
    press(Action::kFocusRight);
    EXPECT_FLOAT_EQ(slider.value(), 0.6f);
    press(Action::kFocusLeft);
    press(Action::kFocusLeft);
    EXPECT_FLOAT_EQ(slider.value(), 0.4f);
    EXPECT_EQ(focused(), "Volume");
    press(Action::kFocusDown);
    EXPECT_EQ(focused(), "Play");
}

// A level tile, a small video button low on the next tile, and a wide button under the tile.
TEST(FocusInLine, AControlInLineComesBeforeANearerOneBeside) {
    Engine engine;
    install_focus_navigator(engine);
    Canvas& canvas = test::make_canvas(engine);
    test::make_box(engine, canvas.object(), "Tile", {100, 300}, {200, 200}).add_component<Button>();
    test::make_box(engine, canvas.object(), "Video", {420, 360}, {60, 20}).add_component<Button>();
    test::make_box(engine, canvas.object(), "Back", {150, 50}, {350, 100}).add_component<Button>();
    engine.run_frame(kFrame);
    FocusNavigator& focus = *FocusNavigator::of(engine);
    ASSERT_EQ(focus.focused()->name(), "Tile");
    // Video's centre is 30 below the tile's and about 252 away, Back's about 325. Back still wins,
    // because its x span of 150 to 500 overlaps the tile's 100 to 300 and Video starts at 420.
    engine.input().tap_action(Action::kFocusDown);
    engine.run_frame(kFrame);
    EXPECT_EQ(focus.focused()->name(), "Back");
    ASSERT_TRUE(focus.focus(engine, *engine.find("Canvas/Tile")));
    engine.input().tap_action(Action::kFocusRight);
    engine.run_frame(kFrame);
    // Video's y span of 360 to 380 falls inside the tile's 300 to 500. Back's centre is also
    // further right, but Back ends at y 150, out of line.
    EXPECT_EQ(focus.focused()->name(), "Video") << "in line across, since it lies within the tile";
}

// A row of six levels, 200 wide each, in a scroll view 400 wide.
TEST(FocusInAScrollView, MovingOntoALevelOutOfViewScrollsItIn) {
    Engine engine;
    install_focus_navigator(engine);
    Canvas& canvas = test::make_canvas(engine);
    SceneObject& view_object =
        test::make_box(engine, canvas.object(), "Scroll", {100, 100}, {400, 200});
    ScrollView& view = view_object.add_component<ScrollView>();
    SceneObject& content_object = engine.create_object("Content", &view_object);
    view.set_content(&test::place(content_object, {0, 0}, {1200, 200}));
    for (int i = 0; i < 6; ++i) {
        test::make_box(engine, content_object, "Level" + std::to_string(i + 1),
                       {static_cast<float>(i) * 200.0f, 0}, {200, 200})
            .add_component<Button>();
    }
    engine.run_frame(kFrame);
    FocusNavigator& focus = *FocusNavigator::of(engine);
    ASSERT_EQ(focus.focused()->name(), "Level1");
    // Level 2 is already in view. Level 3 needs an offset of 200 and level 4 one of 400, half of
    // the 800 that the 1200 wide content can travel in a 400 wide view.
    for (int i = 0; i < 3; ++i) {
        engine.input().tap_action(Action::kFocusRight);
        engine.run_frame(kFrame);
    }
    EXPECT_EQ(focus.focused()->name(), "Level4");
    // Level 4 spans 600..800 of the content: its right edge on the viewport's.
    EXPECT_NEAR(view.horizontal_normalized_position(), 0.5f, 1e-6f);
    // The frame follows the scrolled position: 600 in the content, less the offset of 400, plus
    // the view's own left edge at 100, gives 300.
    EXPECT_EQ(focus.focus_frame()->rect, (Rect{{300, 100}, {200, 200}}));
    // Level 3 spans 400 to 600 and is in view at offset 400, so the first step needs no scrolling.
    // Level 2 starts at 200, which brings the offset down to 200, and 200 / 800 is 0.25.
    engine.input().tap_action(Action::kFocusLeft);
    engine.run_frame(kFrame);
    engine.input().tap_action(Action::kFocusLeft);
    engine.run_frame(kFrame);
    EXPECT_EQ(focus.focused()->name(), "Level2");
    EXPECT_NEAR(view.horizontal_normalized_position(), 0.25f, 1e-6f) << "level 2 back in view";
}

}  // namespace
}  // namespace platform
