/*
 * Decodes one known clip from start to end and checks its pictures, times and sound against the
 * stream information, then plays it against simulated displays. The decoder is pulled one frame at
 * a time until it returns false, with the sound drained alongside. The frame source wraps such a
 * decoder and is instead told the elapsed time, showing or skipping pictures to keep up. Failed
 * opens are checked through the error text of the returned result.
 */
#include "platform/desktop/video/video_decoder.h"
#include "platform/desktop/video/video_frame_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace platform {
namespace {

// The generated intro: 5 s of 1280x720 at 30 fps with an AAC sound track.
const std::filesystem::path kIntro = std::filesystem::path(ARMY_CONTENT_DIR) / "video/Orvane.mp4";

VideoDecoder open_intro() {
    auto decoder = VideoDecoder::open(kIntro);
    EXPECT_TRUE(decoder) << decoder.error();
    return std::move(decoder).value();
}

TEST(VideoDecoder, IntroDecodesToItsFrameCountDurationAndSound) {
    VideoDecoder decoder = open_intro();
    const VideoStreamInfo& info = decoder.info();
    EXPECT_EQ(info.width, 1280);
    EXPECT_EQ(info.height, 720);
    EXPECT_DOUBLE_EQ(info.frame_rate, 30.0);
    EXPECT_EQ(info.frame_count, 150);
    EXPECT_NEAR(info.seconds, 5.0, 1e-3);
    EXPECT_TRUE(info.has_audio);

    VideoFrame frame;
    std::int64_t frames = 0;
    // Starts below zero so that the first frame, at time 0, passes the strictly rising check.
    double last_time = -1.0;
    std::size_t samples = 0;
    bool pictures_differ = false;
    std::vector<std::uint8_t> first;
    while (decoder.next_frame(frame)) {
        ASSERT_EQ(frame.rgba.size(), 1280u * 720u * 4u);
        EXPECT_GT(frame.time, last_time) << "frame " << frames;
        last_time = frame.time;
        if (frames == 0) {
            first = frame.rgba;
        } else if (frames == 75) {
            pictures_differ = frame.rgba != first;
        }
        samples += decoder.take_audio().size();
        ++frames;
    }
    // Sound still held when the last picture comes out is collected here, or the total would fall
    // short.
    samples += decoder.take_audio().size();
    // An empty error shows that the loop stopped at the end of the clip and not on a decoding
    // failure.
    EXPECT_EQ(decoder.error(), "");
    EXPECT_EQ(frames, info.frame_count);
    // The last of 150 frames starts at 149 / 30 = 4.967 s, one frame before the clip's end.
    EXPECT_NEAR(last_time, 149.0 / 30.0, 1e-3);
    EXPECT_TRUE(pictures_differ);
    // Each instant has two values, one per channel, so the count is halved before dividing by the
    // rate.
    const double sound_seconds = static_cast<double>(samples) / 2.0 / VideoDecoder::kAudioRate;
    EXPECT_NEAR(sound_seconds, 5.0, 0.05);

    decoder.rewind();
    ASSERT_TRUE(decoder.next_frame(frame));
    EXPECT_NEAR(frame.time, 0.0, 1e-6);
    EXPECT_EQ(frame.rgba, first);
}

TEST(VideoDecoder, FileThatIsNotAVideoIsAnErrorNamingIt) {
    const std::filesystem::path bad =
        std::filesystem::temp_directory_path() / "army_not_a_video.mp4";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // file is opened below.
    std::ofstream(bad) << "not a video at all";
    for (const std::filesystem::path& file : {bad, bad.parent_path() / "army_missing_video.mp4"}) {
        auto decoder = VideoDecoder::open(file);
        ASSERT_FALSE(decoder);
        EXPECT_NE(decoder.error().find(file.filename().string()), std::string::npos)
            << decoder.error();
    }
    std::filesystem::remove(bad);
}

struct DisplayRate {
    const char* name;
    double hz;
};

class VideoPacing : public ::testing::TestWithParam<DisplayRate> {};

TEST_P(VideoPacing, IntroPlaysAtItsOwnRateWhateverTheDisplays) {
    VideoFrameSource source(open_intro());
    const double hz = GetParam().hz;
    long long steps = 0;
    long long shown = 0;
    // The step limit ends the loop if the source never reports its end; even 144 Hz needs only
    // about 720 steps.
    while (!source.ended() && steps < 100000) {
        const double elapsed = static_cast<double>(steps) / hz;
        if (source.advance(elapsed)) {
            ++shown;
            // The picture on screen is never ahead of the clock nor a frame behind it.
            EXPECT_LE(source.frame().time, elapsed + 1e-9);
            EXPECT_GT(source.frame().time + 1.0 / 30.0, elapsed - 1e-9);
        }
        ++steps;
    }
    EXPECT_EQ(source.error(), "");
    const double ended_at = static_cast<double>(steps - 1) / hz;
    EXPECT_NEAR(ended_at, 5.0, 1.0 / hz + 1e-9);
    EXPECT_EQ(shown + source.skipped(), 150);
    // A display frame shows the picture due then: distinct ones are those the steps land in.
    long long due = 0;
    long long last_due = -1;
    for (long long k = 0; k < steps; ++k) {
        // At 20 Hz the steps land on frames 0, 1, 3, 4, 6 and so on. The small addition keeps a
        // product just under a whole number from rounding down a frame, and the step at 5 s, which
        // gives 150, is held to the last frame.
        const long long frame = std::min<long long>(
            149, static_cast<long long>(std::floor(static_cast<double>(k) / hz * 30.0 + 1e-9)));
        due += frame != last_due ? 1 : 0;
        last_due = frame;
    }
    EXPECT_EQ(shown, due);
}

INSTANTIATE_TEST_SUITE_P(Displays, VideoPacing,
                         ::testing::Values(DisplayRate{"at_20_hz", 20.0},
                                           DisplayRate{"at_30_hz", 30.0},
                                           DisplayRate{"at_144_hz", 144.0}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace platform
