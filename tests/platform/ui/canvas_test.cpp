// Pointer routing on a canvas: presses reach the topmost control only, releases make clicks,
// several fingers at once, and drags of sliders and scroll views.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "platform/services/services.h"
#include "platform/ui/button.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "tests/platform/ui/ui_test_support.h"

namespace platform {
namespace {

// Two overlapping buttons, A drawn first and B above it: A covers 0..200, B 100..300 on both
// axes, so (150, 150) is on both. Each button counts its clicks.
class TwoButtons {
public:
    TwoButtons() : canvas(test::make_canvas(engine)) {
        // A must be added first: later siblings lie on top, and the tests count on B winning at
        // (150, 150).
        a = &add_button("A", {0, 0});
        b = &add_button("B", {100, 100});
    }

    SceneObject& add_button(const std::string& name, Vec2 corner) {
        SceneObject& box = test::make_box(engine, canvas.object(), name, corner, {200, 200});
        // The name is captured by value because the listener outlives the parameter. It also
        // captures this, so the object has to stay where it was built.
        box.add_component<Button>().on_click().add_listener(
            [this, name](const Argument&) { ++clicks[name]; });
        return box;
    }

    // Gives one "name x count" entry per clicked button, for example "Ax1 Bx1 ", with a space
    // after each. The map sorts by name, so the text does not tell which was clicked first, and a
    // button with no clicks has no entry.
    std::string clicked() const {
        std::string out;
        for (const auto& [name, count] : clicks) {
            out += name + "x" + std::to_string(count) + " ";
        }
        return out;
    }

    void click(Vec2 at) {
        canvas.pointer_down(0, at);
        canvas.pointer_up(0, at);
    }

