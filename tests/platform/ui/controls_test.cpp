// The controls themselves, driven as scripts drive them (controls.h): buttons, sliders,
// toggles, drop-downs, and the image's fill amount.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace platform {
namespace {

// during_press runs between the press and the release, inside is what pointer_up() is told, and
// clicks is the exact number of on_click calls expected.
struct ButtonCase {
    const char* name;
    bool interactable;
    std::function<void(Button&)> during_press;
    bool inside;
    int clicks;
};

TEST(ButtonControl, ClicksOnlyWhenInteractableAndReleasedInside) {
    // A click needs a button that can take the press and still can at the release. A press made
    // while it is not interactable stays ignored even if that changes before the release, and a
    // held press is lost once the button is disabled or made non-interactable.
    const ButtonCase cases[] = {
        {"interactable, released inside", true, [](Button&) {}, true, 1},
        {"interactable, released outside", true, [](Button&) {}, false, 0},
        {"not interactable", false, [](Button&) {}, true, 0},
        {"made non-interactable while held", true, [](Button& b) { b.set_interactable(false); },
         true, 0},
        {"made interactable while held: the press was ignored", false,
         [](Button& b) { b.set_interactable(true); }, true, 0},
        {"disabled while held", true, [](Button& b) { b.set_enabled(false); }, true, 0},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        auto& button = engine.create_object("Play").add_component<Button>();
        button.set_interactable(c.interactable);
        int clicks = 0;
        button.on_click().add_listener([&clicks](const Argument&) { ++clicks; });
        PointerControl& control = button;
        // Checked before during_press runs, so it is compared with the starting flag and not with
        // a later change.
        EXPECT_EQ(control.accepts_pointer(), c.interactable);
        control.pointer_down();
        c.during_press(button);
        control.pointer_up(c.inside);
        EXPECT_EQ(clicks, c.clicks);
    }
}

// heard lists the notifications in order, each followed by a space, and is empty when none fired.
// value is read after the change, so a silent change shows as an empty heard beside a new value.
struct NotifyCase {
    const char* name;
    // Performs the change and returns the notifications heard and the control's value after,
    // both as text.
    std::function<std::pair<std::string, std::string>(Engine&)> run;
    const char* heard;
    const char* value;
};

// Turns a notification's argument into table text. std::to_string writes six decimals, so cutting
// to four characters makes 0.5 "0.50". The cut truncates and suits values from 0 up to 10; a
// longer number would lose decimals or digits. A type not handled here gives "?".
std::string text_of(const Argument& a) {
    if (const auto* f = std::get_if<float>(&a)) {
        return std::to_string(*f).substr(0, 4);
    }
    if (const auto* b = std::get_if<bool>(&a)) {
        return *b ? "on" : "off";
    }
    if (const auto* i = std::get_if<int>(&a)) {
        return std::to_string(*i);
    }
    return "?";
}

// Runs one change on a new control and returns what its listeners heard and the value read
// afterwards. setup comes before the listener is attached, so its own changes are not recorded.
// Callers must name C, as in change<Slider>, because it cannot be deduced from lambdas passed as
// std::function.
template <typename C>
std::pair<std::string, std::string> change(Engine& engine, const std::function<void(C&)>& setup,
                                           const std::function<void(C&)>& act,
                                           const std::function<std::string(C&)>& read) {
    auto& control = engine.create_object("control").add_component<C>();
    setup(control);
    std::string heard;
    // The listener refers to the local heard, so the control must not change its value again after
    // this function returns.
    control.on_value_changed().add_listener(
        [&heard](const Argument& a) { heard += text_of(a) + " "; });
    act(control);
    // Braced initialisers are evaluated left to right: heard is copied before read() runs.
    return {heard, read(control)};
}

// These readers produce the same text form as text_of(), so heard and value can be written alike
// in the table.
std::function<std::string(Slider&)> slider_value() {
    return [](Slider& s) { return std::to_string(s.value()).substr(0, 4); };
}
std::function<std::string(Toggle&)> toggle_state() {
    return [](Toggle& t) { return std::string(t.is_on() ? "on" : "off"); };
}
std::function<std::string(Dropdown&)> dropdown_index() {
    return [](Dropdown& d) { return std::to_string(d.value()); };
}

// Makes indexes 0 to 2 valid. It is passed as the setup, so nothing it causes is recorded.
void three_options(Dropdown& d) {
    d.set_options({"Low", "Medium", "High"});
}

TEST(ControlNotifications, SetWithoutNotifyChangesTheValueAndFiresNothing) {
    const NotifyCase cases[] = {
        {"slider set",
         [](Engine& e) {
             return change<Slider>(
                 e, [](Slider&) {}, [](Slider& s) { s.set_value(0.5f); }, slider_value());
         },
         "0.50 ", "0.50"},
        {"slider set without notify",
         [](Engine& e) {
             return change<Slider>(
                 e, [](Slider&) {}, [](Slider& s) { s.set_value_without_notify(0.5f); },
                 slider_value());
         },
         "", "0.50"},
        {"slider set to the value it has",
         [](Engine& e) {
             // The setup puts the slider at 0.5 silently, so the set under test changes nothing
             // and must not notify.
             return change<Slider>(
                 e, [](Slider& s) { s.set_value_without_notify(0.5f); },
                 [](Slider& s) { s.set_value(0.5f); }, slider_value());
         },
         "", "0.50"},
        {"slider dragged",
         [](Engine& e) {
             return change<Slider>(
                 e, [](Slider&) {}, [](Slider& s) { s.drag_to(0.75f); }, slider_value());
         },
         "0.75 ", "0.75"},
        {"toggle set",
         [](Engine& e) {
             return change<Toggle>(
                 e, [](Toggle&) {}, [](Toggle& t) { t.set_is_on(true); }, toggle_state());
         },
         "on ", "on"},
        {"toggle set without notify",
         [](Engine& e) {
             return change<Toggle>(
                 e, [](Toggle&) {}, [](Toggle& t) { t.set_without_notify(true); }, toggle_state());
         },
         "", "on"},
        {"toggle switched by a script",
         [](Engine& e) {
             return change<Toggle>(
                 e, [](Toggle&) {}, [](Toggle& t) { t.switch_to(true); }, toggle_state());
         },
         "on ", "on"},
        {"toggle clicked twice",
         [](Engine& e) {
             return change<Toggle>(
                 e, [](Toggle&) {},
                 [](Toggle& t) {
                     // pointer_up(true) is a release inside. Each press and release flips the
                     // toggle, first to on and then back to off, and both flips notify.
                     t.pointer_down();
                     t.pointer_up(true);
                     t.pointer_down();
                     t.pointer_up(true);
                 },
                 toggle_state());
         },
         "on off ", "off"},
        {"drop-down set",
         [](Engine& e) {
             return change<Dropdown>(
                 e, three_options, [](Dropdown& d) { d.set_value(2); }, dropdown_index());
         },
         "2 ", "2"},
        {"drop-down set without notify",
         [](Engine& e) {
             return change<Dropdown>(
                 e, three_options, [](Dropdown& d) { d.set_value_without_notify(2); },
                 dropdown_index());
         },
         "", "2"},
        {"drop-down set past its options",
         [](Engine& e) {
             // With three options the last index is 2, so 9 is held to 2. The listener hears the
             // index that was stored, not the one asked for.
             return change<Dropdown>(
                 e, three_options, [](Dropdown& d) { d.set_value(9); }, dropdown_index());
         },
         "2 ", "2"},
    };
    for (const NotifyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        const auto [heard, value] = c.run(engine);
        EXPECT_EQ(heard, c.heard);
        EXPECT_EQ(value, c.value);
    }
}

struct SliderCase {
    float min;
    float max;
    bool whole;
    float set;
    float value;
};

TEST(SliderControl, KeepsItsValueInRangeAndWholeWhenAsked) {
    // Values outside the range go to the nearer end: -2 becomes 0 and 5 becomes 1. NaN becomes 0,
    // the lower end. With whole numbers 3.4 gives 3 and 3.6 gives 4, while 12.7 gives 10, since
    // rounding must not carry it past the end. In the last row the ends 1 and 0 bound 2 to 1.
    const SliderCase cases[] = {
        {0, 1, false, 0.3f, 0.3f},
        {0, 1, false, -2, 0},
        {0, 1, false, 5, 1},
        {0, 1, false, std::numeric_limits<float>::quiet_NaN(), 0},
        {0, 10, true, 3.4f, 3},
        {0, 10, true, 3.6f, 4},
        {0, 10, true, 12.7f, 10},
        {-5, 5, false, -7, -5},
        // Ends given the wrong way round still bound it.
        {1, 0, false, 2, 1},
    };
    for (const SliderCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.min << ".." << c.max << (c.whole ? " whole " : " ") << c.set);
        Engine engine;
        auto& slider = engine.create_object("s").add_component<Slider>();
        // The range and the rounding are set before the value, so set_value() alone has to apply
        // them.
        slider.set_min_value(c.min);
        slider.set_max_value(c.max);
        slider.set_whole_numbers(c.whole);
        slider.set_value(c.set);
        EXPECT_EQ(slider.value(), c.value);
        EXPECT_EQ(slider.current_value(), c.value);
    }
}

