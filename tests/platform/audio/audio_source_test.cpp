// Audio sources on the headless backend: playing, pausing, stopping, time, pitch and looping,
// settings, listeners, and sources read from scene files.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "audio_fixture.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/headless_audio_backend.h"
#include "platform/core/engine.h"
#include "platform/core/scene_file.h"
#include "tests/support/case_name.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/status.h"

namespace platform {
namespace {

// At 10 frames a second each frame plays 0.1 s at pitch 1, so expected times can be read off the
// frame counts.
constexpr int kFps = 10;
constexpr float kFrame = 1.0f / kFps;

// Audio is installed and a clip of exactly one second is on disk before a test body runs, so
// source() can open it and ten frames play it through.
class AudioTest : public test_support::EngineFixture {
protected:
    AudioTest() : EngineFixture(test_support::kScratchContent, kFps) {
        install_audio(engine);
        write_file(content / "sounds/one_second.wav", wav(1.0));
    }

    // The object stays inactive until the fields are set, because activating it enables the
    // source, which then acts on `clip` and `play_on_awake`. The latter is turned off so that each
    // test decides when to play.
    AudioSource& source(bool loop = false, float pitch = 1.0f) {
        SceneObject& o = engine.create_object("music");
        o.set_active(false);
        AudioSource& s = o.add_component<AudioSource>();
        s.clip = AudioClip::open(content, "sounds/one_second.wav").value();
        s.loop = loop;
        s.pitch = pitch;
        s.play_on_awake = false;
        o.set_active(true);
        return s;
    }
    HeadlessAudioBackend& backend() { return *AudioSystem::of(engine).headless(); }
};

// One action of a scripted run. `frames` counts only for kFrames.
struct Step {
    enum Kind { kPlay, kPause, kUnpause, kStop, kFrames } kind;
    int frames = 0;
};

// The settings and script of one run, then the state expected after its last step.
struct StateCase {
    const char* name;
    bool loop;
    float pitch;
    float time_scale;
    std::vector<Step> steps;
    bool playing;
    bool paused;
    double time;
};

class SourceState : public AudioTest, public ::testing::WithParamInterface<StateCase> {};

// Only the final state is compared, so a case that cares about a moment must end there. The time
// gets a tolerance because it is added up from frames of 0.1 s.
TEST_P(SourceState, IsKeptExactly) {
    const StateCase& c = GetParam();
    engine.time().set_time_scale(c.time_scale);
    AudioSource& s = source(c.loop, c.pitch);
    for (const Step& step : c.steps) {
        switch (step.kind) {
            case Step::kPlay:
                s.play();
                break;
            case Step::kPause:
                s.pause();
                break;
            case Step::kUnpause:
                s.unpause();
                break;
            case Step::kStop:
                s.stop();
                break;
            case Step::kFrames:
                frames(step.frames);
                break;
        }
    }
    EXPECT_EQ(s.is_playing(), c.playing) << c.name;
    EXPECT_EQ(s.is_paused(), c.paused) << c.name;
    EXPECT_NEAR(s.time(), c.time, 1e-5) << c.name;
}

const Step kPlay{Step::kPlay};
const Step kPause{Step::kPause};
const Step kUnpause{Step::kUnpause};
const Step kStop{Step::kStop};
Step frames_of(int n) {
    return {Step::kFrames, n};
}

// Times follow from 0.1 s a frame on a one-second clip. Looping for 12 frames reaches 1.2 and
// wraps to 0.2, while without looping the tenth frame ends the clip and resets the time to 0.
// Paused frames add nothing: 3 before and 2 after give 0.5. Pitch 5 is held to 3, so 2 frames give
// 0.6. A time scale of 0.0001 still gives 0.4 after 4 frames, because sources run on unscaled
// time.
INSTANTIATE_TEST_SUITE_P(
    Table, SourceState,
    ::testing::Values(
        StateCase{"never played", false, 1, 1, {frames_of(3)}, false, false, 0.0},
        StateCase{"playing", false, 1, 1, {kPlay, frames_of(5)}, true, false, 0.5},
        StateCase{
            "paused", false, 1, 1, {kPlay, frames_of(3), kPause, frames_of(4)}, false, true, 0.3},
        StateCase{"unpaused",
                  false,
                  1,
                  1,
                  {kPlay, frames_of(3), kPause, frames_of(4), kUnpause, frames_of(2)},
                  true,
                  false,
                  0.5},
        StateCase{"unpause of a stopped source",
                  false,
                  1,
                  1,
                  {kUnpause, frames_of(2)},
                  false,
                  false,
                  0.0},
        StateCase{"stopped", false, 1, 1, {kPlay, frames_of(3), kStop}, false, false, 0.0},
        StateCase{
            "play again restarts", false, 1, 1, {kPlay, frames_of(3), kPlay}, true, false, 0.0},
        StateCase{"ends at the clip's end", false, 1, 1, {kPlay, frames_of(10)}, false, false, 0.0},
        StateCase{"loops", true, 1, 1, {kPlay, frames_of(12)}, true, false, 0.2},
        StateCase{
            "pitch 2 plays twice as fast", false, 2, 1, {kPlay, frames_of(3)}, true, false, 0.6},
        StateCase{
            "pitch above 3 is taken as 3", true, 5, 1, {kPlay, frames_of(2)}, true, false, 0.6},
        StateCase{"unscaled time during a pause",
                  false,
                  1,
                  0.0001f,
                  {kPlay, frames_of(4)},
                  true,
                  false,
                  0.4}),
    test_support::CaseName{});

// This clip has only a path and no known length, so the backend's default of 0.5 s applies: still
// playing after 4 frames, over at the fifth.
TEST_F(AudioTest, AClipWithoutAFileLastsTheDefaultLength) {
    AudioSource& s = source();
    s.clip = AudioClip("sounds/later.wav");
    backend().set_default_clip_length(0.5);
    s.play();
    frames(4);
    EXPECT_TRUE(s.is_playing());
    frames(1);
    EXPECT_FALSE(s.is_playing());
}

// `play_on_awake` is left at its default, which is on. It acts at every enabling and not just the
// first: disabling stops the source and rewinds it to 0, and enabling it again starts it anew.
TEST_F(AudioTest, PlayOnAwakeStartsWhenEnabledAndDisablingStops) {
    SceneObject& o = engine.create_object("jingle");
    o.set_active(false);
    AudioSource& s = o.add_component<AudioSource>();
    s.clip = AudioClip("sounds/one_second.wav");
    o.set_active(true);
    EXPECT_TRUE(s.is_playing());
    frames(2);
    s.set_enabled(false);
    EXPECT_FALSE(s.is_playing());
    EXPECT_EQ(s.time(), 0.0);
    s.set_enabled(true);
    EXPECT_TRUE(s.is_playing());
}

// There are two ways to change a setting: set_volume() reaches the voice at once, while a plain
// write to the field waits for the next frame.
TEST_F(AudioTest, SettingsReachThePlayingVoice) {
    AudioSource& s = source();
    s.volume = 0.8f;
    s.play();
    EXPECT_FLOAT_EQ(backend().settings(s.voice()).volume, 0.8f);
    s.set_volume(0.3f);
    EXPECT_FLOAT_EQ(backend().settings(s.voice()).volume, 0.3f);
    s.volume = 1.7f;
    // No frame has run since the field was written, so the voice still has the old volume.
    EXPECT_FLOAT_EQ(backend().settings(s.voice()).volume, 0.3f);
    frames(1);
    // The voice gets the volume limited to 1, while the field keeps the 1.7 that was written.
    EXPECT_FLOAT_EQ(backend().settings(s.voice()).volume, 1.0f);
    EXPECT_EQ(s.volume, 1.7f);
}

// A refused play() does not throw: the source stays silent and the log gives the reason.
TEST_F(AudioTest, ASourceThatCannotPlaySaysWhy) {
    AudioSource& s = source();
    s.clip = AudioClip();
    s.play();
    EXPECT_FALSE(s.is_playing());
    EXPECT_TRUE(log.contains("AudioSource on music has no clip to play"));

    // A clip is given first, so that the inactive object is the only reason left to refuse.
    s.clip = AudioClip("sounds/one_second.wav");
    s.object().set_active(false);
    s.play();
    EXPECT_TRUE(
        log.contains("AudioSource on music cannot play: it is disabled or its object is inactive"));
}

// The voice is freed by the destruction itself, before another frame runs. `s` dangles from then
// on and must not be used.
TEST_F(AudioTest, ADestroyedSourceFreesItsVoice) {
    AudioSource& s = source();
    s.play();
    EXPECT_EQ(backend().voice_count(), 1u);
    engine.destroy_immediate(s.object());
    EXPECT_EQ(backend().voice_count(), 0u);
    // Runs the audio update once more, now that the source is gone.
    frames(1);
}

// Listening follows whether an enabled listener exists: none at first, then one, then one that is
// disabled. A frame runs after each change, before the backend is asked.
TEST_F(AudioTest, VoicesAreHeardWhileAListenerIsEnabled) {
    frames(1);
    EXPECT_FALSE(backend().listening());
    AudioListener& ears = engine.create_object("camera").add_component<AudioListener>();
    frames(1);
    EXPECT_TRUE(backend().listening());
    ears.set_enabled(false);
    frames(1);
    EXPECT_FALSE(backend().listening());
}

// sounds/click.wav is deliberately not written. The scene must still load, with that clip lacking
// a length and the log naming it, while the clip that has a file gets its 1.0 s.
TEST_F(AudioTest, ScenesNameClipsByPath) {
    write_file(content / "scenes/menu.json", R"({"objects": [
        {"id": 1, "name": "Music", "components": [{"type": "AudioSource", "fields": {
            "clip": "sounds/one_second.wav", "volume": 0.8, "loop": true, "play_on_awake": false}}]},
        {"id": 2, "name": "Click", "components": [{"type": "AudioSource", "fields": {
            "clip": "sounds/click.wav", "play_on_awake": false}}]}]})");
    ASSERT_TRUE(test_support::succeeded(
        load_scene_file(engine, engine.scenes().current(), content / "scenes/menu.json")));
    const AudioSource* music = engine.find("Music")->get_component<AudioSource>();
    EXPECT_EQ(music->clip.length(), 1.0);
    EXPECT_TRUE(music->loop);
    EXPECT_FALSE(engine.find("Click")->get_component<AudioSource>()->clip.length().has_value());
    EXPECT_TRUE(
        log.contains("audio clip sounds/click.wav has no file under the content folder; it "
                     "plays as silence of the default length"));
}

