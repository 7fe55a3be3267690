// The UI model drawn through the ImGui draw lists, seen through pixels of offscreen frames.

#include <gtest/gtest.h>

#include "desktop_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text.h"
#include "tests/platform/ui/ui_test_support.h"

namespace platform {
namespace {

// Draws small UI trees into offscreen frames and judges them by the pixels that come out. The
// fixture sets a black camera background and a canvas as large as the frame, so canvas units and
// pixels coincide. A test places white boxes or text on that canvas, calls frame(), and then
// either counts the drawn pixels inside and outside a rectangle or samples single ones. Objects
// have to be set up before frame(), since the pixels show the last frame drawn.
class UiDrawTest : public DesktopTest {
protected:
    static constexpr Color kBackground{0, 0, 0, 1};

    void SetUp() override {
        DesktopTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be checked again
        // here before the camera and canvas are made.
        if (IsSkipped()) {
            return;
        }
        camera(kBackground);
        canvas_ = &test::make_canvas(engine(), {kWidth, kHeight});
    }

    SceneObject& canvas_object() { return canvas_->object(); }

    SceneObject& white_box(SceneObject& parent, Vec2 corner, Vec2 size) {
        SceneObject& box = engine().create_object("Box", &parent);
        test::place(box, corner, size);
        box.add_component<Image>().set_color({1, 1, 1, 1});
        return box;
    }