TEST(SliderControl, NarrowingTheRangeMovesTheValueAndTellsTheListeners) {
    Engine engine;
    auto& slider = engine.create_object("s").add_component<Slider>();
    // Set before the listener is attached, so 0.8 is not among the values heard.
    slider.set_value(0.8f);
    std::vector<float> heard;
    slider.on_value_changed().add_listener(
        [&heard](const Argument& v) { heard.push_back(std::get<float>(v)); });
    // Lowering the maximum to 0.5 pulls 0.8 down and notifies once. Raising it to 2 neither brings
    // 0.8 back nor notifies, as the value already fits.
    slider.set_max_value(0.5f);
    slider.set_max_value(2.0f);
    EXPECT_EQ(slider.value(), 0.5f);
    EXPECT_EQ(heard, (std::vector<float>{0.5f}));
}

TEST(SliderControl, ANonInteractableSliderIgnoresDragsButNotCode) {
    Engine engine;
    auto& slider = engine.create_object("s").add_component<Slider>();
    // The flag stops drag_to(), which stands for the user, but not set_value(), which code calls.
    slider.set_interactable(false);
    slider.drag_to(0.6f);
    EXPECT_EQ(slider.value(), 0.0f);
    slider.set_value(0.6f);
    EXPECT_EQ(slider.value(), 0.6f);
}