// A file that exists but cannot be read fails the load, whereas a missing one is only logged. The
// error must lead back to the object, the field and the cause, so each is looked for.
TEST_F(AudioTest, ASceneWithABrokenClipNamesIt) {
    write_file(content / "sounds/broken.wav", "RIFF");
    write_file(content / "scenes/menu.json", R"({"objects": [
        {"id": 1, "name": "Music", "components": [{"type": "AudioSource", "fields": {
            "clip": "sounds/broken.wav"}}]}]})");
    const std::string error = test_support::error_of(
        load_scene_file(engine, engine.scenes().current(), content / "scenes/menu.json"));
    EXPECT_NE(error.find("Music"), std::string::npos) << error;
    EXPECT_NE(error.find("clip"), std::string::npos) << error;
    EXPECT_NE(error.find("is not a WAV file: no RIFF/WAVE header"), std::string::npos) << error;
}

// `expected` is the gain factor at `distance`, before any volume.
struct FadeCase {
    const char* name;
    RolloffMode mode;
    float distance;
    float expected;
};

class DistanceFade : public ::testing::TestWithParam<FadeCase> {};

// Every case shares a minimum distance of 2 and a maximum of 20.
TEST_P(DistanceFade, FollowsTheRolloffBetweenMinimumAndMaximum) {
    const FadeCase& c = GetParam();
    EXPECT_FLOAT_EQ(distance_attenuation(c.mode, 2.0f, 20.0f, c.distance), c.expected);
}

