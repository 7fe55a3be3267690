// Full-screen video as an awaitable: when the waiting sequence resumes, and how the video ended.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/core/engine.h"
#include "platform/services/services.h"
#include "tests/support/case_name.h"

namespace platform {
namespace {

// Plays one video from on_first_frame and notes the frame and the way it ended.
class Splash : public Component {
public:
    std::string file = "video/intro.mp4";
    VideoOptions options;
    std::optional<VideoEnd> ended;
    std::uint64_t ended_in_frame = 0;

    void on_first_frame() override { start_sequence(run()); }

    Sequence run() {
        const VideoEnd end = co_await VideoPlayer::of(engine()).play_full_screen(file, options);
        ended = end;
        ended_in_frame = engine().time().frame_count();
    }
};

// A content folder of this test's own with one video file in it.
std::filesystem::path make_content() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string unique = test_support::case_name(
        std::string("army_video_") + test->test_suite_name() + "_" + test->name());
    auto dir = std::filesystem::temp_directory_path() / unique;
    std::filesystem::create_directories(dir / "video");
    std::ofstream(dir / "video" / "intro.mp4") << "not decoded headless";
    return dir;
}

ServiceSettings video_settings(std::optional<double> seconds) {
    ServiceSettings settings;
    settings.headless_video_seconds = seconds;
    return settings;
}

// The video starts in frame 1, at 0.1 s of real time.
struct VideoCase {
    const char* name;
    std::optional<double> seconds;
    bool cancel_on_touch;
    int touch_after_frame;  // 0: no touch
    float time_scale;
    std::uint64_t ended_in_frame;
    VideoEnd end;
};

class Video : public ::testing::TestWithParam<VideoCase> {};

TEST_P(Video, ResumesTheSequenceWhenTheVideoEnds) {
    const VideoCase& c = GetParam();
    Engine engine(EngineConfig{1, make_content()});
    install_services(engine, video_settings(c.seconds));
    engine.time().set_time_scale(c.time_scale);
    Splash& splash = engine.create_object("splash").add_component<Splash>();
    splash.options.cancel_on_touch = c.cancel_on_touch;
    for (int frame = 1; frame <= 40 && !splash.ended; ++frame) {
        engine.run_frame(0.1f);
        if (frame == c.touch_after_frame) {
            VideoPlayer::of(engine).touch();
        }
    }
    ASSERT_TRUE(splash.ended.has_value()) << c.name;
    EXPECT_EQ(*splash.ended, c.end) << c.name;
    EXPECT_EQ(splash.ended_in_frame, c.ended_in_frame) << c.name;
    EXPECT_EQ(VideoPlayer::of(engine).now_playing(), nullptr) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Video,
    ::testing::Values(
        VideoCase{"at once", 0.0, true, 0, 1.0f, 1, VideoEnd::kFinished},
        VideoCase{"after two real seconds", 2.0, true, 0, 1.0f, 21, VideoEnd::kFinished},
        VideoCase{"paused game, real time", 2.0, true, 0, 0.0001f, 21, VideoEnd::kFinished},
        VideoCase{"a touch cancels", 2.0, true, 5, 1.0f, 6, VideoEnd::kCancelled},
        VideoCase{"a touch that may not cancel", 2.0, false, 5, 1.0f, 21, VideoEnd::kFinished}),
    test_support::CaseName{});

TEST(VideoFile, AMissingFileEndsTheWaitAtOnceAndIsLogged) {
    Engine engine(EngineConfig{1, make_content()});
    LogRecorder log(engine.log());
    install_services(engine, video_settings(5.0));
    Splash& splash = engine.create_object("splash").add_component<Splash>();
    splash.file = "video/missing.mp4";
    engine.run_frame(0.1f);
    ASSERT_TRUE(splash.ended.has_value());
    EXPECT_EQ(*splash.ended, VideoEnd::kFailed);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("video video/missing.mp4 cannot play: no such file"),
              std::string::npos);
}

TEST(VideoFile, APathOutsideTheContentFolderIsRefused) {
    Engine engine(EngineConfig{1, make_content()});
    LogRecorder log(engine.log());
    install_services(engine);
    const VideoWait wait = VideoPlayer::of(engine).play_full_screen("../elsewhere.mp4");
    EXPECT_EQ(wait.playback()->end(), VideoEnd::kFailed);
    EXPECT_TRUE(log.contains(
        "video ../elsewhere.mp4 cannot play: the path must be inside the content folder"));
}

TEST(VideoBackend, PlaysUntilTheBackendFinishes) {
    Engine engine(EngineConfig{1, make_content()});
    install_services(engine, video_settings(std::nullopt));
    Splash& splash = engine.create_object("splash").add_component<Splash>();
    for (int i = 0; i < 30; ++i) {
        engine.run_frame(0.1f);
    }
    EXPECT_FALSE(splash.ended.has_value());
    ASSERT_NE(VideoPlayer::of(engine).now_playing(), nullptr);
    VideoPlayer::of(engine).now_playing()->finish();
    engine.run_frame(0.1f);
    ASSERT_TRUE(splash.ended.has_value());
    EXPECT_EQ(*splash.ended, VideoEnd::kFinished);
}

}  // namespace
}  // namespace platform