TEST(ToggleControl, TheCheckmarkShowsTheStateAndANonInteractableToggleIgnoresTaps) {
    Engine engine;
    SceneObject& object = engine.create_object("Vibrate");
    auto& tick = engine.create_object("Tick", &object).add_component<Image>();
    auto& toggle = object.add_component<Toggle>();
    // Attaching the checkmark applies the current state at once, so the tick goes off with the
    // toggle. Later changes keep it in step, the silent ones included.
    toggle.set_checkmark(&tick);
    EXPECT_FALSE(tick.enabled());
    toggle.set_without_notify(true);
    EXPECT_TRUE(tick.enabled());

    toggle.set_interactable(false);
    // Unlike a slider's set_value(), switch_to() obeys the interactable flag. It and the full tap
    // are both ignored, so the toggle stays on.
    toggle.switch_to(false);
    toggle.pointer_down();
    toggle.pointer_up(true);
    EXPECT_TRUE(toggle.is_on());
    EXPECT_FALSE(toggle.accepts_pointer());
}

TEST(DropdownControl, TheCaptionShowsTheSelectedOption) {
    Engine engine;
    SceneObject& object = engine.create_object("Quality");
    auto& caption = engine.create_object("Label", &object).add_component<Text>();
    auto& dropdown = object.add_component<Dropdown>();
    dropdown.set_caption(&caption);
    // Without options the caption is empty and the index is still 0, so setting the options
    // selects and shows the first one.
    EXPECT_EQ(caption.displayed_text(), "");
    EXPECT_EQ(dropdown.value(), 0);
    dropdown.set_options({"Low", "Medium", "High"});
    EXPECT_EQ(caption.displayed_text(), "Low");
    dropdown.set_value_without_notify(1);
    EXPECT_EQ(caption.displayed_text(), "Medium");
    // The selected index was 1, which a list of one option does not have, so it falls back to 0.
    dropdown.set_options({"Only"});
    EXPECT_EQ(dropdown.value(), 0);
    EXPECT_EQ(dropdown.selected_text(), "Only");
}