// Up to the minimum the gain is 1 in both modes. Logarithmic then gives minimum / distance: 2 / 4
// is 0.5, and past the maximum the distance counts as 20, so it levels off at 2 / 20 = 0.1 and
// never reaches silence. Linear falls evenly to 0 at the maximum: at 11 it is 1 - 9 / 18 = 0.5.
INSTANTIATE_TEST_SUITE_P(
    Table, DistanceFade,
    ::testing::Values(FadeCase{"LogInside", RolloffMode::kLogarithmic, 1.0f, 1.0f},
                      FadeCase{"LogTwiceMin", RolloffMode::kLogarithmic, 4.0f, 0.5f},
                      FadeCase{"LogBeyondMax", RolloffMode::kLogarithmic, 80.0f, 0.1f},
                      FadeCase{"LinearInside", RolloffMode::kLinear, 0.5f, 1.0f},
                      FadeCase{"LinearHalfway", RolloffMode::kLinear, 11.0f, 0.5f},
                      FadeCase{"LinearBeyondMax", RolloffMode::kLinear, 30.0f, 0.0f}),
    [](const ::testing::TestParamInfo<FadeCase>& c) { return std::string(c.param.name); });

// Follows a moving source and listener through to what the backend receives. The source loops so
// that its voice lasts through all the frames.
TEST_F(AudioTest, ASpatialSourceIsPlacedMovesAndFadesForTheListener) {
    AudioListener& ears = engine.create_object("camera").add_component<AudioListener>();
    ears.transform().set_position({0, 0, 0});
    ears.transform().set_euler_angles({0, 90, 0});
    AudioSource& s = source(true);
    s.spatial_blend = 1.0f;
    s.min_distance = 2.0f;
    s.max_distance = 50.0f;
    s.volume = 0.8f;
    s.transform().set_position({0, 0, 8});
    s.play();
    frames(1);
    // Velocity is derived from the change of position between frames, so the source needs one
    // frame at 8 before it moves to 9: one unit in 0.1 s is 10 units a second.
    s.transform().set_position({0, 0, 9});
    frames(1);
    const VoiceSettings v = backend().settings(s.voice());
    EXPECT_EQ(v.position, (Vec3{0, 0, 9}));
    EXPECT_NEAR(v.velocity.z, 1.0f / kFrame, 1e-3f);
    EXPECT_EQ(v.min_distance, 2.0f);
    // At distance 9 with a minimum of 2 the fade is 2 / 9, so the volume of 0.8 is heard at about
    // 0.178.
    EXPECT_NEAR(backend().heard_gain(s.voice()), 0.8f * 2.0f / 9.0f, 1e-6f);

    // Half 2D, half 3D; the listener's gain on top.
    s.spatial_blend = 0.5f;
    AudioSystem::of(engine).set_listener_gain(0.5f);
    frames(1);
    // The blend mixes an unfaded half with a faded one: 0.5 + 0.5 * 2 / 9 is about 0.611. Times
    // the volume of 0.8 and the listener's 0.5, that gives about 0.244.
    EXPECT_NEAR(backend().heard_gain(s.voice()), 0.5f * 0.8f * (0.5f + 0.5f * 2.0f / 9.0f), 1e-6f);

    const ListenerState& heard = backend().listener();
    // The turn of 90 degrees about y takes the listener's forward from +z to +x.
    EXPECT_NEAR(heard.forward.x, 1.0f, 1e-6f);
    EXPECT_EQ(heard.gain, 0.5f);
    // The listener has stood still through every frame so far, so its velocity is exactly zero
    // until the move below.
    EXPECT_EQ(heard.velocity, Vec3::zero());
    ears.transform().set_position({0, 1, 0});
    frames(1);
    EXPECT_NEAR(backend().listener().velocity.y, 1.0f / kFrame, 1e-3f);
    // OpenAL's axes: forward is -z there.
    EXPECT_EQ(to_right_handed({1, 2, 3}), (Vec3{1, 2, -3}));
}

