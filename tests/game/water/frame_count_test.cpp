/*
 * Checks the on-screen tuning panel by drawing it, clicking on the rectangles it drew and reading
 * the effect in the next frames. The panel's sliders feed three places: the light's colour, the
 * mirror's alpha and the water material's values. The rows are compared with a fixed table, whose
 * reflection part depends on a mirror being present and switched on. Further tests cover the frame
 * counter and the toggle that opens and closes the panel.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/water/FrameCount.h"
#include "game/water/MirrorReflection.h"
#include "game/water/WaterTuningToggle.h"
#include "platform/core/input.h"
#include "platform/gui/gui.h"
#include "platform/render/light.h"
#include "tests/game/water/water_test_support.h"

namespace {

using platform::GuiDrawCall;
using platform::GuiDrawKind;

class FrameCountTest : public water_test::WaterScene {
protected:
    FrameCountTest() {
        platform::SceneObject& sun = engine.create_object("Sun");
        light = &sun.add_component<platform::Light>();
        // Four different values, so a mix-up of channels shows. The opacity has no slider and must
        // stay at 0.5.
        light->color = {0.9f, 0.8f, 0.7f, 0.5f};
    }

    MirrorReflection& add_water() {
        viewer({0.0f, 3.0f, -5.0f});
        return water("Water", {0.0f, 0.0f, 0.0f});
    }

    FrameCount& overlay(bool enabled = true) {
        platform::SceneObject& o = engine.create_object("Overlay");
        auto& panel = o.add_component<FrameCount>({.enabled = enabled});
        panel.directLight = platform::Handle<platform::Light>(light);
        panel.oceanMat = material;
        return panel;
    }

    platform::Gui& gui() { return platform::Gui::of(engine); }
    const std::vector<GuiDrawCall>& drawn() { return gui().draw_calls(); }

    // The centre of the n-th scrollbar of the last pass.
    platform::Vec2 scrollbar_centre(std::size_t n) {
        std::size_t seen = 0;
        for (const GuiDrawCall& call : drawn()) {
            // The kind is tested first, so seen counts scrollbars only. From 0 they are red,
            // green, blue, shore line, alpha and reflection intensity; the last exists only while
            // the reflection is on.
            if (call.kind == GuiDrawKind::kHorizontalScrollbar && seen++ == n) {
                return {call.rect.x + call.rect.width * 0.5f,
                        call.rect.y + call.rect.height * 0.5f};
            }
        }
        ADD_FAILURE() << "no scrollbar " << n;
        return {};
    }

    // Aims at rectangles from the last pass, so a frame must have been drawn before, and the
    // effect is read after the next one.
    void click(platform::Vec2 at) {
        gui().pointer_down(at);
        gui().pointer_up(at);
    }

    platform::Light* light = nullptr;
};

struct Row {
    GuiDrawKind kind;
    const char* text;
    float thumb;
    float right;
};

// Leaves out the frame counter label at the top, whose text changes, so kRows[i] belongs to draw
// call i + 1.
const Row kRows[] = {
    {GuiDrawKind::kLabel, "press w,s,a,d to move.", 0, 0},
    {GuiDrawKind::kLabel, "press UpArrow,LeftArrow,RightArrow,DownArrow to rotate.", 0, 0},
    {GuiDrawKind::kLabel, "light red", 0, 0},
    {GuiDrawKind::kHorizontalScrollbar, "", 0.1f, 1},
    {GuiDrawKind::kLabel, "light green", 0, 0},
    {GuiDrawKind::kHorizontalScrollbar, "", 0.1f, 1},
    {GuiDrawKind::kLabel, "light blue", 0, 0},
    {GuiDrawKind::kHorizontalScrollbar, "", 0.1f, 1},
    {GuiDrawKind::kLabel, "Shore line intensity:", 0, 0},
    {GuiDrawKind::kHorizontalScrollbar, "", 0.2f, 5},
    {GuiDrawKind::kLabel, "alpha:", 0, 0},
    {GuiDrawKind::kHorizontalScrollbar, "", 0.1f, 1},
    {GuiDrawKind::kToggle, "Mirror reflection", 0, 0},
    {GuiDrawKind::kLabel, "Reflection intensity:", 0, 0},
    {GuiDrawKind::kHorizontalScrollbar, "", 0.1f, 1},
};

// The list must hold the counter label and exactly this many entries of kRows: 12 ends with the
// alpha scrollbar, 13 with the toggle, and 15 is the whole table.
void expect_rows(const std::vector<GuiDrawCall>& calls, std::size_t rows) {
    ASSERT_EQ(calls.size(), rows + 1);
    EXPECT_EQ(calls[0].kind, GuiDrawKind::kLabel);
    EXPECT_EQ(calls[0].style.font_size, 25);
    EXPECT_EQ(calls[0].style.text_color, (platform::Color{1, 1, 1, 1}));
    float y = calls[0].rect.y;
    for (std::size_t i = 0; i < rows; ++i) {
        SCOPED_TRACE("row " + std::to_string(i + 2));
        const GuiDrawCall& call = calls[i + 1];
        EXPECT_EQ(call.kind, kRows[i].kind);
        EXPECT_GT(call.rect.y, y) << "one below the other";
        EXPECT_EQ(call.rect.x, calls[0].rect.x);
        y = call.rect.y;
        if (call.kind == GuiDrawKind::kHorizontalScrollbar) {
            EXPECT_EQ(call.rect.width, 200.0f);
            EXPECT_EQ(call.thumb_size, kRows[i].thumb);
            EXPECT_EQ(call.left, 0.0f);
            EXPECT_EQ(call.right, kRows[i].right);
        } else {
            EXPECT_EQ(call.text, kRows[i].text);
        }
    }
}

TEST_F(FrameCountTest, ThePanelListsItsRowsFromTheTopLeft) {
    MirrorReflection& mirror = add_water();
    overlay();
    frame();
    expect_rows(drawn(), std::size(kRows));
    EXPECT_EQ(drawn()[0].rect.x, 0.0f);
    EXPECT_EQ(drawn()[0].rect.y, 0.0f);
    // Call 13 is the toggle, kRows[12]; calls 10, 12 and 15 are the scrollbars for shore line,
    // alpha and reflection intensity.
    EXPECT_EQ(drawn()[13].on, true);
    EXPECT_EQ(drawn()[10].value, 4.8f);
    EXPECT_EQ(drawn()[12].value, 0.7f);
    EXPECT_EQ(drawn()[15].value, 0.3f);
    EXPECT_EQ(mirror.alpha, 0.7f) << "handed over on the GUI pass";
    EXPECT_EQ(material->find_float("_ShoreLineIntensity"), 4.8f);
    EXPECT_EQ(material->find_float("_ReflectionIntensity"), 0.3f);
    // The alpha reaches the mirror during the GUI pass, so the water's level is checked one frame
    // later.
    frame();
    EXPECT_EQ(lod(), 250) << "the overlay's 0.7 makes the water translucent";
}

TEST_F(FrameCountTest, WithoutAReflectionThePanelEndsAfterTheAlphaRow) {
    overlay();
    frame();
    expect_rows(drawn(), 12);
}

TEST_F(FrameCountTest, SwitchingTheReflectionOffHidesItsIntensityAndLowersTheLevel) {
    MirrorReflection& mirror = add_water();
    overlay();
    frame();
    frame();
    ASSERT_EQ(lod(), 250);
    // Copied, because the next frame replaces the list.
    const GuiDrawCall toggle = drawn()[13];
    click({toggle.rect.x + 4.0f, toggle.rect.y + 4.0f});
    // This pass handles the click and already leaves out the two rows after the toggle; the
    // water's level is read after one more frame.
    frame();
    EXPECT_FALSE(mirror.enableMirrorReflection);
    expect_rows(drawn(), 13);
    frame();
    EXPECT_EQ(lod(), 150);
}

TEST_F(FrameCountTest, TheLightFollowsItsSlidersInTheSameFrameKeepingItsOpacity) {
    overlay();
    frame();
    click(scrollbar_centre(0));  // red
    frame();
    // Pressed in the middle of the track: half of 0..0.9, where the thumb of 0.1 can go.
    EXPECT_NEAR(light->color.r, 0.45f, 1e-5f);
    EXPECT_EQ(light->color.g, 0.8f);
    EXPECT_EQ(light->color.b, 0.7f);
    EXPECT_EQ(light->color.a, 0.5f);
    click(scrollbar_centre(2));  // blue
    frame();
    EXPECT_NEAR(light->color.b, 0.45f, 1e-5f);
    EXPECT_EQ(light->color.a, 0.5f);
}

TEST_F(FrameCountTest, SlidersDriveTheWaterValues) {
    MirrorReflection& mirror = add_water();
    overlay();
    frame();
    click(scrollbar_centre(3));  // shore line, 0..5 with a thumb of 0.2
    click(scrollbar_centre(4));  // alpha
    click(scrollbar_centre(5));  // reflection intensity
    frame();
    // The first frame moves the sliders; the second lets the alpha handed to the mirror reach the
    // material.
    frame();
    // A slider's value runs up to right minus thumb, so the middle of the track gives (5 - 0.2) /
    // 2 = 2.4 here and (1 - 0.1) / 2 = 0.45 for the other two.
    EXPECT_NEAR(*material->find_float("_ShoreLineIntensity"), 2.4f, 1e-5f);
    EXPECT_NEAR(mirror.alpha, 0.45f, 1e-5f);
    EXPECT_NEAR(*material->find_float("_Alpha"), 0.45f, 1e-5f);
    EXPECT_NEAR(*material->find_float("_ReflectionIntensity"), 0.45f, 1e-5f);
}

TEST_F(FrameCountTest, TheFirstReadingCountsEveryFrameSinceTheStart) {
    // Two frames pass while the panel is disabled, yet its first reading is 3, so frames it took
    // no part in count too.
    FrameCount& panel = overlay(false);
    constexpr float kQuarter = 0.25f;  // exact in binary: the 1 s interval falls on a frame
    engine.run_frame(kQuarter);
    engine.run_frame(kQuarter);
    panel.set_enabled(true);
    engine.run_frame(kQuarter);
    EXPECT_EQ(panel.frameCount, 3.0f);
    EXPECT_EQ(drawn()[0].text, "frame:3");
    for (int i = 0; i < 4; ++i) {
        engine.run_frame(kQuarter);
    }
    // The next reading falls one second after frame 3, on frame 7, and gives the difference 7 - 3
    // = 4.
    EXPECT_EQ(panel.frameCount, 4.0f) << "frames 4 to 7, over one second";
    EXPECT_EQ(panel.lastFrameCount, 7);
    EXPECT_EQ(panel.currenFrameCount, 7);
    engine.run_frame(kQuarter);
    EXPECT_EQ(drawn()[0].text, "frame:4");
}

TEST_F(FrameCountTest, TheToggleOpensAndClosesTheOverlayByKeyAndByOperation) {
    add_water();
    FrameCount& panel = overlay(false);
    auto& toggle = engine.create_object("Tuning").add_component<WaterTuningToggle>();
    toggle.overlay = platform::Handle<FrameCount>(&panel);
    frame();
    EXPECT_TRUE(drawn().empty());

    engine.input().tap_key(WaterTuningToggle::kKey);
    frame();
    EXPECT_TRUE(panel.enabled());
    frame();
    EXPECT_FALSE(drawn().empty()) << "drawn from the frame after the key";

    // Closing needs only one frame: the pass that follows the call already draws nothing.
    toggle.toggle_overlay();
    frame();
    EXPECT_FALSE(panel.enabled());
    EXPECT_TRUE(drawn().empty());
}

}  // namespace