TEST(ImageFill, SteppedByAHundredthFromZeroItReachesExactlyOneOnThe101stStep) {
    Engine engine;
    auto& bar = engine.create_object("ParkingBar").add_component<Image>();
    bar.set_fill_amount(0.0f);
    // 0 means not full yet. The loop ends at the first full step, so 120 is just a bound that
    // keeps a bar that never fills from looping forever.
    int first_full = 0;
    for (int step = 1; step <= 120 && first_full == 0; ++step) {
        // As a parking bay does it: add while the bar is not exactly full.
        if (bar.fill_amount() != 1.0f) {
            // The sum after step 100 is a little under 1, so step 101 goes to about 1.01. The
            // clamp in set_fill_amount() turns that into exactly 1.0f; without it the != test
            // above would miss 1 and the bar would never count as full.
            bar.set_fill_amount(bar.fill_amount() + 0.01f);
        }
        if (bar.fill_amount() == 1.0f) {
            first_full = step;
        }
        if (step == 100) {
            // Single-precision sums of 0.01 fall just short of 1 after a hundred steps.
            EXPECT_LT(bar.fill_amount(), 1.0f);
            EXPECT_GT(bar.fill_amount(), 0.99999f);
        }
    }
    EXPECT_EQ(first_full, 101);
    EXPECT_EQ(bar.fill_amount(), 1.0f);
}

struct FillCase {
    float set;
    float read;
};

TEST(ImageFill, IsClampedToZeroToOne) {
    // In range the amount is kept exactly. Below 0 it reads 0, and above 1 it reads 1, even for
    // the smallest step above 1 and for infinity. NaN reads 0, so it cannot spread into the
    // drawing.
    const FillCase cases[] = {
        {0.25f, 0.25f},
        {0.0f, 0.0f},
        {1.0f, 1.0f},
        {-0.5f, 0.0f},
        {1.0000001f, 1.0f},
        {7.0f, 1.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {std::numeric_limits<float>::infinity(), 1.0f},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.set);
        Engine engine;
        auto& image = engine.create_object("i").add_component<Image>();
        // A new image starts full, so the rows that expect less than 1 show that the setter took
        // effect.
        EXPECT_EQ(image.fill_amount(), 1.0f);
        image.set_fill_amount(c.set);
        EXPECT_EQ(image.fill_amount(), c.read);
    }
}

struct LinearFillCase {
    const char* name;
    FillMethod method;
    FillOrigin origin;
    Rect drawn;
};

class LinearFill : public ::testing::TestWithParam<LinearFillCase> {};

TEST_P(LinearFill, DrawsTheFilledPartFromItsOrigin) {
    Engine engine;
    Image& image = engine.create_object("bar").add_component<Image>();
    image.set_fill_method(GetParam().method);
    image.set_fill_origin(GetParam().origin);
    image.set_fill_amount(0.25f);
    // A quarter of the 200 by 40 box is 50 wide or 10 high. From the left it starts at x = 100,
    // from the right at 300 - 50 = 250. From the bottom it starts at y = 50, from the top at 90 -
    // 10 = 80, so y grows upwards.
    EXPECT_EQ(image.drawn_rect({{100, 50}, {200, 40}}), GetParam().drawn);
    // A simple image ignores the fill amount, still 0.25 here, and draws its whole box.
    image.set_type(ImageType::kSimple);
    EXPECT_EQ(image.drawn_rect({{100, 50}, {200, 40}}), (Rect{{100, 50}, {200, 40}}));
}

// The case names become part of the test names, so they must be unique and made of letters and
// digits, without spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, LinearFill,
    ::testing::Values(
        LinearFillCase{
            "FromTheLeft", FillMethod::kHorizontal, FillOrigin::kLeft, {{100, 50}, {50, 40}}},
        LinearFillCase{
            "FromTheRight", FillMethod::kHorizontal, FillOrigin::kRight, {{250, 50}, {50, 40}}},
        LinearFillCase{
            "FromTheBottom", FillMethod::kVertical, FillOrigin::kBottom, {{100, 50}, {200, 10}}},
        LinearFillCase{
            "FromTheTop", FillMethod::kVertical, FillOrigin::kTop, {{100, 80}, {200, 10}}},
        LinearFillCase{"RadialDrawsTheWholeBox",
                       FillMethod::kRadial,
                       FillOrigin::kTop,
                       {{100, 50}, {200, 40}}}),
    [](const ::testing::TestParamInfo<LinearFillCase>& c) { return std::string(c.param.name); });

TEST(RadialFill, SweepsFromItsOriginInItsDirection) {
    Engine engine;
    Image& icon = engine.create_object("icon").add_component<Image>();
    icon.set_fill_method(FillMethod::kRadial);
    icon.set_fill_origin(FillOrigin::kBottom);
    icon.set_fill_amount(0.25f);
    // The pair is a start angle and a signed sweep in degrees. Bottom is 270, and a quarter of 360
    // clockwise, the direction when none is set, is -90. Right is 0, and the same quarter the
    // other way is +90.
    EXPECT_EQ(icon.radial_sweep(), (RadialSweep{270.0f, -90.0f}));
    icon.set_fill_origin(FillOrigin::kRight);
    icon.set_fill_clockwise(false);
    EXPECT_EQ(icon.radial_sweep(), (RadialSweep{0.0f, 90.0f}));
}

