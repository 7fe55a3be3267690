/*
 * Plays generated tones through the OpenAL backend on a loopback device and checks loudness, voice
 * state and timing without sound hardware. The fixture writes its WAV files to a temporary
 * directory, opens the backend on it and collects the backend's reports. Sound comes out when a
 * test calls render(), while advance() tells the backend how much time has passed, so tests that
 * follow a clip's progress pass the same span to both. Loudness is measured as RMS and mostly
 * compared with that of a full-volume tone.
 */
#include "platform/desktop/audio/openal_audio_backend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "tests/support/status.h"

namespace platform {
namespace {

// Both the files and the device use this rate, so a frame count converts to seconds in the same
// way on both sides.
constexpr int kRate = 48000;

// Writes the bytes in host order, which is what RIFF expects on a little-endian machine.
void put32(std::ofstream& out, std::uint32_t v) {
    out.write(reinterpret_cast<const char*>(&v), 4);
}
void put16(std::ofstream& out, std::uint16_t v) {
    out.write(reinterpret_cast<const char*>(&v), 2);
}

// A mono 16-bit sine of 440 Hz at half scale.
void write_tone(const std::filesystem::path& file, double seconds) {
    const auto frames = static_cast<std::uint32_t>(seconds * kRate);
    std::ofstream out(file, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte tag and size: 36 remaining header bytes plus two
    // bytes per frame. One second gives 36 + 96000 = 96036.
    put32(out, 36 + frames * 2);
    out.write("WAVEfmt ", 8);
    // The 16-byte format block that follows holds PCM, one channel, frame rate, bytes per second,
    // bytes per frame and bits per sample.
    put32(out, 16);
    put16(out, 1);
    put16(out, 1);
    put32(out, kRate);
    put32(out, kRate * 2);
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, frames * 2);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double v = 0.5 * std::sin(2.0 * std::numbers::pi * 440.0 * i / kRate);
        // Half scale peaks near 16384, well inside 16 bits. The step through int16_t keeps the
        // sign of the negative half before the bits are written as unsigned.
        put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767))));
    }
}

class OpenAlLoopback : public ::testing::Test {
protected:
    // The loopback device needs no playback backend; with only the null one OpenAL Soft neither
    // touches a sound server nor starts the server client's threads.
    static void SetUpTestSuite() { setenv("ALSOFT_DRIVERS", "null", 1); }

