// Layout of rect transforms on a canvas, the canvas's scale to the screen, and hit tests of
// turned and scaled rectangles.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/platform/ui/ui_test_support.h"

namespace platform {
namespace {

void expect_near(Vec2 found, Vec2 expected) {
    EXPECT_NEAR(found.x, expected.x, 1e-3f);
    EXPECT_NEAR(found.y, expected.y, 1e-3f);
}

// The size is the anchor span plus size_delta. The pivot point sits at its own fraction of the
// anchor span, moved by anchored_position, and the corner lies pivot times size below and left of
// it. For the row hung from the top pivot, y is 640 * 0.5 - 5 - 1 * 40 = 275 and the width is 960
// + 0 = 960.
struct LayoutCase {
    const char* name;
    Vec2 anchor_min;
    Vec2 anchor_max;
    Vec2 pivot;
    Vec2 anchored_position;
    Vec2 size_delta;
    Rect expected;
};

TEST(RectTransformLayout, RectsFollowAnchorsPivotPositionAndSize) {
    const LayoutCase cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         {{430, 295}, {100, 50}}},
        {"centred and moved",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {-30, 20},
         {100, 50},
         {{400, 315}, {100, 50}}},
        {"stretched with a margin",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -20},
         {{10, 10}, {940, 620}}},
        {"bottom-left corner",
         {0, 0},
         {0, 0},
         {0, 0},
         {15, 25},
         {200, 100},
         {{15, 25}, {200, 100}}},
        {"top-right corner, pivot there",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {50, 50},
         {{900, 580}, {50, 50}}},
        {"stretched across, hung from the top pivot",
         {0, 0.5f},
         {1, 0.5f},
         {0.5f, 1},
         {0, -5},
         {0, 40},
         {{0, 275}, {960, 40}}},
        {"pivot off centre on a point anchor",
         {0.25f, 0.75f},
         {0.25f, 0.75f},
         {0.2f, 0.8f},
         {0, 0},
         {100, 100},
         {{220, 400}, {100, 100}}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        // The canvas has been given no screen size, so the parent rectangle is the 960 by 640
        // reference that the expected numbers assume.
        Canvas& canvas = test::make_canvas(engine);
        SceneObject& child = engine.create_object("child", &canvas.object());
        auto& rt = child.add_component<RectTransform>();
        rt.set_anchor_min(c.anchor_min);
        rt.set_anchor_max(c.anchor_max);
        rt.set_pivot(c.pivot);
        rt.set_anchored_position(c.anchored_position);
        rt.set_size_delta(c.size_delta);
        expect_near(rt.rect().min, c.expected.min);
        expect_near(rt.rect().size, c.expected.size);
    }
}

TEST(RectTransformLayout, ChildrenAreLaidOutInTheirParentsRect) {
    Engine engine;
    Canvas& canvas = test::make_canvas(engine);
    SceneObject& panel = test::make_box(engine, canvas.object(), "panel", {100, 100}, {400, 200});
    // A plain object between two rect transforms passes its parent's rectangle on.
    SceneObject& group = engine.create_object("group", &panel);
    SceneObject& child = engine.create_object("child", &group);
    auto& rt = child.add_component<RectTransform>();
    // Anchored along the panel's bottom edge, the width is 400 - 40 = 360 and the height is
    // size_delta's 30 alone. The pivot lands at x = 100 + 200, y = 100 + 10, so the corner is at
    // 300 - 180 = 120 and 110.
    rt.set_anchor_min({0, 0});
    rt.set_anchor_max({1, 0});
    rt.set_pivot({0.5f, 0});
    rt.set_anchored_position({0, 10});
    rt.set_size_delta({-40, 30});
    EXPECT_EQ(rt.rect(), (Rect{{120, 110}, {360, 30}}));
    EXPECT_EQ(rt.canvas(), &canvas);

    // The layout follows the screen the canvas is told about.
    canvas.set_screen_size({1920, 1080});
    auto& panel_rt = *panel.get_component<RectTransform>();
    // make_box left the minimum anchor and the pivot at zero, so moving the maximum anchor and
    // clearing position and size is enough to fill the canvas.
    panel_rt.set_anchor_max({1, 1});
    panel_rt.set_anchored_position({0, 0});
    panel_rt.set_size_delta({0, 0});
    EXPECT_EQ(panel_rt.rect(), (Rect{{0, 0}, {960, 540}}));
    // Nothing was set on the child since the first check, so its new rectangle must come from the
    // resized panel: 960 - 40 = 920 wide, starting at 480 - 460 = 20.
    EXPECT_EQ(rt.rect(), (Rect{{20, 10}, {920, 30}}));
}

