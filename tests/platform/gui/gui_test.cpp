// The immediate-mode GUI pass: the record of draw calls (order, rectangles, rotation, tint),
// layout, groups, input and the pass's bounds.

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/engine.h"
#include "platform/gui/gui_system.h"
#include "tests/support/case_name.h"

namespace platform {
namespace {

// Draws whatever the test gives it, in on_gui.
class Panel : public Component {
public:
    std::function<void(Gui&)> draw;
    // An empty function is allowed and draws nothing, so a test can run frames with an idle panel.
    void on_gui() override {
        if (draw) {
            draw(Gui::of(engine()));
        }
    }
};

class GuiPass : public ::testing::Test {
protected:
    GuiPass() : log(engine.log()) {
        install_gui(engine);
        panel = &engine.create_object("panel").add_component<Panel>();
    }
    // Runs one whole engine frame with the given drawing and returns the GUI's own record of it.
    // The record starts again with each pass, so a test reads the calls before running another
    // frame.
    const std::vector<GuiDrawCall>& frame(std::function<void(Gui&)> draw) {
        panel->draw = std::move(draw);
        engine.run_frame(1.0f / 60.0f);
        return gui().draw_calls();
    }
    Gui& gui() { return Gui::of(engine); }

    // Declared before the log because members are built in declaration order and the recorder is
    // made from this engine's log.
    Engine engine;
    LogRecorder log;
    Panel* panel = nullptr;
};

struct Expected {
    GuiDrawKind kind;
    GuiRect rect;
    const char* text;
};

// The first label has 9 characters at size 20, so it is 9 * 10 = 90 wide and 25 high, and the next
// control starts at 25 + 4 = 29. The second ends at 46.5, which puts the scrollbar at 50.5 and,
// after its 15 pixels, the toggle at 69.5. The toggle's width is a 16 pixel box, a gap of 4 and 6
// characters of 7.
TEST_F(GuiPass, AVerticalLayoutRecordsEachControlBelowTheLast) {
    GuiStyle big;
    big.font_size = 20;
    const auto& calls = frame([&](Gui& g) {
        g.begin_vertical();
        g.label("frame: 60", big);
        g.label("light red");
        g.horizontal_scrollbar(0.5f, 0.1f, 0.0f, 1.0f, 200.0f);
        g.toggle(true, "Mirror");
        g.end_vertical();
    });
    // Headless text is half the font size wide per character and 1.25 font sizes high; the
    // layout leaves 4 pixels between controls.
    const std::vector<Expected> expected = {
        {GuiDrawKind::kLabel, {0, 0, 90, 25}, "frame: 60"},
        {GuiDrawKind::kLabel, {0, 29, 63, 17.5f}, "light red"},
        {GuiDrawKind::kHorizontalScrollbar, {0, 50.5f, 200, 15}, ""},
        {GuiDrawKind::kToggle, {0, 69.5f, 16 + 4 + 42, 17.5f}, "Mirror"},
    };
    // A wrong count must stop the test here, since the loop indexes both lists together.
    ASSERT_EQ(calls.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(calls[i].kind, expected[i].kind) << i;
        EXPECT_EQ(calls[i].rect, expected[i].rect) << i;
        EXPECT_EQ(calls[i].text, expected[i].text) << i;
        EXPECT_EQ(calls[i].rotation, 0.0f) << i;
    }
    EXPECT_EQ(calls[0].style.font_size, 20);
    EXPECT_EQ(calls[1].style.font_size, Gui::kDefaultFontSize);
    EXPECT_EQ(calls[2].value, 0.5f);
    EXPECT_TRUE(calls[3].on);
}

// The row starts at 17.5 + 4 = 21.5, and its second control at 14 + 4 = 18 across. The row is as
// high as its tallest control, the 17.5 label and not the 15 scrollbar, so the label below lands
// at 43.
TEST_F(GuiPass, AHorizontalLayoutInsideAVerticalOneSitsOnOneRow) {
    const auto& calls = frame([&](Gui& g) {
        g.label("top");
        g.begin_horizontal();
        g.label("ab");
        g.horizontal_scrollbar(0.0f, 0.1f, 0.0f, 1.0f, 100.0f);
        g.end_horizontal();
        g.label("below");
    });
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[1].rect, (GuiRect{0, 21.5f, 14, 17.5f}));
    EXPECT_EQ(calls[2].rect, (GuiRect{18, 21.5f, 100, 15}));
    EXPECT_EQ(calls[3].rect.y, 21.5f + 17.5f + 4.0f);
}

// Recorded rectangles and clips are in screen coordinates: the inner group's origin is 100 + 20
// across and 50 + 30 down, giving 120, 80. The label without a rectangle starts at the group's
// corner, so the one placed by hand before it took no layout space. Ending both groups removes the
// offset and the clip.
TEST_F(GuiPass, GroupsMoveAndClipWhatIsInThem) {
    const auto& calls = frame([&](Gui& g) {
        g.begin_group({100, 50, 300, 200});
        g.label({10, 10, 50, 20}, "inside");
        g.label("laid out");
        g.begin_group({20, 30, 100, 100});
        // A null texture is still recorded as a draw call, so the placement can be checked without
        // loading an image.
        g.draw_texture({0, 0, 64, 64}, nullptr);
        g.end_group();
        g.end_group();
        g.label({10, 10, 50, 20}, "outside");
    });
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].rect, (GuiRect{110, 60, 50, 20}));
    EXPECT_EQ(calls[0].clip, (GuiRect{100, 50, 300, 200}));
    EXPECT_EQ(calls[1].rect.x, 100);
    EXPECT_EQ(calls[1].rect.y, 50);
    EXPECT_EQ(calls[2].kind, GuiDrawKind::kTexture);
    EXPECT_EQ(calls[2].rect, (GuiRect{120, 80, 64, 64}));
    EXPECT_EQ(calls[2].clip, (GuiRect{120, 80, 100, 100}));
    EXPECT_EQ(calls[3].rect, (GuiRect{10, 10, 50, 20}));
    EXPECT_EQ(calls[3].clip, std::nullopt);
}