    void SetUp() override {
        // The test's name is part of the path, so tests running side by side do not share or
        // delete each other's files.
        dir_ = std::filesystem::temp_directory_path() /
               ("army_openal_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_ / "sounds");
        write_tone(dir_ / "sounds/tone.wav", 1.0);
        write_tone(dir_ / "sounds/short.wav", 0.05);
        write_tone(dir_ / "sounds/long.wav", 12.0);
        // The callback writes to the fixture's reports_, so the backend must not outlive the
        // fixture.
        auto opened = OpenAlAudioBackend::open_loopback(
            kRate, [this](std::string_view line) { reports_.emplace_back(line); });
        ASSERT_TRUE(opened) << opened.error();
        backend_ = std::move(opened).value();
        backend_->set_content_dir(dir_);
        // Without a listener voices are silent, and each loudness check would fail.
        backend_->set_listening(true);
        backend_->set_listener({});
    }
    void TearDown() override {
        // The backend reads its clips from dir_, so it goes before the directory does.
        backend_.reset();
        std::filesystem::remove_all(dir_);
    }

    AudioClip clip(const std::string& path) {
        Result<AudioClip> c = AudioClip::open(dir_, path);
        EXPECT_TRUE(test_support::succeeded(c));
        // A failed open marks the test as failed but hands back an empty clip, so the test runs on
        // without reading a missing value.
        return c ? std::move(c).value() : AudioClip{};
    }

    // Mixes `seconds` and gives the RMS of both channels over the last half of it, past the
    // device's gain ramp at the start.
    double rms(double seconds = 0.2) {
        // Interleaved stereo: 0.2 s is 9600 frames or 19200 samples, of which the last 9600 are
        // measured. Each call moves playback on by the full span, so some tests call it just to
        // let time pass.
        std::vector<float> out(static_cast<std::size_t>(seconds * kRate) * 2);
        backend_->render(out);
        double sum = 0.0;
        const std::size_t from = out.size() / 2;
        for (std::size_t i = from; i < out.size(); ++i) {
            sum += static_cast<double>(out[i]) * out[i];
        }
        return std::sqrt(sum / static_cast<double>(out.size() - from));
    }

    double play_rms(const std::string& path, const VoiceSettings& settings) {
        const VoiceId voice = backend_->create_voice();
        backend_->set_clip(voice, clip(path));
        backend_->set_settings(voice, settings);
        backend_->play(voice);
        // Zero seconds: the backend gets its update without the clip's time moving.
        backend_->advance(0.0);
        const double r = rms();
        // Removed so that the next tone is measured alone and not mixed with this one.
        backend_->destroy_voice(voice);
        return r;
    }

    std::filesystem::path dir_;
    std::unique_ptr<OpenAlAudioBackend> backend_;
    std::vector<std::string> reports_;
};

struct RatioCase {
    const char* name;
    const char* clip;
    VoiceSettings settings;
    float listener_gain;
    // Of the RMS of the tone at full volume in 2D.
    double ratio;
};

// Puts the voice z units along one axis. A blend of 1 is fully 3D, and smaller values mix in the
// 2D sound.
VoiceSettings placed(float z, float blend = 1.0f) {
    VoiceSettings s;
    s.spatial_blend = blend;
    s.position = {0.0f, 0.0f, z};
    return s;
}

VoiceSettings at_volume(float volume) {
    VoiceSettings s;
    s.volume = volume;
    return s;
}

// In 3D the gain falls as 1 / distance beyond the minimum distance, so 4 m gives 0.25. A half
// blend averages that with the 2D gain of 1: 0.5 * 1 + 0.5 * 0.25 = 0.625.
const RatioCase kRatioCases[] = {
    {"half_volume", "sounds/tone.wav", at_volume(0.5f), 1.0f, 0.5},
    {"listener_gain_quarter", "sounds/tone.wav", {}, 0.25f, 0.25},
    {"three_d_at_min_distance", "sounds/tone.wav", placed(1.0f), 1.0f, 1.0},
    {"three_d_four_metres_logarithmic", "sounds/tone.wav", placed(4.0f), 1.0f, 0.25},
    {"half_blend_four_metres", "sounds/tone.wav", placed(4.0f, 0.5f), 1.0f, 0.625},
    {"streamed_clip", "sounds/long.wav", {}, 1.0f, 1.0},
};

TEST_F(OpenAlLoopback, PlayingClipsAreHeardAtTheirVolumeRatio) {
    const double full = play_rms("sounds/tone.wav", {});
    // The cases are divided by this level, so a silent device must fail here and not in each
    // ratio.
    ASSERT_GT(full, 0.1);
    for (const RatioCase& c : kRatioCases) {
        ListenerState listener;
        listener.gain = c.listener_gain;
        // Set for each case, so the quarter gain of one does not carry over to the next.
        backend_->set_listener(listener);
        EXPECT_NEAR(play_rms(c.clip, c.settings) / full, c.ratio, 0.03) << c.name;
    }
    EXPECT_TRUE(reports_.empty());
}

TEST_F(OpenAlLoopback, SampleStreamPlaysWhatItIsGivenAtTheListenerGainThenFallsSilent) {
    const VoiceId stream = backend_->open_sample_stream(kRate);
    ASSERT_NE(stream, 0u);
    // 0.4 s of a 440 Hz tone at amplitude 0.5, both channels: its RMS is 0.5 / sqrt(2).
    std::vector<float> tone(static_cast<std::size_t>(0.4 * kRate) * 2);
    for (std::size_t f = 0; f < tone.size() / 2; ++f) {
        const double t = static_cast<double>(f) / kRate;
        tone[2 * f] = tone[2 * f + 1] =
            static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 440.0 * t));
    }
    // Each round queues 0.4 s and renders it in two halves, so 0.2 s is left after the first. The
    // third render finds the queue empty. The second round also shows that a stream which ran dry
    // starts again when given samples.
    for (const float gain : {1.0f, 0.5f}) {
        ListenerState listener;
        listener.gain = gain;
        backend_->set_listener(listener);
        backend_->queue_samples(stream, tone);
        EXPECT_NEAR(backend_->queued_seconds(stream), 0.4, 0.01);
        EXPECT_NEAR(rms(0.2), gain * 0.5 / std::sqrt(2.0), 0.03) << "gain " << gain;
        EXPECT_NEAR(backend_->queued_seconds(stream), 0.2, 0.02);
        rms(0.2);
        EXPECT_LT(rms(0.2), 1e-3) << "ran dry: silence, gain " << gain;
        EXPECT_EQ(backend_->queued_seconds(stream), 0.0);
    }
    backend_->close_sample_stream(stream);
    EXPECT_LT(rms(0.1), 1e-3);
}