// A match of 0 takes the ratio of widths, 1 the ratio of heights, and values between blend the
// two. For 1920 by 1080 the ratios are 2 and 1.6875, and a match of 0.5 gives about 1.837.
struct ScaleCase {
    Vec2 screen;
    float match;
    float factor;
};

TEST(CanvasScale, ReferenceResolutionIsScaledToTheScreen) {
    const ScaleCase cases[] = {
        {{960, 640}, 0.0f, 1.0f},
        {{1920, 1280}, 0.0f, 2.0f},
        {{1920, 1080}, 0.0f, 2.0f},
        {{1920, 1080}, 1.0f, 1080.0f / 640.0f},
        // Halfway on a logarithmic scale: the geometric mean of the two.
        {{1920, 1080}, 0.5f, std::sqrt(2.0f * 1080.0f / 640.0f)},
        {{480, 320}, 0.5f, 0.5f},
        // A screen with no area yet leaves canvas units as pixels.
        {{0, 0}, 0.0f, 1.0f},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
        Engine engine;
        Canvas& canvas = test::make_canvas(engine);
        canvas.set_screen_size(c.screen);
        canvas.set_match_width_or_height(c.match);
        EXPECT_NEAR(canvas.scale_factor(), c.factor, 1e-5f);
        // The row without a screen area checks the factor alone. For the others the canvas size is
        // the screen size divided by the factor, and the screen's far corner must map to the
        // canvas's far corner.
        if (c.screen.x > 0) {
            expect_near(canvas.size(), c.screen / c.factor);
            expect_near(canvas.screen_to_canvas(c.screen), canvas.size());
        }
    }
}

TEST(CanvasScale, UntilTheScreenIsKnownItIsTheReferenceResolution) {
    Engine engine;
    Canvas& canvas = test::make_canvas(engine, {800, 600});
    EXPECT_EQ(canvas.screen_size(), (Vec2{800, 600}));
    EXPECT_EQ(canvas.scale_factor(), 1.0f);
    // The canvas's own rect transform covers the whole canvas from the origin, whatever its
    // anchors say.
    EXPECT_EQ(canvas.object().get_component<RectTransform>()->rect(), (Rect{{0, 0}, {800, 600}}));
}

// The box is 100 by 100, so unturned it reaches 50 from its centre along each axis. Turned 45
// degrees its corners reach about 70.7 along the axes, which takes in {60, 0}, while {45, 45} lies
// about 63.6 out, beyond a side 50 away. A turn of 60 degrees about y halves the width, leaving 25
// either side: 30 misses and 20 hits.
struct TurnCase {
    const char* name;
    Vec3 euler;
    Vec3 scale;
    Vec2 offset;  // from the box's centre
    bool hit;
};

TEST(RectTransformHits, TurnsAndScalesApplyAboutThePivot) {
    const TurnCase cases[] = {
        {"plain, inside", {0, 0, 0}, {1, 1, 1}, {45, 45}, true},
        {"plain, outside", {0, 0, 0}, {1, 1, 1}, {60, 0}, false},
        {"turned 45, a corner reaches out", {0, 0, 45}, {1, 1, 1}, {60, 0}, true},
        {"turned 45, the old corner is empty", {0, 0, 45}, {1, 1, 1}, {45, 45}, false},
        {"scaled twice", {0, 0, 0}, {2, 2, 1}, {90, -90}, true},
        {"scaled to half", {0, 0, 0}, {0.5f, 0.5f, 1}, {30, 0}, false},
        {"flipped half way about y, foreshortened", {0, 60, 0}, {1, 1, 1}, {30, 0}, false},
        {"flipped half way about y, still there near the middle",
         {0, 60, 0},
         {1, 1, 1},
         {20, 45},
         true},
        {"edge-on", {0, 90, 0}, {1, 1, 1}, {0, 0}, false},
        {"scaled to nothing", {0, 0, 0}, {0, 0, 1}, {0, 0}, false},
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        Canvas& canvas = test::make_canvas(engine);
        SceneObject& box = test::make_box(engine, canvas.object(), "box", {430, 270}, {100, 100});
        auto& rt = *box.get_component<RectTransform>();
        // make_box puts the pivot at the bottom-left corner. Moving it to the middle and the
        // position to {480, 320} leaves the rectangle where it was, from 430 to 530 and 270 to
        // 370, but makes turns and scales work about the centre.
        rt.set_pivot({0.5f, 0.5f});
        rt.set_anchored_position({480, 320});
        box.transform().set_local_euler_angles(c.euler);
        box.transform().set_local_scale(c.scale);
        EXPECT_EQ(rt.contains_canvas_point(Vec2{480, 320} + c.offset), c.hit);
    }
}