TEST(SlicedImage, KeepsItsCornersAndShrinksBordersThatDoNotFit) {
    Engine engine;
    Image& panel = engine.create_object("panel").add_component<Image>();
    panel.set_type(ImageType::kSliced);
    // The order is left, bottom, right, top, as the slices show. They run row by row from the
    // lower left, so 0 is that corner, 4 the centre and 8 the upper right. In a 200 by 100 box the
    // centre is 200 - 10 - 30 = 160 wide and 100 - 20 - 40 = 40 high.
    panel.set_border({10, 20, 30, 40});
    const std::array<Rect, 9> parts = panel.slices({{0, 0}, {200, 100}});
    EXPECT_EQ(parts[0], (Rect{{0, 0}, {10, 20}}));
    EXPECT_EQ(parts[4], (Rect{{10, 20}, {160, 40}}));
    EXPECT_EQ(parts[8], (Rect{{170, 60}, {30, 40}}));
    // 30 wide: the 10 + 30 of border shrink to 7.5 + 22.5; the centre column has none left.
    const std::array<Rect, 9> narrow = panel.slices({{0, 0}, {30, 100}});
    EXPECT_EQ(narrow[0].size.x, 7.5f);
    EXPECT_EQ(narrow[1].size.x, 0.0f);
    // Just the width shrinks: the box is still 100 high, so the bottom border keeps its 20.
    EXPECT_EQ(narrow[2], (Rect{{7.5f, 0}, {22.5f, 20}}));
}

// Every character 0.5 of the font size wide.
float half_em(std::string_view text, int size) {
    return static_cast<float>(text.size()) * 0.5f * static_cast<float>(size);
}

struct LayoutCase {
    const char* name;
    TextAlignment alignment;
    HorizontalOverflow horizontal;
    VerticalOverflow vertical;
    std::vector<std::string> lines;
    Vec2 first_line_corner;
};

class TextLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(TextLayout, WrapsTruncatesAndAligns) {
    Engine engine;
    Text& text = engine.create_object("objective").add_component<Text>();
    text.set_text("park the truck\nin the bay");
    text.set_font_size(10);  // 5 wide per character, 10 high per line
    text.set_alignment(GetParam().alignment);
    text.set_horizontal_overflow(GetParam().horizontal);
    text.set_vertical_overflow(GetParam().vertical);
    // "park the truck" has 14 characters and needs 70, so it wraps after "park the". "in the bay"
    // needs exactly 50 and still fits. That makes three lines, 30 high in a box of 25, so
    // truncating drops the last.
    const Rect box{{0, 0}, {50, 25}};  // 10 characters, 2 lines
    const std::vector<TextLine> laid = text.layout(box, half_em);
    std::vector<std::string> lines;
    for (const TextLine& l : laid) {
        lines.push_back(l.text);
        // A line's rectangle is as wide as its own text, not as the box, which is what lets
        // alignment shift it.
        EXPECT_EQ(l.rect.size, (Vec2{half_em(l.text, 10), 10.0f}));
    }
    EXPECT_EQ(lines, GetParam().lines);
    // Stops the test here if no line was laid out, since front() on an empty vector is undefined.
    ASSERT_FALSE(laid.empty());
    EXPECT_EQ(laid.front().rect.min, GetParam().first_line_corner);
}

// The corner is the first line's lower left. Upper left: y = 25 - 10 = 15. Lower right: "park the"
// is 40 wide, so x = 50 - 40 = 10, and with two lines below it y = 20. Middle centre without
// wrapping: x = (50 - 70) / 2 = -10, and two lines centred in 25 start at 2.5, so the first is at
// 12.5.
INSTANTIATE_TEST_SUITE_P(Table, TextLayout,
                         ::testing::Values(LayoutCase{"WrapTruncateUpperLeft",
                                                      TextAlignment::kUpperLeft,
                                                      HorizontalOverflow::kWrap,
                                                      VerticalOverflow::kTruncate,
                                                      {"park the", "truck"},
                                                      {0, 15}},
                                           LayoutCase{"WrapOverflowLowerRight",
                                                      TextAlignment::kLowerRight,
                                                      HorizontalOverflow::kWrap,
                                                      VerticalOverflow::kOverflow,
                                                      {"park the", "truck", "in the bay"},
                                                      {10, 20}},
                                           LayoutCase{"NoWrapMiddleCenter",
                                                      TextAlignment::kMiddleCenter,
                                                      HorizontalOverflow::kOverflow,
                                                      VerticalOverflow::kTruncate,
                                                      {"park the truck", "in the bay"},
                                                      {-10, 12.5f}}),
                         [](const ::testing::TestParamInfo<LayoutCase>& c) {
                             return std::string(c.param.name);
                         });