struct RotationCase {
    const char* name;
    std::vector<float> turns;  // each about the same pivot
    float rotation;
};

class GuiRotation : public GuiPass, public ::testing::WithParamInterface<RotationCase> {};

// A turn affects only later calls, and several turns about one pivot add up: 30 and then 60 give
// 90.
TEST_P(GuiRotation, AppliesToWhatIsDrawnAfterItAboutThePivot) {
    const Vec2 pivot{200, 100};
    const auto& calls = frame([&](Gui& g) {
        g.label({0, 0, 10, 10}, "before");
        for (float turn : GetParam().turns) {
            g.rotate_around_pivot(turn, pivot);
        }
        g.label({190, 90, 20, 20}, "after");
    });
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].rotation, 0.0f);
    EXPECT_NEAR(calls[1].rotation, GetParam().rotation, 1e-3f);
    // A rotation leaves its own pivot where it is, so this catches a transform with the right
    // angle but the wrong centre.
    const Vec2 still = calls[1].transform.apply(pivot);
    EXPECT_NEAR(still.x, pivot.x, 1e-3f);
    EXPECT_NEAR(still.y, pivot.y, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Table, GuiRotation,
                         ::testing::Values(RotationCase{"quarter_turn", {90}, 90},
                                           RotationCase{"back_45", {-45}, -45},
                                           RotationCase{"two_turns_add", {30, 60}, 90},
                                           RotationCase{"none", {}, 0}),
                         test_support::CaseName{});

// With y running down the screen, a point 10 to the right of the pivot must move to 10 below it.
TEST_F(GuiPass, AQuarterTurnIsClockwiseOnScreen) {
    const auto& calls = frame([&](Gui& g) {
        g.rotate_around_pivot(90, {0, 0});
        g.label({10, 0, 1, 1}, "x");
    });
    const Vec2 p = calls[0].transform.apply({10, 0});
    EXPECT_NEAR(p.x, 0, 1e-4f);
    EXPECT_NEAR(p.y, 10, 1e-4f);
}

TEST_F(GuiPass, TheTintAppliesUntilChangedAndEachFrameStartsAfresh) {
    const Color red{1, 0, 0, 0.5f};
    const auto& calls = frame([&](Gui& g) {
        g.label("a");
        g.set_tint(red);
        // Left in force at the end of the pass, as the tint is, so that the next frame shows
        // whether both are reset.
        g.rotate_around_pivot(10, {0, 0});
        g.label("b");
    });
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].tint, Color{});
    EXPECT_EQ(calls[1].tint, red);

    const auto& next = frame([&](Gui& g) { g.label("c"); });
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].text, "c");
    EXPECT_EQ(next[0].tint, Color{});
    EXPECT_EQ(next[0].rotation, 0.0f);
}

TEST_F(GuiPass, WithoutInputControlsReturnWhatTheyWereGiven) {
    float value = 1.0f;
    bool on = true;
    frame([&](Gui& g) {
        value = g.horizontal_scrollbar({0, 0, 200, 15}, value, 0.1f, 0.0f, 1.0f);
        on = g.toggle({0, 20, 100, 16}, on, "t");
    });
    EXPECT_EQ(value, 1.0f);
    EXPECT_TRUE(on);
}

struct DragCase {
    const char* name;
    float x;
    float value;
};

class ScrollbarDrag : public GuiPass, public ::testing::WithParamInterface<DragCase> {};