// One-shots get voices of their own beside the source's, so they neither restart nor replace the
// looping clip: two of them make three voices.
TEST_F(AudioTest, AOneShotOverlapsThePlayingClipAndIsFreedAtItsEnd) {
    write_file(content / "sounds/horn.wav", wav(0.25));
    const AudioClip horn = AudioClip::open(content, "sounds/horn.wav").value();
    AudioSource& s = source(true);
    s.volume = 0.6f;
    s.play();
    s.play_one_shot(horn, 0.5f);
    s.play_one_shot(horn);
    EXPECT_EQ(backend().voice_count(), 3u);
    EXPECT_EQ(s.one_shots_playing(), 2u);
    EXPECT_TRUE(s.is_playing());
    frames(1);
    // Voice ids run on from the source's own, so + 1 is the first one-shot. Its volume is the
    // source's times its scale, 0.6 * 0.5 = 0.3, and it does not take over the source's looping.
    EXPECT_EQ(backend().settings(s.voice() + 1).volume, 0.3f);
    EXPECT_FALSE(backend().settings(s.voice() + 1).loop);
    frames(3);  // the horn ends within the third frame; the voice goes at the next
    EXPECT_EQ(s.one_shots_playing(), 0u);
    EXPECT_TRUE(s.is_playing());
    frames(1);
    EXPECT_EQ(backend().voice_count(), 1u);

    // stop() ends one-shots as well: the count goes up to two and comes back to one.
    s.play_one_shot(horn);
    s.stop();
    EXPECT_EQ(backend().voice_count(), 1u);
    // A disabled source refuses one-shots just as it refuses play(), with the same message and no
    // new voice.
    s.set_enabled(false);
    s.play_one_shot(horn);
    EXPECT_EQ(backend().voice_count(), 1u);
    EXPECT_TRUE(
        log.contains("AudioSource on music cannot play: it is disabled or its object is inactive"));
}

