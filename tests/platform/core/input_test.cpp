// The action table: actions held by their keys, by devices and by scripts' taps, one frame of
// action_down per press, the capture of an overlay and the UI's consumption of a press.

#include "platform/core/input.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Drives an Input by hand, frame by frame: events are queued or tapped first, sample() takes them
// in, and the queries then answer for that frame. An action stays held while a key or a device
// holds it, and its down and up edges last one frame. Later tests rebind keys, let an overlay
// capture the input and let the UI consume a press, which changes what the queries report.
TEST(InputActions, EachActionIsHeldByItsDefaultKey) {
    const struct {
        Key key;
        Action action;
    } cases[] = {
        {Key::kEnter, Action::kConfirm},  {Key::kEscape, Action::kBack},
        {Key::kUp, Action::kFocusUp},     {Key::kDown, Action::kFocusDown},
        {Key::kLeft, Action::kFocusLeft}, {Key::kRight, Action::kFocusRight},
    };
    for (const auto& c : cases) {
        Input input;
        input.queue_key(c.key, true);
        input.sample();
        EXPECT_TRUE(input.action_down(c.action)) << action_name(c.action);
        // Nothing is queued between these two samples, so the key counts as held on: action()
        // stays true and action_down() drops back to false.
        input.sample();
        EXPECT_TRUE(input.action(c.action)) << action_name(c.action);
        EXPECT_FALSE(input.action_down(c.action)) << action_name(c.action) << ": held, not again";
        input.queue_key(c.key, false);
        input.sample();
        EXPECT_TRUE(input.action_up(c.action)) << action_name(c.action);
        EXPECT_FALSE(input.action(c.action)) << action_name(c.action);
    }
}

TEST(InputActions, NamesRoundTrip) {
    for (std::size_t a = 0; a < static_cast<std::size_t>(Action::kCount); ++a) {
        const auto action = static_cast<Action>(a);
        EXPECT_EQ(action_from_name(action_name(action)), action);
    }
    EXPECT_EQ(action_from_name("Jump"), std::nullopt);
}

TEST(InputActions, AKeyAndADeviceHoldItUntilBothLetGo) {
    Input input;
    input.queue_key(Key::kEnter, true);
    input.queue_action(Action::kConfirm, true);
    input.sample();
    EXPECT_TRUE(input.action_down(Action::kConfirm));
    // Enter is let go while the device still holds the action, so no up edge may show until the
    // device releases it too.
    input.queue_key(Key::kEnter, false);
    input.sample();
    EXPECT_TRUE(input.action(Action::kConfirm));
    EXPECT_FALSE(input.action_up(Action::kConfirm));
    input.queue_action(Action::kConfirm, false);
    input.sample();
    EXPECT_TRUE(input.action_up(Action::kConfirm));
}

TEST(InputActions, TapsInFramesOneAfterAnotherAreEachAPress) {
    Input input;
    int presses = 0;
    for (int frame = 0; frame < 3; ++frame) {
        // No idle frame lies between the taps. If they merged into one long hold, the count below
        // would be 1 and not 3.
        input.tap_action(Action::kFocusRight);
        input.sample();
        presses += input.action_down(Action::kFocusRight) ? 1 : 0;
    }
    EXPECT_EQ(presses, 3);
    // A tap needs no release event: a frame without one lets the action go and shows the up edge.
    input.sample();
    EXPECT_TRUE(input.action_up(Action::kFocusRight));
    // A key pressed and let go before a frame samples it still presses once.
    input.queue_key(Key::kEscape, true);
    input.queue_key(Key::kEscape, false);
    input.sample();
    // Both edges show in the same frame while action() is false, so code that polls action() alone
    // would miss this press.
    EXPECT_TRUE(input.action_down(Action::kBack));
    EXPECT_TRUE(input.action_up(Action::kBack));
    EXPECT_FALSE(input.action(Action::kBack));
}

TEST(InputActions, BoundKeysReplaceTheDefaults) {
    Input input;
    input.bind_keys(Action::kConfirm, {Key::kSpace, Key::kE});
    // Enter is the default key of kConfirm and must do nothing now, since bind_keys() replaces the
    // list. One of the two bound keys is enough.
    input.queue_key(Key::kEnter, true);
    input.sample();
    EXPECT_FALSE(input.action(Action::kConfirm));
    input.queue_key(Key::kE, true);
    input.sample();
    EXPECT_TRUE(input.action_down(Action::kConfirm));
}

TEST(InputActions, ACaptureHidesThemFromTheGameButNotFromTheUi) {
    Input input;
    input.set_captured(true);
    input.tap_key(Key::kEscape);
    input.sample();
    EXPECT_FALSE(input.action_down(Action::kBack));
    EXPECT_FALSE(input.action(Action::kBack));
    EXPECT_TRUE(input.captured_action_down(Action::kBack));
}

TEST(InputActions, AConsumedPressReadsAsNoneForTheRestOfTheFrame) {
    Input input;
    input.tap_action(Action::kConfirm);
    input.sample();
    input.consume(Action::kConfirm);
    // Consuming hides the press from the game's query and from the overlay's, but leaves the hold
    // alone.
    EXPECT_FALSE(input.action_down(Action::kConfirm));
    EXPECT_FALSE(input.captured_action_down(Action::kConfirm));
    EXPECT_TRUE(input.action(Action::kConfirm)) << "still held";
    // This sample has no tap and lets the action go, so the next tap is a new press.
    input.sample();
    input.tap_action(Action::kConfirm);
    input.sample();
    EXPECT_TRUE(input.action_down(Action::kConfirm)) << "the next press is not consumed";
}

}  // namespace
}  // namespace platform