TEST_F(OpenAlLoopback, StoppedPausedAndUnheardVoicesAreSilent) {
    const VoiceId voice = backend_->create_voice();
    backend_->set_clip(voice, clip("sounds/tone.wav"));
    backend_->play(voice);
    backend_->advance(0.0);
    ASSERT_GT(rms(), 0.1);

    backend_->stop(voice);
    EXPECT_EQ(backend_->state(voice), VoiceState::kStopped);
    EXPECT_EQ(rms(), 0.0) << "stopped";

    // Playing and pausing with no render in between must let no sound through.
    backend_->play(voice);
    backend_->pause(voice);
    EXPECT_EQ(rms(), 0.0) << "paused";

    backend_->unpause(voice);
    // The voice is running again here, so the silence comes from the missing listener alone.
    backend_->set_listening(false);
    backend_->advance(0.0);
    EXPECT_LT(rms(), 1e-4) << "no listener";
}

TEST_F(OpenAlLoopback, ClipEndsOnItsOwnUnlessLooping) {
    const VoiceId once = backend_->create_voice();
    const VoiceId looped = backend_->create_voice();
    VoiceSettings loop;
    loop.loop = true;
    backend_->set_clip(once, clip("sounds/short.wav"));
    backend_->set_clip(looped, clip("sounds/short.wav"));
    backend_->set_settings(looped, loop);
    backend_->play(once);
    backend_->play(looped);
    // Rendered for its effect on playback: 0.2 s is four lengths of the 0.05 s clip. The single
    // voice has ended and reads time 0, while the looping one has wrapped to a time inside the
    // clip.
    rms(0.2);
    backend_->advance(0.2);
    EXPECT_EQ(backend_->state(once), VoiceState::kStopped);
    EXPECT_EQ(backend_->time(once), 0.0);
    EXPECT_EQ(backend_->state(looped), VoiceState::kPlaying);
    EXPECT_LT(backend_->time(looped), 0.05);
}

TEST_F(OpenAlLoopback, StreamedClipKeepsPlayingPastItsQueueAndReportsItsTime) {
    const VoiceId voice = backend_->create_voice();
    backend_->set_clip(voice, clip("sounds/long.wav"));
    backend_->play(voice);
    for (int frame = 0; frame < 30; ++frame) {
        // 4800 frames are 0.1 s, matching the advance below; 30 rounds make the 3.0 s expected of
        // the voice's clock.
        std::vector<float> out(static_cast<std::size_t>(kRate / 10) * 2);
        backend_->render(out);
        backend_->advance(0.1);
    }
    EXPECT_EQ(backend_->state(voice), VoiceState::kPlaying);
    EXPECT_NEAR(backend_->time(voice), 3.0, 0.01);
    EXPECT_GT(rms(), 0.1);
    // Leaves 0.01 s of the 12 s clip, so the next 0.1 s runs past its end and stops the voice.
    backend_->set_time(voice, 11.99);
    rms(0.1);
    backend_->advance(0.1);
    EXPECT_EQ(backend_->state(voice), VoiceState::kStopped);
}

TEST_F(OpenAlLoopback, ClipThatCannotBeDecodedIsReportedOnceAndPlaysItsLengthInSilence) {
    { std::ofstream(dir_ / "sounds/broken.wav") << "RIFF....WAVEjunk"; }
    const VoiceId voice = backend_->create_voice();
    // Built by hand, since the file holds no usable sound. The stated 24000 frames at 48000 per
    // second give the clip its length of 0.5 s.
    backend_->set_clip(voice, AudioClip("sounds/broken.wav",
                                        SoundInfo{SoundFormat::kWav, 1, kRate, kRate / 2, 0.5}));
    backend_->play(voice);
    // Played twice to show that the failure is reported once per clip and not once per play.
    backend_->play(voice);
    EXPECT_EQ(rms(), 0.0);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find("broken.wav"), std::string::npos) << reports_[0];
    // The silent clip's clock follows advance() and not rendering. After 0.4 s it still plays
    // although 0.2 s was rendered before; 0.6 s is past its 0.5 s.
    backend_->advance(0.4);
    EXPECT_EQ(backend_->state(voice), VoiceState::kPlaying);
    backend_->advance(0.2);
    EXPECT_EQ(backend_->state(voice), VoiceState::kStopped);
}

}  // namespace
}  // namespace platform