TEST(TextLayout, AWordWiderThanTheBoxStandsAlone) {
    Engine engine;
    Text& text = engine.create_object("t").add_component<Text>();
    // The box holds 30 / 5 = 6 characters. The 14-letter word is neither split nor dropped: it
    // takes a line to itself and sticks out, and its neighbours go on lines of their own.
    text.set_text("a transportation b");
    text.set_font_size(10);
    std::vector<std::string> lines;
    for (const TextLine& l : text.layout({{0, 0}, {30, 100}}, half_em)) {
        lines.push_back(l.text);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "transportation", "b"}));
}

struct StateColorCase {
    const char* name;
    std::function<void(Button&)> act;
    ButtonState state;
    Color tint;
};

class ButtonColors : public ::testing::TestWithParam<StateColorCase> {};

TEST_P(ButtonColors, TheStateTintsTheTargetGraphic) {
    Engine engine;
    SceneObject& o = engine.create_object("play");
    Image& image = o.add_component<Image>();
    // Green is 0.5 so that the test can tell a tint multiplied into the image's own colour from
    // one that replaces it. The button is given no target and tints the Image on its own object.
    image.set_color({1, 0.5f, 1, 1});
    Button& button = o.add_component<Button>();
    // The colours are in the order normal, highlighted, pressed, disabled.
    button.set_colors(
        {{1, 1, 1, 1}, {0.9f, 0.9f, 0.9f, 1}, {0.5f, 0.5f, 0.5f, 1}, {1, 1, 1, 0.5f}});
    GetParam().act(button);
    EXPECT_EQ(button.state(), GetParam().state);
    EXPECT_EQ(image.tint(), GetParam().tint);
    const Color drawn = image.drawn_color();
    // Pressed, for example, draws green at 0.5 * 0.5 = 0.25. The image's own alpha is 1, so the
    // drawn alpha equals the tint's. Halving these floats is exact, so plain equality holds.
    EXPECT_EQ(drawn.g, 0.5f * GetParam().tint.g);
    EXPECT_EQ(drawn.a, GetParam().tint.a);
}

// When several states apply, disabled wins over pressed, and pressed over highlighted. Switching
// the component off is different from making it non-interactable: the state reads normal and the
// tint goes back to white, with no faded colour.
INSTANTIATE_TEST_SUITE_P(
    Table, ButtonColors,
    ::testing::Values(StateColorCase{"Normal", [](Button&) {}, ButtonState::kNormal, {1, 1, 1, 1}},
                      StateColorCase{"Highlighted",
                                     [](Button& b) { b.set_highlighted(true); },
                                     ButtonState::kHighlighted,
                                     {0.9f, 0.9f, 0.9f, 1}},
                      StateColorCase{"PressedOverHighlighted",
                                     [](Button& b) {
                                         b.set_highlighted(true);
                                         b.pointer_down();
                                     },
                                     ButtonState::kPressed,
                                     {0.5f, 0.5f, 0.5f, 1}},
                      StateColorCase{"ReleasedBackToNormal",
                                     [](Button& b) {
                                         b.pointer_down();
                                         // Released outside, so the button leaves the pressed
                                         // state without a click.
                                         b.pointer_up(false);
                                     },
                                     ButtonState::kNormal,
                                     {1, 1, 1, 1}},
                      StateColorCase{"DisabledOverAll",
                                     [](Button& b) {
                                         b.pointer_down();
                                         b.set_interactable(false);
                                     },
                                     ButtonState::kDisabled,
                                     {1, 1, 1, 0.5f}},
                      StateColorCase{"SwitchedOffDropsTheTint",
                                     [](Button& b) { b.set_enabled(false); },
                                     ButtonState::kNormal,
                                     {1, 1, 1, 1}}),
    [](const ::testing::TestParamInfo<StateColorCase>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace platform