    // Pixels that are not the background inside and outside a rectangle (canvas units, which
    // are pixels here, from the bottom-left corner).
    struct Counts {
        int inside = 0;
        int outside = 0;
    };
    // A blank frame gives zero for both counts, so a test that expects nothing outside must also
    // check the inside count.
    Counts drawn_pixels(Rect rect) {
        Counts counts;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (near_color(pixel(x, y), kBackground, 0.05f)) {
                    continue;
                }
                // Testing the pixel's centre keeps whole-number edges unambiguous: for a rectangle
                // starting at x = 40, pixel 39 (centre 39.5) is outside and pixel 40 (centre 40.5)
                // is inside.
                const Vec2 centre{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
                (rect.contains(centre) ? counts.inside : counts.outside)++;
            }
        }
        return counts;
    }

private:
    Canvas* canvas_ = nullptr;
};

struct FillCase {
    const char* name;
    FillMethod method;
    FillOrigin origin;
    // The half that should stay drawn, as corner and then size, in canvas units.
    Rect expected;
};

class UiFill : public UiDrawTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(UiFill, AnImageAtFillHalfCoversHalfItsRectangle) {
    const FillCase& c = GetParam();
    Image& image = *white_box(canvas_object(), {40, 20}, {80, 80}).get_component<Image>();
    image.set_type(ImageType::kFilled);
    image.set_fill_method(c.method);
    image.set_fill_origin(c.origin);
    image.set_fill_amount(0.5f);
    frame();
    const Counts counts = drawn_pixels(c.expected);
    EXPECT_EQ(counts.outside, 0);
    // Half of the 80 by 80 box is 3200 pixels; the tolerance of 80 allows for one row or column
    // along the cut.
    EXPECT_NEAR(counts.inside, 40 * 80, 80);
}

// The whole box spans x 40 to 120 and y 20 to 100. Half a radial turn that starts at the bottom
// runs clockwise up the left side, so it expects the same rectangle as the horizontal fill from
// the left.
INSTANTIATE_TEST_SUITE_P(Methods, UiFill,
                         ::testing::Values(FillCase{"HorizontalFromTheLeft",
                                                    FillMethod::kHorizontal,
                                                    FillOrigin::kLeft,
                                                    {{40, 20}, {40, 80}}},
                                           FillCase{"HorizontalFromTheRight",
                                                    FillMethod::kHorizontal,
                                                    FillOrigin::kRight,
                                                    {{80, 20}, {40, 80}}},
                                           FillCase{"VerticalFromTheBottom",
                                                    FillMethod::kVertical,
                                                    FillOrigin::kBottom,
                                                    {{40, 20}, {80, 40}}},
                                           FillCase{"RadialFromTheBottom",
                                                    FillMethod::kRadial,
                                                    FillOrigin::kBottom,
                                                    {{40, 20}, {40, 80}}}),
                         [](const ::testing::TestParamInfo<FillCase>& param_info) {
                             // GoogleTest appends this to the test name, so each case needs a
                             // unique name made of letters, digits or underscores.
                             return std::string(param_info.param.name);
                         });

TEST_F(UiDrawTest, ATextDrawsOnlyInsideItsRectangle) {
    SceneObject& label = engine().create_object("Label", &canvas_object());
    test::place(label, {30, 40}, {100, 40});
    Text& text = label.add_component<Text>();
    text.set_color({1, 1, 1, 1});
    text.set_font_size(18);
    text.set_text("Convoy ready");
    text.set_alignment(TextAlignment::kMiddleCenter);
    frame();
    const Counts counts = drawn_pixels({{30, 40}, {100, 40}});
    // A low bound that only rules out missing text; the exact count depends on the glyph shapes.
    EXPECT_GT(counts.inside, 50);
    EXPECT_EQ(counts.outside, 0);
}

TEST_F(UiDrawTest, AScrollViewClipsItsContentToTheViewport) {
    SceneObject& view = engine().create_object("View", &canvas_object());
    test::place(view, {40, 40}, {40, 40});
    ScrollView& scroll = view.add_component<ScrollView>();
    // Three times as wide as the view: unclipped, it would reach x = 160 and leave 80 * 40 pixels
    // outside the viewport.
    SceneObject& content = white_box(view, {0, 0}, {120, 40});
    scroll.set_content(content.get_component<RectTransform>());
    frame();
    const Counts counts = drawn_pixels({{40, 40}, {40, 40}});
    EXPECT_NEAR(counts.inside, 40 * 40, 40);
    EXPECT_EQ(counts.outside, 0);
}

TEST_F(UiDrawTest, ATintedImageIsDrawnInItsColourTimesTheTint) {
    SceneObject& box = white_box(canvas_object(), {40, 40}, {40, 40});
    Image& image = *box.get_component<Image>();
    image.set_tint({0.5f, 0.5f, 0.5f, 1});
    frame();
    // The middle of the box, away from its edges: white 1.0 times tint 0.5 gives 0.5 in each
    // channel.
    EXPECT_TRUE(near_color(pixel(60, 60), {0.5f, 0.5f, 0.5f, 1}, 0.03f)) << pixel(60, 60);
}

TEST_F(UiDrawTest, TheFocusedControlIsFramedJustOutsideItsRectangle) {
    SceneObject& box = white_box(canvas_object(), {60, 40}, {40, 30});
    Button& button = box.add_component<Button>();
    frame();
    // The box covers x 60 to 100 and y 40 to 70, so the first two samples lie 5 pixels beyond its
    // left and top edges, while x = 30 is far enough away to stay background.
    const Color band{1.0f, 0.84f, 0.15f, 1.0f};
    EXPECT_TRUE(near_color(pixel(55, 55), band, 0.1f)) << "left of it: " << pixel(55, 55);
    EXPECT_TRUE(near_color(pixel(80, 75), band, 0.1f)) << "above it: " << pixel(80, 75);
    EXPECT_TRUE(near_color(pixel(80, 55), {1, 1, 1, 1}, 0.05f)) << "the control itself";
    EXPECT_TRUE(near_color(pixel(30, 55), kBackground, 0.05f)) << pixel(30, 55);
    // The test never asks for focus: the lone button has it after the first frame and loses it
    // once it stops being interactable.
    button.set_interactable(false);
    frame();
    EXPECT_TRUE(near_color(pixel(55, 55), kBackground, 0.05f)) << "no focus, no frame";
}

}  // namespace
}  // namespace platform