// The thumb's 160 pixels of travel cover 4 units, or 40 pixels a unit. At value 2 it spans 80 to
// 120, so the press at 100 grabs its middle. Moving to 60 is 40 pixels back and gives 1, while
// positions beyond the travel are held to 0 or 4.
TEST_P(ScrollbarDrag, TheThumbFollowsThePointer) {
    // Track 0..200 for 0..5 with a thumb of 1: 40 pixels; the value runs 0..4.
    float value = 2.0f;
    const auto draw = [&](Gui& g) {
        value = g.horizontal_scrollbar({0, 0, 200, 15}, value, 1.0f, 0.0f, 5.0f);
    };
    // Pointer events are given before the frame and take effect when the scrollbar is drawn in it.
    gui().pointer_down({100, 5});
    gui().pointer_move({GetParam().x, 5});
    frame(draw);
    EXPECT_NEAR(value, GetParam().value, 1e-5f);
    // The release is far below the track, yet it ends the drag and keeps the value.
    gui().pointer_up({GetParam().x, 300});
    frame(draw);
    EXPECT_NEAR(value, GetParam().value, 1e-5f);
    // With the button up, moving back over the track must no longer change the value.
    gui().pointer_move({100, 5});
    frame(draw);
    EXPECT_NEAR(value, GetParam().value, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScrollbarDrag,
    ::testing::Values(DragCase{"to_the_start", 20, 0}, DragCase{"before_the_track", -50, 0},
                      DragCase{"stays", 100, 2}, DragCase{"to_the_end", 180, 4},
                      DragCase{"past_the_track", 500, 4}, DragCase{"one_step", 60, 1}),
    test_support::CaseName{});

// The press is below the 15 pixel high bar. Moving onto the bar afterwards must not grab the
// thumb, because a drag belongs to the place where it was pressed.
TEST_F(GuiPass, APointerPressedOutsideMovesNothing) {
    float value = 0.3f;
    gui().pointer_down({100, 50});
    gui().pointer_move({150, 5});
    gui().pointer_up({150, 5});
    frame([&](Gui& g) {
        value = g.horizontal_scrollbar({0, 0, 200, 15}, value, 0.1f, 0.0f, 1.0f);
    });
    EXPECT_EQ(value, 0.3f);
}

// Press and release both arrive before one frame and still count as a click. The recorded call
// already carries the flipped state.
TEST_F(GuiPass, AToggleFlipsOnAPressAndReleaseOverIt) {
    bool on = true;
    const auto draw = [&](Gui& g) { on = g.toggle({10, 10, 100, 16}, on, "Mirror reflection"); };
    gui().pointer_down({20, 15});
    gui().pointer_up({20, 15});
    frame(draw);
    EXPECT_FALSE(on);
    EXPECT_FALSE(gui().draw_calls()[0].on);
    gui().pointer_down({20, 15});
    // The toggle ends at x = 110, so this release is off it and the earlier press does not count.
    gui().pointer_up({500, 15});
    frame(draw);
    EXPECT_FALSE(on);
}

// The quarter turn moves the 30 by 30 toggle to x from -30 to 0. The pointer at -15, 5 is outside
// the unrotated rectangle but maps back to 5, 15 within it.
TEST_F(GuiPass, InputHitsControlsThroughTheirRotation) {
    bool on = false;
    gui().pointer_down({-15, 5});
    gui().pointer_up({-15, 5});
    frame([&](Gui& g) {
        g.rotate_around_pivot(90, {0, 0});
        on = g.toggle({0, 0, 30, 30}, on, "");
    });
    EXPECT_TRUE(on);
}

TEST_F(GuiPass, UnbalancedLayoutsAreLoggedOncePerPass) {
    frame([&](Gui& g) {
        g.begin_vertical();
        g.label("x");
    });
    EXPECT_TRUE(log.contains("GUI: 1 layout(s) begun in this pass were not ended"));
    log.clear();
    frame([&](Gui& g) { g.end_horizontal(); });
    EXPECT_TRUE(log.contains("GUI: end_horizontal without a layout to end"));
    log.clear();
    // A balanced pass after the two bad ones logs nothing, so a leftover layout does not carry
    // into later frames.
    frame([&](Gui& g) { g.label("fine"); });
    EXPECT_TRUE(log.lines().empty());
}

// A direct call throws to the caller. The same call from a component's on_frame, run by the
// engine, ends as one log line instead, and the frame still completes with nothing drawn.
TEST_F(GuiPass, ControlsOutsideThePassAreRefused) {
    EXPECT_THROW(gui().label("too late"), std::logic_error);
    panel->draw = nullptr;
    class Early : public Component {
    public:
        void on_frame() override { Gui::of(engine()).label("early"); }
    };
    engine.create_object("early").add_component<Early>();
    engine.run_frame(0.1f);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("called outside the GUI pass"), std::string::npos);
    EXPECT_TRUE(gui().draw_calls().empty());
}

}  // namespace
}  // namespace platform