    // Declared before canvas because members are initialised in this order and make_canvas needs a
    // finished engine.
    Engine engine;
    Canvas& canvas;
    SceneObject* a = nullptr;
    SceneObject* b = nullptr;
    std::map<std::string, int> clicks;
};

// Moves an object to the end of its parent's children.
void bring_to_front(SceneObject& object) {
    // Read before detaching, since afterwards the object no longer has a parent to return to.
    SceneObject* parent = object.parent();
    object.set_parent(nullptr);
    object.set_parent(parent);
}

struct OverlapCase {
    const char* name;
    // Runs on a newly built pair of buttons, before the click.
    std::function<void(TwoButtons&)> setup;
    Vec2 at;
    const char* clicked;
};

TEST(CanvasPointer, AClickOnOverlappedControlsReachesOnlyTheTopmost) {
    const OverlapCase cases[] = {
        {"the later sibling is on top", [](TwoButtons&) {}, {150, 150}, "Bx1 "},
        {"outside the overlap each is alone", [](TwoButtons&) {}, {50, 50}, "Ax1 "},
        {"moved to the end, A comes on top",
         [](TwoButtons& t) { bring_to_front(*t.a); },
         {150, 150},
         "Ax1 "},
        {"an inactive control is not hit",
         [](TwoButtons& t) { t.b->set_active(false); },
         {150, 150},
         "Ax1 "},
        {"a graphic that is no raycast target is not hit",
         [](TwoButtons& t) { t.b->get_component<Image>()->set_raycast_target(false); },
         {150, 150},
         "Ax1 "},
        {"a disabled graphic is not hit",
         [](TwoButtons& t) { t.b->get_component<Image>()->set_enabled(false); },
         {150, 150},
         "Ax1 "},
        {"a button that is not interactable still covers the one below",
         [](TwoButtons& t) { t.b->get_component<Button>()->set_interactable(false); },
         {150, 150},
         ""},
        {"a disabled button passes the press to nobody, its image still covers",
         [](TwoButtons& t) { t.b->get_component<Button>()->set_enabled(false); },
         {150, 150},
         ""},
        {"a label above a button clicks the button under it",
         [](TwoButtons& t) {
             SceneObject& label = t.engine.create_object("label", t.b);
             // Placed relative to B's corner at (100, 100), the label covers 140..200 by 140..160,
             // so the click lands on it. It has no Button of its own, and the press goes up to its
             // parent B.
             test::place(label, {40, 40}, {60, 20});
             label.add_component<Text>().set_text("Play");
         },
         {150, 150},
         "Bx1 "},
        {"a child drawn above its parent wins over a sibling below",
         [](TwoButtons& t) {
             // The badge covers 140..160 on both axes, around the clicked point.
             SceneObject& badge = test::make_box(t.engine, *t.a, "badge", {140, 140}, {20, 20});
             badge.add_component<Button>().on_click().add_listener(
                 [&t](const Argument&) { ++t.clicks["badge"]; });
             // A's children are drawn along with A, so the whole branch has to move above B before
             // the badge can be reached.
             bring_to_front(*t.a);
         },
         {150, 150},
         "badgex1 "},
        {"a disabled canvas takes nothing",
         [](TwoButtons& t) { t.canvas.set_enabled(false); },
         {150, 150},
         ""},
    };
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new pair for each row keeps one row's setup and clicks out of the next.
        TwoButtons t;
        c.setup(t);
        t.click(c.at);
        EXPECT_EQ(t.clicked(), c.clicked);
    }
}

TEST(CanvasPointer, RaycastNamesTheTopmostObjectOrNothing) {
    TwoButtons t;
    EXPECT_EQ(t.canvas.raycast({150, 150}), t.b);
    EXPECT_EQ(t.canvas.raycast({10, 10}), t.a);
    EXPECT_EQ(t.canvas.raycast({500, 500}), nullptr);
    // A press that hits nothing is reported as not taken, and so is its release, which lets a
    // caller pass the pointer on.
    EXPECT_FALSE(t.canvas.pointer_down(0, {500, 500}));
    EXPECT_FALSE(t.canvas.pointer_up(0, {500, 500}));
}

// Every row presses at (250, 250), which B alone covers, because A ends at 200.
struct ReleaseCase {
    const char* name;
    Vec2 down;
    Vec2 moved_to;
    Vec2 up;
    const char* clicked;
};

// What counts is where the pointer is lifted, not the path it took: going out to (600, 600) and
// back still clicks, while lifting there does not.
TEST(CanvasPointer, APressIsAClickOnlyWhenReleasedOverTheSameControl) {
    const ReleaseCase cases[] = {
        {"released where pressed", {250, 250}, {250, 250}, {250, 250}, "Bx1 "},
        {"released elsewhere on it", {250, 250}, {120, 280}, {280, 120}, "Bx1 "},
        {"dragged off and back on", {250, 250}, {600, 600}, {250, 250}, "Bx1 "},
        {"released off every control", {250, 250}, {600, 600}, {600, 600}, ""},
        {"released over the other button", {250, 250}, {50, 50}, {50, 50}, ""},
    };
    for (const ReleaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        TwoButtons t;
        EXPECT_TRUE(t.canvas.pointer_down(0, c.down));
        EXPECT_TRUE(t.b->get_component<Button>()->is_pressed());
        // The move is taken even at (600, 600), over no control, because the pointer still belongs
        // to the pressed button.
        EXPECT_TRUE(t.canvas.pointer_move(0, c.moved_to));
        EXPECT_TRUE(t.canvas.pointer_up(0, c.up));
        EXPECT_EQ(t.clicked(), c.clicked);
        // The release clears the pressed look even when it makes no click.
        EXPECT_FALSE(t.b->get_component<Button>()->is_pressed());
    }
}

TEST(CanvasPointer, ScreenPointsAreScaledIntoCanvasUnits) {
    TwoButtons t;
    // This doubles the scale factor, so screen points are halved on the way in. Without the
    // scaling (500, 500) would miss both buttons, which end at 300.
    t.canvas.set_screen_size({1920, 1280});
    t.click({100, 100});  // canvas (50, 50): A only
    t.click({500, 500});  // canvas (250, 250): B only
    EXPECT_EQ(t.clicked(), "Ax1 Bx1 ");
}

// The driving pedals: a finger holds the accelerator while another taps a steering arrow.
TEST(CanvasPointer, EachFingerPressesAndReleasesItsOwnControl) {
    Engine engine;
    Canvas& canvas = test::make_canvas(engine);
    std::string events;
    // Builds a 100 by 100 box that appends its down and up events to one shared string, so the
    // order across both pedals can be checked.
    auto pedal = [&](const std::string& name, Vec2 corner) -> PointerEvents& {
        SceneObject& box = test::make_box(engine, canvas.object(), name, corner, {100, 100});
        auto& p = box.add_component<PointerEvents>();
        p.on_pointer_down().add_listener(
            [&events, name](const Argument&) { events += name + " down, "; });
        p.on_pointer_up().add_listener(
            [&events, name](const Argument&) { events += name + " up, "; });
        return p;
    };
    PointerEvents& race = pedal("race", {800, 0});
    PointerEvents& left = pedal("left", {0, 0});

    canvas.pointer_down(1, {850, 50});
    // Fingers are told apart by their ids, 1 and 2, and each keeps its own pressed control.
    canvas.pointer_down(2, {50, 50});
    EXPECT_TRUE(race.is_held());
    EXPECT_TRUE(left.is_held());
    // Released away from the arrow: a pointer-up binding fires wherever the finger lifts.
    canvas.pointer_up(2, {400, 400});
    // Lifting finger 2 must not let go of what finger 1 holds.
    EXPECT_TRUE(race.is_held());
    EXPECT_FALSE(left.is_held());
    EXPECT_TRUE(canvas.is_pointer_down(1));
    EXPECT_FALSE(canvas.is_pointer_down(2));
    canvas.pointer_up(1, {850, 50});
    // "left up" is there although the finger lifted at (400, 400), off the arrow. A button's click
    // would have been lost.
    EXPECT_EQ(events, "race down, left down, left up, race up, ");

    // A canvas switched off lets go of what is held.
    canvas.pointer_down(1, {850, 50});
    // Finger 1 has not been lifted: switching the canvas off drops both the pedal's hold and the
    // canvas's record of the finger.
    canvas.set_enabled(false);
    EXPECT_FALSE(race.is_held());
    EXPECT_FALSE(canvas.is_pointer_down(1));
}

// A level row: a scroll view 400 wide over content 1200 wide holding buttons.
class LevelRow : public ::testing::Test {
protected:
    // The viewport spans 100..500 across and 100..300 on the other axis, leaving 1200 - 400 = 800
    // units of content hidden. Unscrolled, level 1 lies at 100..300, level 2 at 300..500 and level
    // 3 at 500..700; the tests' points and positions follow from these numbers.
    LevelRow() : canvas(test::make_canvas(engine)) {
        SceneObject& view_object =
            test::make_box(engine, canvas.object(), "Scroll", {100, 100}, {400, 200});
        view = &view_object.add_component<ScrollView>();
        SceneObject& content_object = engine.create_object("Content", &view_object);
        // Placed relative to the scroll view, so the content's left edge starts at 100 on the
        // canvas.
        content = &test::place(content_object, {0, 0}, {1200, 200});
        view->set_content(content);
        for (int i = 0; i < 6; ++i) {
            SceneObject& level =
                test::make_box(engine, content_object, "Level" + std::to_string(i + 1),
                               {static_cast<float>(i) * 200.0f, 0}, {200, 200});
            level.add_component<Button>().on_click().add_listener(
                [this, i](const Argument&) { clicked.push_back(i + 1); });
        }
    }

