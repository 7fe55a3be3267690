/*
 * Checks the animations that carcontrolbuttonsanim gives the on-screen driving controls. A press
 * or release call starts a tween, which moves as frames of 0.02 s are run, and the tests then read
 * the transform. Pedals and steering buttons slide their first child and leave the control itself
 * in place, while the handbrake and the swing-in turn the control's own z angle. The tween and
 * audio systems are installed before any component is made, and a test builds its control before
 * it calls an operation on it.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "game/vehicles/carcontrolbuttonsanim.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/packages/tween/tween_system.h"
#include "tests/support/case_name.h"

namespace {

// Sets how finely a tween is sampled: one of 1 s is over after 50 frames, and tests add a frame or
// so before they expect it to have ended.
constexpr float kFrame = 0.02f;

// A press or release operation of the buttons component, as a plain function: the sanitizer
// build misreports calls through member-function pointers taken from a parameter table.
using Operation = void (*)(carcontrolbuttonsanim&, platform::SceneObject*);

// Difference of two angles in degrees, folded into -180..180.
float angle_diff(float a, float b) {
    // Euler angles may come back as 345 where a test means -15. The plain difference of 360 folds
    // to 0, so equal directions compare as equal.
    return std::remainder(a - b, 360.0f);
}

class DrivingButtons : public ::testing::Test {
protected:
    DrivingButtons() {
        platform::install_tweens(engine);
        platform::install_audio(engine);
        platform::SceneObject& sound = engine.create_object("HandBrakeSound");
        handbrake_sound = &sound.add_component<platform::AudioSource>();
        // Silent from the start, so that a playing source proves that a press played it.
        handbrake_sound->play_on_awake = false;
        handbrake_sound->clip = platform::AudioClip("sounds/handbrake.wav");
        buttons = &engine.create_object("HUD").add_component<carcontrolbuttonsanim>();
        buttons->HandBrakeSound = platform::Handle<platform::AudioSource>(handbrake_sound);
    }

    // A control whose inner graphic (first child) stands at `rest`.
    platform::SceneObject& control(const std::string& name, platform::Vec3 rest) {
        // The graphic is made as the control's first child because that is the object the slide
        // operations move. Its offset is set before any press, so the component can take it as the
        // place to return to.
        platform::SceneObject& c = engine.create_object(name);
        engine.create_object(name + "Graphic", &c).transform().set_local_position(rest);
        return c;
    }

    void seconds(float s) {
        // Rounds the frame count because the division may land just under a whole number. 0.24 /
        // 0.02 should be 12 frames, and cutting off the fraction could make it 11.
        for (int i = 0; i < static_cast<int>(std::lround(s / kFrame)); ++i) {
            engine.run_frame(kFrame);
        }
    }

    static void expect_near(platform::Vec3 actual, platform::Vec3 expected) {
        EXPECT_NEAR(actual.x, expected.x, 1e-4f);
        EXPECT_NEAR(actual.y, expected.y, 1e-4f);
        EXPECT_NEAR(actual.z, expected.z, 1e-4f);
    }

    platform::Engine engine;
    platform::LogRecorder log{engine.log()};
    platform::AudioSource* handbrake_sound = nullptr;
    carcontrolbuttonsanim* buttons = nullptr;
};

// One sliding control: its press and release operations and the offset its graphic rests at. The
// offsets differ from row to row, so a release that used one shared rest point would fail.
struct SlideCase {
    const char* name;
    Operation down;
    Operation up;
    platform::Vec3 rest;
};

class ButtonSlide : public DrivingButtons, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(ButtonSlide, PressSlidesToTheSharedPointAndReleaseRestoresTheRestOffset) {
    const SlideCase& c = GetParam();
    platform::SceneObject& pedal = control(c.name, c.rest);
    platform::SceneObject& graphic = pedal.child(0);

    c.down(*buttons, &pedal);
    // 12 frames, about the middle of the slide. The two distance checks below measure from the
    // rest offset and from the shared point (-1, 1), and both must exceed 0.1, which rules out a
    // slide that jumps or has not begun.
    seconds(0.24f);
    const platform::Vec3 halfway = graphic.transform().local_position();
    EXPECT_GT(std::hypot(halfway.x - c.rest.x, halfway.y - c.rest.y), 0.1f) << "not moving";
    EXPECT_GT(std::hypot(halfway.x + 1.0f, halfway.y - 1.0f), 0.1f) << "arrived too early";
    seconds(0.3f);
    expect_near(graphic.transform().local_position(), {-1.0f, 1.0f, 0.0f});
    // The control stays at its origin, so just the graphic has moved.
    expect_near(pedal.transform().local_position(), {});

    c.up(*buttons, &pedal);
    // 26 frames for the way back, which must therefore take no longer than about half a second.
    seconds(0.52f);
    expect_near(graphic.transform().local_position(), c.rest);
}

// The release comes 0.1 s into the press, so for a while two tweens move the same graphic. The
// expected end is the original rest offset, not the point the graphic had reached when the finger
// lifted.
TEST_P(ButtonSlide, AQuickTapStillEndsAtRest) {
    const SlideCase& c = GetParam();
    platform::SceneObject& pedal = control(c.name, c.rest);
    c.down(*buttons, &pedal);
    seconds(0.1f);
    c.up(*buttons, &pedal);
    // Now 0.54 s after the press but 0.44 s after the release. The extra 0.1 s below gives the
    // release the same 0.54 s.
    seconds(0.44f);
    // The press tween has ended; the release tween, made later, has the last word.
    seconds(0.1f);
    expect_near(pedal.child(0).transform().local_position(), c.rest);
}

// The lambdas capture nothing, which is what lets them convert to the plain function pointer type
// Operation.
INSTANTIATE_TEST_SUITE_P(
    Controls, ButtonSlide,
    ::testing::Values(
        SlideCase{"Race",
                  [](carcontrolbuttonsanim& b, platform::SceneObject* o) { b.racedown(o); },
                  [](carcontrolbuttonsanim& b, platform::SceneObject* o) { b.raceup(o); },
                  {5.9f, -8.6f, 0.0f}},
        SlideCase{"Brake",
                  [](carcontrolbuttonsanim& b, platform::SceneObject* o) { b.breakdown(o); },
                  [](carcontrolbuttonsanim& b, platform::SceneObject* o) { b.breakup(o); },
                  {8.1f, -7.5f, 0.0f}},
        SlideCase{"Left",
                  [](carcontrolbuttonsanim& b, platform::SceneObject* o) { b.leftbuttondown(o); },
                  [](carcontrolbuttonsanim& b, platform::SceneObject* o) { b.leftbuttonup(o); },
                  {9.0f, -2.0f, 0.0f}},
        SlideCase{"Right",
                  [](carcontrolbuttonsanim& b, platform::SceneObject* o) { b.rightbuttondown(o); },
                  [](carcontrolbuttonsanim& b, platform::SceneObject* o) { b.rightbuttonup(o); },
                  {-11.0f, -1.0f, 0.0f}}),
    test_support::CaseName{});

TEST_F(DrivingButtons, HandbrakeTiltsOnlyItsZAngleAndSoundsOnEveryPress) {
    platform::SceneObject& lever = engine.create_object("HandBrake");
    // A y angle other than zero, so that a tween that wrote the whole rotation and not just z
    // would be caught.
    lever.transform().set_euler_angles({0.0f, 10.0f, 0.0f});

    buttons->handbrakedown(&lever);
    EXPECT_TRUE(handbrake_sound->is_playing());
    // 51 frames, one more than a turn of 1 s needs.
    seconds(1.02f);
    const platform::Vec3 tilted = lever.transform().euler_angles();
    EXPECT_NEAR(angle_diff(tilted.z, -15.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(angle_diff(tilted.y, 10.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(angle_diff(tilted.x, 0.0f), 0.0f, 1e-3f);

    // Stopped by hand, since otherwise the sound of the press could still be playing and hide
    // whether the release starts it.
    handbrake_sound->stop();
    buttons->handbrakeup(&lever);
    EXPECT_FALSE(handbrake_sound->is_playing()) << "the release played the sound";
    seconds(1.02f);
    EXPECT_NEAR(angle_diff(lever.transform().euler_angles().z, 0.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(angle_diff(lever.transform().euler_angles().y, 10.0f), 0.0f, 1e-3f);

    buttons->handbrakedown(&lever);
    EXPECT_TRUE(handbrake_sound->is_playing()) << "the second press did not play again";
}

TEST_F(DrivingButtons, SwingInJumpsToAQuarterTurnAndTurnsBackToItsOwnAngle) {
    platform::SceneObject& pedal = engine.create_object("Race");
    // The swing has to end at the angle the control had when the call was made, so it starts at 20
    // and not at 0, which a fixed target might also give.
    pedal.transform().set_euler_angles({0.0f, 0.0f, 20.0f});
    buttons->allbutton(&pedal);
    // Checked before any frame runs: the jump to 90 degrees is part of the call, and the tween
    // does the way back.
    EXPECT_NEAR(angle_diff(pedal.transform().euler_angles().z, 90.0f), 0.0f, 1e-3f);
    seconds(0.5f);
    const float middle = pedal.transform().euler_angles().z;
    // Plain comparisons are enough here, because the way from 90 down to 20 does not cross the 0 /
    // 360 seam. The half-degree margins ask for a turn that is really under way.
    EXPECT_GT(middle, 20.5f);
    EXPECT_LT(middle, 89.5f);
    seconds(0.52f);
    EXPECT_NEAR(angle_diff(pedal.transform().euler_angles().z, 20.0f), 0.0f, 1e-3f);
}

TEST_F(DrivingButtons, AControlWithoutAnInnerGraphicIsReportedAndLeftAlone) {
    platform::SceneObject& bare = engine.create_object("Bare");
    buttons->racedown(&bare);
    // Longer than a slide takes, so the missing child has to be survived through the frames that
    // follow as well as in the call.
    seconds(0.6f);
    EXPECT_TRUE(log.contains(
        "carcontrolbuttonsanim: racedown: Bare has no inner graphic (first child) to move"));
    // A null control has no name to report, so this message names the component's own object, HUD.
    buttons->raceup(nullptr);
    EXPECT_TRUE(log.contains("carcontrolbuttonsanim on HUD: raceup was given no control"));
}

}  // namespace