// Pitch 0 freezes a voice without pausing or ending it. The 20 frames would be twice the clip's
// length, yet the time stays at 0.3 and goes on to 0.5 once the pitch is back at 1.
TEST_F(AudioTest, PitchZeroHoldsTheVoiceWhereItIs) {
    AudioSource& s = source();
    s.play();
    frames(3);
    s.set_pitch(0.0f);
    frames(20);
    EXPECT_TRUE(s.is_playing());
    EXPECT_NEAR(s.time(), 0.3, 1e-6);
    s.set_pitch(1.0f);
    frames(2);
    EXPECT_NEAR(s.time(), 0.5, 1e-6);
}

TEST_F(AudioTest, TheBackendIsToldTheContentFolder) {
    EXPECT_EQ(backend().content_dir(), content);
}

// The first scene holds a valid object and one with an unknown rolloff name, which fails the load
// with the accepted names listed. The same file is then rewritten with the valid object alone.
TEST_F(AudioTest, ScenesGiveTheSpatialSettings) {
    write_file(content / "scenes/road.json", R"({"objects": [
        {"id": 1, "name": "Engine", "components": [{"type": "AudioSource", "fields": {
            "clip": "sounds/one_second.wav", "spatial_blend": 1, "min_distance": 3,
            "max_distance": 40, "rolloff_mode": "linear", "play_on_awake": false}}]},
        {"id": 2, "name": "Bad", "components": [{"type": "AudioSource", "fields": {
            "rolloff_mode": "steep"}}]}]})");
    const std::string error = test_support::error_of(
        load_scene_file(engine, engine.scenes().current(), content / "scenes/road.json"));
    EXPECT_NE(error.find("expected \"logarithmic\" or \"linear\""), std::string::npos) << error;
    write_file(content / "scenes/road.json", R"({"objects": [
        {"id": 1, "name": "Engine", "components": [{"type": "AudioSource", "fields": {
            "clip": "sounds/one_second.wav", "spatial_blend": 1, "min_distance": 3,
            "max_distance": 40, "rolloff_mode": "linear", "play_on_awake": false}}]}]})");
    ASSERT_TRUE(test_support::succeeded(
        load_scene_file(engine, engine.scenes().current(), content / "scenes/road.json")));
    // The source has not played, so voice_settings() is built from its fields and needs no voice.
    const VoiceSettings v = engine.find("Engine")->get_component<AudioSource>()->voice_settings();
    EXPECT_EQ(v.spatial_blend, 1.0f);
    EXPECT_EQ(v.min_distance, 3.0f);
    EXPECT_EQ(v.max_distance, 40.0f);
    EXPECT_EQ(v.rolloff, RolloffMode::kLinear);
}

// A plain TEST with its own engine, since the AudioTest fixture would already have installed
// audio.
TEST(AudioInstall, ASourceWithoutAudioSaysSo) {
    Engine engine;
    LogRecorder log(engine.log());
    SceneObject& o = engine.create_object("music");
    o.set_active(false);
    o.add_component<AudioSource>().clip = AudioClip("sounds/theme.wav");
    o.set_active(true);
    // An assertion and not an expectation, because the next check indexes the first line. Enabling
    // without audio is logged and does not throw out of set_active().
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("AudioSource.on_enable on music: this engine has no audio: "
                                  "install_audio(engine) was not called"),
              std::string::npos)
        << log.lines()[0];
    // Asking for the audio system before it is installed throws, and so does installing it twice
    // on one engine.
    EXPECT_THROW(AudioSystem::of(engine), std::logic_error);
    install_audio(engine);
    EXPECT_THROW(install_audio(engine), std::logic_error);
}

}  // namespace
}  // namespace platform