    Engine engine;
    Canvas& canvas;
    ScrollView* view = nullptr;
    RectTransform* content = nullptr;
    std::vector<int> clicked;
};

// The content's left edge is 100 minus the position times the 800 hidden units: 0.25 moves it 200
// to the left, 1 moves it the full 800.
TEST_F(LevelRow, NormalisedPositionPlacesTheContent) {
    EXPECT_EQ(content->rect().min.x, 100.0f);
    view->set_horizontal_normalized_position(1.0f);
    EXPECT_EQ(content->rect().min.x, 100.0f - 800.0f);
    view->set_horizontal_normalized_position(0.25f);
    EXPECT_EQ(content->rect().min.x, 100.0f - 200.0f);
    // Values beyond the range are held at its end, so 7 reads back as 1.
    view->set_horizontal_normalized_position(7.0f);
    EXPECT_EQ(view->horizontal_normalized_position(), 1.0f);
}

TEST_F(LevelRow, ATapOnALevelClicksItAndADragScrollsInstead) {
    canvas.pointer_down(0, {150, 150});
    canvas.pointer_move(0, {155, 150});  // within the drag threshold
    canvas.pointer_up(0, {155, 150});
    EXPECT_EQ(clicked, (std::vector<int>{1}));

    // The press is on level 2 and the two moves add up to 200 units, so the position becomes 200 /
    // 800 = 0.25.
    canvas.pointer_down(0, {450, 150});
    canvas.pointer_move(0, {350, 150});
    canvas.pointer_move(0, {250, 150});
    canvas.pointer_up(0, {250, 150});
    // The row moved with the finger, so level 2 now lies at 100..300 and the release at 250 is
    // over the level that was pressed. It is the drag that cancels the click, not where the finger
    // lifts.
    EXPECT_EQ(clicked, (std::vector<int>{1}));
    EXPECT_NEAR(content->rect().min.x, -100.0f, 1e-3f);
    EXPECT_NEAR(view->horizontal_normalized_position(), 0.25f, 1e-6f);

    // The content stops at its end.
    canvas.pointer_down(0, {450, 150});
    // Far more than the 600 units still hidden, so the content stops with its left edge at 100 -
    // 800 = -700.
    canvas.pointer_move(0, {-2000, 150});
    canvas.pointer_up(0, {-2000, 150});
    EXPECT_EQ(view->horizontal_normalized_position(), 1.0f);
    EXPECT_NEAR(content->rect().min.x, -700.0f, 1e-3f);
}

TEST_F(LevelRow, ContentThatFitsTheViewportStaysPutOnADrag) {
    // At 300 wide the content is narrower than the 400 viewport, so there is no hidden width to
    // scroll through and the position has to stay 0.
    content->set_size_delta({300, 200});
    canvas.pointer_down(0, {450, 150});
    canvas.pointer_move(0, {300, 150});
    canvas.pointer_up(0, {300, 150});
    EXPECT_EQ(content->rect().min.x, 100.0f);
    EXPECT_EQ(view->horizontal_normalized_position(), 0.0f);
}

TEST_F(LevelRow, LevelsScrolledOutOfTheViewportAreNotHit) {
    // Level 3 lies at 500..700, right of the viewport (100..500).
    canvas.pointer_down(0, {550, 150});
    canvas.pointer_up(0, {550, 150});
    // The point is inside level 3's own rectangle, so it is the viewport's edge at 500 that keeps
    // the press away from it.
    EXPECT_TRUE(clicked.empty());
    // Half of the 800 hidden units shifts the row by 400.
    view->set_horizontal_normalized_position(0.5f);  // level 3 now at 100..300
    canvas.pointer_down(0, {150, 150});
    canvas.pointer_up(0, {150, 150});
    EXPECT_EQ(clicked, (std::vector<int>{3}));
}

// The turns share one row and build on each other, so their order matters: 0.125, then three more
// notches to 0.5, one back to 0.375, two sideways to 0.625. The last turn is outside the row and
// leaves the position at 0.
TEST_F(LevelRow, TheMouseWheelOverTheRowScrollsItAndStopsAtItsEnds) {
    // Hidden: 800 units; a notch moves 100.
    struct Turn {
        Vec2 at;
        // Notches to the right move along the row, while notches up move back towards its start,
        // so the two have opposite signs.
        float right;
        float up;
        float position;
    };
    const Turn turns[] = {
        {{150, 150}, 0, -1, 0.125f},  // towards the player: further along the row
        {{450, 250}, 0, -3, 0.5f},    // over the row's background, not a level
        {{150, 150}, 0, 1, 0.375f},   // away: back towards the start
        {{150, 150}, 2, 0, 0.625f},   // a tilt to the right
        {{150, 150}, 0, -20, 1.0f},   // stops at the end
        {{150, 150}, 0, 20, 0.0f},    // and at the start
        {{700, 150}, 0, -1, 0.0f},    // outside the row
    };
    for (const Turn& t : turns) {
        SCOPED_TRACE(testing::Message()
                     << t.at.x << "," << t.at.y << " " << t.right << " " << t.up);
        // Goes through the engine, which has to find the canvas under the point, not straight to
        // this canvas.
        route_pointer_wheel(engine, t.at, t.right, t.up);
        EXPECT_FLOAT_EQ(view->horizontal_normalized_position(), t.position);
        // The content itself must have moved, not just the number the view reports.
        EXPECT_NEAR(content->rect().min.x, 100.0f - t.position * 800.0f, 1e-3f);
    }
    EXPECT_TRUE(clicked.empty());
}

TEST_F(LevelRow, TheViewportClipsTheContentsDrawing) {
    const Image* level = engine.find("Canvas/Scroll/Content/Level1")->get_component<Image>();
    // The clip is the viewport's corner and size, not the level's own rectangle.
    EXPECT_EQ(level->clip_rect(), (Rect{{100, 100}, {400, 200}}));
    EXPECT_EQ(view->clip_rect(), (Rect{{100, 100}, {400, 200}}));
    // The scroll view's own picture is not inside its viewport.
    EXPECT_EQ(view->object().get_component<Image>()->clip_rect(), std::nullopt);
    // A disabled view stops clipping, so its content is drawn whole again.
    view->set_enabled(false);
    EXPECT_EQ(level->clip_rect(), std::nullopt);
}

TEST(CanvasOrder, CanvasesDrawBySortOrderAndTheTopmostTakesThePointer) {
    Engine engine;
    Canvas& hud = test::make_canvas(engine);
    hud.object().set_name("Hud");
    hud.set_sort_order(5);
    Canvas& menu = test::make_canvas(engine);
    menu.object().set_name("Menu");
    Canvas& pause = test::make_canvas(engine);
    pause.object().set_name("Pause");
    pause.set_sort_order(5);
    Canvas& nested = test::make_canvas(engine);
    // A canvas under another canvas is not listed by itself, so the order below has three entries
    // for four canvases.
    nested.object().set_parent(&menu.object());
    // Menu keeps its initial sort order and comes before the two set to 5. Hud and Pause tie, and
    // the one created later is drawn later, so on top.
    EXPECT_EQ(canvases_in_draw_order(engine), (std::vector<Canvas*>{&menu, &hud, &pause}));

    std::string pressed;
    for (Canvas* c : {&hud, &menu, &pause}) {
        // The boxes lie at the same place on all three canvases, so which one hears the click
        // depends on canvas order alone.
        SceneObject& box = test::make_box(engine, c->object(), "Box", {0, 0}, {100, 100});
        box.add_component<Button>().on_click().add_listener(
            [&pressed, c](const Argument&) { pressed += c->object().name() + " "; });
    }
    EXPECT_TRUE(route_pointer_down(engine, 0, {50, 50}));
    EXPECT_TRUE(route_pointer_up(engine, 0, {50, 50}));
    // With the topmost canvas off, the same press falls through to Hud, next in line. Menu stays
    // covered both times.
    pause.set_enabled(false);
    EXPECT_TRUE(route_pointer_down(engine, 0, {50, 50}));
    EXPECT_TRUE(route_pointer_up(engine, 0, {50, 50}));
    EXPECT_FALSE(route_pointer_down(engine, 0, {500, 500}));
    EXPECT_EQ(pressed, "Pause Hud ");
}

TEST(CanvasHover, TheMouseHighlightsTheButtonItIsOverOnTheTopmostCanvasOnly) {
    TwoButtons t;
    Button& a = *t.a->get_component<Button>();
    Button& b = *t.b->get_component<Button>();
    EXPECT_TRUE(route_pointer_hover(t.engine, {50, 50}));
    EXPECT_TRUE(a.is_highlighted());
    EXPECT_EQ(a.state(), ButtonState::kHighlighted);
    // Both buttons are under this point, but only B on top lights up, and A loses its highlight in
    // the same call.
    EXPECT_TRUE(route_pointer_hover(t.engine, {150, 150}));
    EXPECT_FALSE(a.is_highlighted());
    EXPECT_TRUE(b.is_highlighted());
    // Over no control the call returns false, yet it still has to clear the highlight left on B.
    EXPECT_FALSE(route_pointer_hover(t.engine, {900, 600}));
    EXPECT_FALSE(b.is_highlighted());
}

TEST(CanvasScreen, FollowsTheScreenServiceThroughResolutionChanges) {
    Engine engine;
    ServiceSettings settings;
    settings.screen = ScreenSettings{1920, 1280, false, 60};
    install_services(engine, settings);
    Canvas& canvas = test::make_canvas(engine);
    EXPECT_EQ(canvas.screen_size(), (Vec2{1920, 1280}));
    // The canvas is 960 by 640 units, so the factor is 1920 / 960 = 2, and after the change 1440 /
    // 960 = 1.5. The size in units stays the same.
    EXPECT_FLOAT_EQ(canvas.scale_factor(), 2.0f);
    ASSERT_TRUE(Screen::of(engine).set_resolution(1440, 960, false));
    EXPECT_EQ(canvas.screen_size(), (Vec2{1440, 960}));
    EXPECT_FLOAT_EQ(canvas.scale_factor(), 1.5f);
    EXPECT_EQ(canvas.size(), (Vec2{960, 640}));
    // A canvas that follows the screen service refuses a size set by hand. The scaling test above
    // can set one because its engine has no services installed.
    EXPECT_THROW(canvas.set_screen_size({800, 600}), std::logic_error);
}

TEST(CanvasPointer, ASliderFollowsThePointerFromThePress) {
    Engine engine;
    Canvas& canvas = test::make_canvas(engine);
    SceneObject& box = test::make_box(engine, canvas.object(), "Music", {100, 100}, {200, 20});
    auto& slider = box.add_component<Slider>();
    slider.set_max_value(10.0f);
    std::vector<float> heard;
    slider.on_value_changed().add_listener(
        [&heard](const Argument& v) { heard.push_back(std::get<float>(v)); });

    // The slider spans 100..300 and its values run to 10, so the press alone moves it to (150 -
    // 100) / 200 * 10 = 2.5, before any move.
    canvas.pointer_down(0, {150, 110});
    EXPECT_FLOAT_EQ(slider.value(), 2.5f);
    canvas.pointer_move(0, {250, 110});
    EXPECT_FLOAT_EQ(slider.value(), 7.5f);
    // Past the right end the value is held at the maximum.
    canvas.pointer_move(0, {900, 110});
    EXPECT_FLOAT_EQ(slider.value(), 10.0f);
    canvas.pointer_up(0, {900, 110});
    // One call for each change of value; the release changes nothing and so adds no fourth entry.
    EXPECT_EQ(heard, (std::vector<float>{2.5f, 7.5f, 10.0f}));

    slider.set_interactable(false);
    // On an interactable slider this press would set 2.5 again.
    canvas.pointer_down(0, {150, 110});
    canvas.pointer_up(0, {150, 110});
    EXPECT_FLOAT_EQ(slider.value(), 10.0f);
}

}  // namespace
}  // namespace platform