TEST(RectTransformHits, ChildrenTurnWithTheirParent) {
    Engine engine;
    Canvas& canvas = test::make_canvas(engine);
    SceneObject& panel = test::make_box(engine, canvas.object(), "panel", {0, 0}, {200, 100});
    SceneObject& tab = test::make_box(engine, panel, "tab", {150, 0}, {50, 100});
    // A quarter turn about the panel's bottom-left pivot stands it up along the y axis.
    panel.transform().set_local_euler_angles({0, 0, 90});
    // Corner 0 is the tab's bottom-left and corner 2 its top-right, named before the turn. A
    // quarter turn takes {x, y} to {-y, x}, so {150, 0} goes to {0, 150} and {200, 100} to {-100,
    // 200}.
    const auto corners = tab.get_component<RectTransform>()->canvas_corners();
    expect_near(corners[0], {0, 150});
    expect_near(corners[2], {-100, 200});
    EXPECT_TRUE(tab.get_component<RectTransform>()->contains_canvas_point({-50, 175}));
    // {175, 50} is the tab's centre before the turn and {-50, 175} is where the turn takes it, so
    // a hit test that ignored the parent's rotation would fail both checks.
    EXPECT_FALSE(tab.get_component<RectTransform>()->contains_canvas_point({175, 50}));
}

TEST(RectTransformLocalPosition, IsThePivotsOffsetFromTheParentsPivot) {
    Engine engine;
    Canvas& canvas = test::make_canvas(engine);
    SceneObject& panel = test::make_box(engine, canvas.object(), "panel", {100, 100}, {200, 200});
    // Centring the pivot and moving it to {200, 200} keeps the panel's rectangle at 100 to 300,
    // but separates its pivot from the bottom-left corner the knob is anchored to.
    panel.get_component<RectTransform>()->set_pivot({0.5f, 0.5f});
    panel.get_component<RectTransform>()->set_anchored_position({200, 200});
    SceneObject& knob = test::make_box(engine, panel, "knob", {10, 10}, {20, 20});
    auto& rt = *knob.get_component<RectTransform>();
    // The knob's pivot is at 100 + 10 = 110 on the canvas and the panel's at 200, so the offset is
    // -90 on both axes.
    const Vec3 local = rt.local_position();
    EXPECT_NEAR(local.x, -90.0f, 1e-4f);
    EXPECT_NEAR(local.y, -90.0f, 1e-4f);

    // Setting the local position writes back to the anchored position. The anchor lies 100 left of
    // and below the panel's pivot, so x becomes 5.9 + 100 = 105.9 and y becomes -8.6 + 100 = 91.4.
    // Depth has no anchored counterpart and is read from the transform.
    rt.set_local_position({5.9f, -8.6f, 2.0f});
    EXPECT_NEAR(rt.anchored_position().x, 105.9f, 1e-4f);
    EXPECT_NEAR(rt.anchored_position().y, 91.4f, 1e-4f);
    EXPECT_EQ(knob.transform().local_position().z, 2.0f);
    EXPECT_NEAR(rt.local_position().x, 5.9f, 1e-4f);
    EXPECT_NEAR(rt.local_position().y, -8.6f, 1e-4f);
}

}  // namespace
}  // namespace platform
