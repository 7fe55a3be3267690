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

namespace platform {
namespace {

constexpr float kFrame = 0.1f;

class AudioTest : public ::testing::Test {
protected:
    AudioTest()
        : content(fresh_audio_content()), engine(EngineConfig{1, content}), log(engine.log()) {
        install_audio(engine);
        write_file(content / "sounds/one_second.wav", wav(1.0));
    }
    ~AudioTest() override {
        std::error_code ec;
        std::filesystem::remove_all(content, ec);
    }

    AudioSource& source(bool loop = false, float pitch = 1.0f) {
        SceneObject& o = engine.create_object("music");
        o.set_active(false);
        AudioSource& s = o.add_component<AudioSource>();
        std::string error;
        s.clip = *AudioClip::open(content, "sounds/one_second.wav", error);
        s.loop = loop;
        s.pitch = pitch;
        s.play_on_awake = false;
        o.set_active(true);
        return s;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.run_frame(kFrame);
        }
    }
    HeadlessAudioBackend& backend() { return *AudioSystem::of(engine).headless(); }

    std::filesystem::path content;
    Engine engine;
    LogRecorder log;
};

struct Step {
    enum Kind { kPlay, kPause, kUnpause, kStop, kFrames } kind;
    int frames = 0;
};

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

TEST_F(AudioTest, SettingsReachThePlayingVoice) {
    AudioSource& s = source();
    s.volume = 0.8f;
    s.play();
    EXPECT_FLOAT_EQ(backend().settings(s.voice()).volume, 0.8f);
    s.set_volume(0.3f);
    EXPECT_FLOAT_EQ(backend().settings(s.voice()).volume, 0.3f);
    s.volume = 1.7f;
    EXPECT_FLOAT_EQ(backend().settings(s.voice()).volume, 0.3f);
    frames(1);
    EXPECT_FLOAT_EQ(backend().settings(s.voice()).volume, 1.0f);
    EXPECT_EQ(s.volume, 1.7f);
}

TEST_F(AudioTest, ASourceThatCannotPlaySaysWhy) {
    AudioSource& s = source();
    s.clip = AudioClip();
    s.play();
    EXPECT_FALSE(s.is_playing());
    EXPECT_TRUE(log.contains("AudioSource on music has no clip to play"));

    s.clip = AudioClip("sounds/one_second.wav");
    s.object().set_active(false);
    s.play();
    EXPECT_TRUE(
        log.contains("AudioSource on music cannot play: it is disabled or its object is inactive"));
}

TEST_F(AudioTest, ADestroyedSourceFreesItsVoice) {
    AudioSource& s = source();
    s.play();
    EXPECT_EQ(backend().voice_count(), 1u);
    engine.destroy_immediate(s.object());
    EXPECT_EQ(backend().voice_count(), 0u);
    frames(1);
}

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

TEST_F(AudioTest, ScenesNameClipsByPath) {
    write_file(content / "scenes/menu.json", R"({"objects": [
        {"id": 1, "name": "Music", "components": [{"type": "AudioSource", "fields": {
            "clip": "sounds/one_second.wav", "volume": 0.8, "loop": true, "play_on_awake": false}}]},
        {"id": 2, "name": "Click", "components": [{"type": "AudioSource", "fields": {
            "clip": "sounds/click.wav", "play_on_awake": false}}]}]})");
    ASSERT_EQ(load_scene_file(engine, engine.scenes().current(), content / "scenes/menu.json"), "");
    const AudioSource* music = engine.find("Music")->get_component<AudioSource>();
    EXPECT_EQ(music->clip.length(), 1.0);
    EXPECT_TRUE(music->loop);
    EXPECT_FALSE(engine.find("Click")->get_component<AudioSource>()->clip.length().has_value());
    EXPECT_TRUE(
        log.contains("audio clip sounds/click.wav has no file under the content folder; it "
                     "plays as silence of the default length"));
}

TEST_F(AudioTest, ASceneWithABrokenClipNamesIt) {
    write_file(content / "sounds/broken.wav", "RIFF");
    write_file(content / "scenes/menu.json", R"({"objects": [
        {"id": 1, "name": "Music", "components": [{"type": "AudioSource", "fields": {
            "clip": "sounds/broken.wav"}}]}]})");
    const std::string error =
        load_scene_file(engine, engine.scenes().current(), content / "scenes/menu.json");
    EXPECT_NE(error.find("Music"), std::string::npos) << error;
    EXPECT_NE(error.find("clip"), std::string::npos) << error;
    EXPECT_NE(error.find("is not a WAV file: no RIFF/WAVE header"), std::string::npos) << error;
}

TEST(AudioInstall, ASourceWithoutAudioSaysSo) {
    Engine engine;
    LogRecorder log(engine.log());
    SceneObject& o = engine.create_object("music");
    o.set_active(false);
    o.add_component<AudioSource>().clip = AudioClip("sounds/theme.wav");
    o.set_active(true);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("AudioSource.on_enable on music: this engine has no audio: "
                                  "install_audio(engine) was not called"),
              std::string::npos)
        << log.lines()[0];
    EXPECT_THROW(AudioSystem::of(engine), std::logic_error);
    install_audio(engine);
    EXPECT_THROW(install_audio(engine), std::logic_error);
}

}  // namespace
}  // namespace platform
