/*
 * Drives a control panel with stick deflections, button calls and a key, and checks the flags and
 * reports that come out. The stick rewrites the four direction flags as frames run, while the
 * buttons set flags that stay until released. In each physics step the panel sends one list of
 * pressed codes, holding the highest-priority flag or nothing, and the fixture appends it to
 * reports. Tests therefore run steps after an input before they read anything, and either clear
 * reports first or look at its last entry.
 */
#include <string>
#include <vector>

#include "game/vehicles/ControlPanel.h"
#include "tests/game/vehicles/vehicle_world.h"

namespace {

// The constructor body runs after the member initialisers below, so the stick, the music source
// and the panel all exist when it wires them together.
class PanelTest : public vehicles_test::VehicleWorld {
protected:
    PanelTest() {
        panel.joystickValue = &joystick;
        panel.MusicSound = &music;
        panel.KeyPressed.add_listener(
            [this](const std::vector<PressedKeyCode>& keys) { reports.push_back(keys); });
    }

    // Returns the source it was given, so that a member initialiser can add the clip and bind the
    // reference in one expression.
    static platform::AudioSource& with_clip(platform::AudioSource& s) {
        s.clip = platform::AudioClip("sounds/music.wav");
        return s;
    }

    // Button flags outlive a step. Without this a flag left from an earlier case could win by
    // priority and be reported in place of the expected one.
    void clear_flags() {
        panel.IsSpeedup = panel.IsSpeedDown = panel.IsForward = panel.IsBack = false;
        panel.IsLeft = panel.IsRight = panel.IsTurnLeft = panel.IsTurnRight = false;
    }

    platform::Joystick& joystick = stick();
    platform::AudioSource& music = with_clip(sound("Music"));
    ControlPanel& panel = engine.create_object("Panel").add_component<ControlPanel>();
    std::vector<std::vector<PressedKeyCode>> reports;
};

// The rows close in on each limit from both sides: back begins between -0.79 and -0.81, forward
// between 0.59 and 0.61, and either side between 0.39 and 0.41. No flags are cleared between rows,
// so the stick must also lower the ones it raised before.
TEST_F(PanelTest, StickThresholdsDifferPerDirection) {
    struct Case {
        float h, v;
        bool forward, back, left, right;
    };
    const Case cases[] = {
        {0.0f, -0.79f, false, false, false, false},
        {0.0f, -0.81f, false, true, false, false},
        {0.0f, 0.59f, false, false, false, false},
        {0.0f, 0.61f, true, false, false, false},
        {0.39f, 0.0f, false, false, false, false},
        {-0.39f, 0.0f, false, false, false, false},
        {0.41f, 0.0f, false, false, false, true},
        {-0.41f, 0.0f, false, false, true, false},
        // Single precision -0.8 lies beyond -0.8 in double precision.
        {0.0f, -0.8f, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("h " + std::to_string(c.h) + " v " + std::to_string(c.v));
        joystick.deflect(c.h, c.v);
        steps(1);
        EXPECT_EQ(panel.IsForward, c.forward);
        EXPECT_EQ(panel.IsBack, c.back);
        EXPECT_EQ(panel.IsLeft, c.left);
        EXPECT_EQ(panel.IsRight, c.right);
    }
}

// The winner is pressed first in one row and second in the other two, so the result cannot come
// from the order of the presses.
TEST_F(PanelTest, ReportsOnlyTheFirstFlagInPriorityOrder) {
    struct Case {
        const char* name;
        // Plain functions: the sanitizer build misreports calls through member-function pointers
        // taken from a table.
        void (*first)(ControlPanel&);
        void (*second)(ControlPanel&);
        PressedKeyCode reported;
    };
    const Case cases[] = {
        {"lift over turn", [](ControlPanel& p) { p.SpeedDownPressed(); },
         [](ControlPanel& p) { p.TrunedRightButtonPressed(); }, PressedKeyCode::SpeedDownPressed},
        {"up over down", [](ControlPanel& p) { p.SpeedDownPressed(); },
         [](ControlPanel& p) { p.SpeedUpPressed(); }, PressedKeyCode::SpeedUpPressed},
        {"turn left over right", [](ControlPanel& p) { p.TrunedRightButtonPressed(); },
         [](ControlPanel& p) { p.TrunedLeftButtonPressed(); }, PressedKeyCode::TurnLeftPressed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_flags();
        c.first(panel);
        c.second(panel);
        reports.clear();
        steps(1);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0], std::vector<PressedKeyCode>{c.reported});
    }
}

TEST_F(PanelTest, OneReportEveryPhysicsStepEmptyWithoutInput) {
    // One frame of 0.06 s holds three physics steps. Three reports show that they follow the steps
    // and not the frames.
    engine.run_frame(0.06f);
    ASSERT_EQ(reports.size(), 3u);
    for (const auto& keys : reports) {
        EXPECT_TRUE(keys.empty());
    }
}

TEST_F(PanelTest, StickAndLiftButtonTogether) {
    panel.SpeedUpPressed();
    joystick.deflect(0.0f, 1.0f);
    steps(2);
    EXPECT_TRUE(panel.IsForward) << "the forward flag is still there for direct readers";
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), std::vector<PressedKeyCode>{PressedKeyCode::SpeedUpPressed});
    // The stick is still fully forward, so releasing the lift button lets the forward flag through
    // to the next report.
    panel.SpeedUpReleaseed();
    steps(1);
    EXPECT_EQ(reports.back(), std::vector<PressedKeyCode>{PressedKeyCode::ForwardPressed});
    panel.BackButtonPressed();
    steps(1);
    EXPECT_FALSE(panel.IsBack) << "the stick overwrites the back button every frame";
}

TEST_F(PanelTest, MusicKeyRestartsMusicOnlyBelowFullVolume) {
    music.set_volume(1.0f);
    // The key goes down once and is not released, so both halves of the test run with it held.
    // Only the volume differs: at 1.0 the music stays silent, at 0.3 it starts and the volume is
    // put back to 1.0.
    engine.input().queue_key(platform::Key::kM, true);
    steps(3);
    EXPECT_FALSE(music.is_playing());
    music.set_volume(0.3f);
    steps(3);
    EXPECT_TRUE(music.is_playing());
    EXPECT_FLOAT_EQ(music.volume, 1.0f);
}

}  // namespace
