// The on-screen joystick.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/packages/joystick/joystick.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "tests/platform/ui/ui_test_support.h"
#include "tests/support/case_name.h"

namespace platform {
namespace {

// These tests check how a pointer position becomes a deflection from -1 to 1 on each axis, first
// by calling the stick directly and then by routing pointers through canvases. A press inside the
// area takes hold, moves change the deflection, and release or hiding returns it to zero. A press
// that misses or is covered by something above leaves the stick idle. Scripts can also set the
// deflection without any pointer.
struct DragCase {
    const char* name;
    Vec2 pointer;  // local, on an area of 200 x 100
    float horizontal;
    float vertical;
};

class JoystickDrag : public ::testing::TestWithParam<DragCase> {};

// The offset from the centre is divided by half the area, 100 across and 50 up, and its length is
// then held to 1. So {40, 0} gives 0.4, while the corner {100, 50} gives (1, 1) and is drawn in to
// (0.7071, 0.7071).
TEST_P(JoystickDrag, GivesTheDeflectionOfThePointerAndZeroOnRelease) {
    const DragCase& c = GetParam();
    Engine engine;
    auto& stick = engine.create_object("Joystick").add_component<Joystick>();
    stick.size = {200.0f, 100.0f};
    // The press comes first because a drag without an accepted press has no effect.
    stick.pointer_down({0.0f, 0.0f});
    stick.pointer_drag(c.pointer);
    EXPECT_NEAR(stick.horizontal(), c.horizontal, 1e-5f);
    EXPECT_NEAR(stick.vertical(), c.vertical, 1e-5f);
    stick.pointer_up();
    EXPECT_EQ(stick.horizontal(), 0.0f);
    EXPECT_EQ(stick.vertical(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JoystickDrag,
    ::testing::Values(
        DragCase{"centre", {0.0f, 0.0f}, 0.0f, 0.0f},
        DragCase{"tiny_no_dead_zone", {1.0f, -0.5f}, 0.01f, -0.01f},
        DragCase{"forty_percent_right", {40.0f, 0.0f}, 0.4f, 0.0f},
        DragCase{"full_up", {0.0f, 50.0f}, 0.0f, 1.0f},
        DragCase{"beyond_the_left_edge", {-500.0f, 0.0f}, -1.0f, 0.0f},
        DragCase{"diagonal_kept_in_the_circle", {100.0f, 50.0f}, 0.70710677f, 0.70710677f}),
    test_support::CaseName{});

TEST(Joystick, OnACanvasItIsHitAndDraggedInTheCanvasOrder) {
    Engine engine;
    Canvas& hud = test::make_canvas(engine);
    SceneObject& pad = test::make_box(engine, hud.object(), "Pad", {100, 100}, {200, 200});
    auto& stick = pad.add_component<Joystick>();
    // A dialog drawn above the HUD covers the pad's right half.
    Canvas& dialog = test::make_canvas(engine);
    dialog.set_sort_order(1);
    test::make_box(engine, dialog.object(), "Dialog", {200, 0}, {500, 500});

    // The pad spans 100 to 300 on both axes and the dialog starts at x = 200, so this point lies
    // in both. The press is still reported as taken, but by the dialog.
    EXPECT_TRUE(route_pointer_down(engine, 0, {250, 200}));
    EXPECT_FALSE(stick.is_held());
    route_pointer_up(engine, 0, {250, 200});

    EXPECT_TRUE(route_pointer_down(engine, 1, {150, 200}));  // left of the centre (200, 200)
    EXPECT_TRUE(stick.is_held());
    // The press alone deflects it, before any move: 50 left of the centre over a half width of
    // 100.
    EXPECT_NEAR(stick.horizontal(), -0.5f, 1e-5f);
    route_pointer_move(engine, 1, {200, 300});
    EXPECT_NEAR(stick.vertical(), 1.0f, 1e-5f);
    EXPECT_NEAR(stick.horizontal(), 0.0f, 1e-5f);
    route_pointer_up(engine, 1, {200, 300});
    EXPECT_FALSE(stick.is_held());
    EXPECT_EQ(stick.vertical(), 0.0f);
}

// The drag ends nearer the centre, but entering the area later does not take hold; only the press
// decides.
TEST(Joystick, APressOutsideItsAreaIsIgnored) {
    Engine engine;
    auto& stick = engine.create_object("Joystick").add_component<Joystick>();
    stick.pointer_down({150.0f, 0.0f});
    stick.pointer_drag({50.0f, 50.0f});
    EXPECT_FALSE(stick.is_held());
    EXPECT_EQ(stick.horizontal(), 0.0f);
}

// Each axis is clamped by itself: 0.39 is kept beside -1 although together they are longer than 1,
// so the circle that limits a pointer does not apply here.
TEST(Joystick, ScriptsDeflectItThroughTheStickInterfaceClampedToOne) {
    Engine engine;
    auto& stick = engine.create_object("Joystick").add_component<Joystick>();
    StickControl& control = stick;
    control.deflect(0.39f, -2.0f);
    EXPECT_EQ(stick.horizontal(), 0.39f);
    EXPECT_EQ(stick.vertical(), -1.0f);
    stick.object().set_active(false);
    EXPECT_EQ(stick.horizontal(), 0.0f) << "released when hidden";
}

}  // namespace
}  // namespace platform
