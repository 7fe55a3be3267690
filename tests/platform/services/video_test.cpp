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

    // The sequence starts with the first run_frame, not when the component is added, so a test can
    // still change file and options after add_component.
    void on_first_frame() override { start_sequence(run()); }

    Sequence run() {
        // The sequence is suspended here until the video ends. The frame count is read straight
        // after it resumes, so ended_in_frame is the frame in which the waiting code went on, not
        // the one in which a touch or key came.
        const VideoEnd end = co_await VideoPlayer::of(engine()).play_full_screen(file, options);
        ended = end;
        ended_in_frame = engine().time().frame_count();
    }
};

// A content folder of this test's own: video/intro.mp4 is the game's 5 s, 1280x720 intro and
// video/broken.mp4 a file that is no video.
std::filesystem::path make_content() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The folder is named after the running test, so tests run at the same time in separate
    // processes don't write to each other's files.
    const std::string unique = test_support::case_name(
        std::string("army_video_") + test->test_suite_name() + "_" + test->name());
    auto dir = std::filesystem::temp_directory_path() / unique;
    std::filesystem::create_directories(dir / "video");
    // The target may already exist, as when one test calls make_content() twice. Without
    // overwrite_existing, copy_file would then throw.
    std::filesystem::copy_file(std::filesystem::path(ARMY_CONTENT_DIR) / "video" / "Orvane.mp4",
                               dir / "video" / "intro.mp4",
                               std::filesystem::copy_options::overwrite_existing);
    std::ofstream(dir / "video" / "broken.mp4") << "these bytes are no video container";
    return dir;
}

// With false the video ends by the length read from the file; with true it can also be ended
// earlier through finish() on the playback.
ServiceSettings video_settings(bool backend) {
    ServiceSettings settings;
    settings.video_backend = backend;
    return settings;
}

enum class Skip { kNone, kTouch, kKey };

// The video starts in frame 1, at 0.1 s of real time, and is 5 s long.
struct VideoCase {
    const char* name;
    Skip skip;
    bool cancel_on_touch;
    int touch_after_frame;  // 0: no touch
    float time_scale;
    std::uint64_t ended_in_frame;
    VideoEnd end;
};

class Video : public ::testing::TestWithParam<VideoCase> {};

// The video starts in frame 1 and needs 5 s / 0.1 s = 50 more frames, so it ends in frame 51. A
// time scale of 0.0001 leaves that unchanged, which shows that real time counts. A touch after
// frame 5 resumes the sequence in frame 6, a key in frame 7, one frame later.
TEST_P(Video, ResumesTheSequenceWhenTheVideoEnds) {
    const VideoCase& c = GetParam();
    Engine engine(EngineConfig{1, make_content()});
    install_services(engine, video_settings(false));
    engine.time().set_time_scale(c.time_scale);
    Splash& splash = engine.create_object("splash").add_component<Splash>();
    splash.options.cancel_on_touch = c.cancel_on_touch;
    // Stops at the first frame in which the video has ended. The limit of 80 lies well past frame
    // 51, so a video that never ends fails the check below instead of hanging the test.
    for (int frame = 1; frame <= 80 && !splash.ended; ++frame) {
        engine.run_frame(0.1f);
        // The input comes after run_frame has returned, so frame 6 is the first that can react to
        // one made after frame 5. A touch_after_frame of 0 never matches, because frames count
        // from 1.
        if (frame == c.touch_after_frame && c.skip == Skip::kTouch) {
            VideoPlayer::of(engine).touch();
        }
        if (frame == c.touch_after_frame && c.skip == Skip::kKey) {
            engine.input().tap_key(Key::kSpace);
        }
    }
    // Has to be an ASSERT: the next lines dereference the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(splash.ended.has_value()) << c.name;
    EXPECT_EQ(*splash.ended, c.end) << c.name;
    EXPECT_EQ(splash.ended_in_frame, c.ended_in_frame) << c.name;
    EXPECT_EQ(VideoPlayer::of(engine).now_playing(), nullptr) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, Video,
                         ::testing::Values(VideoCase{"the file's five real seconds", Skip::kNone,
                                                     true, 0, 1.0f, 51, VideoEnd::kFinished},
                                           VideoCase{"paused game, real time", Skip::kNone, true, 0,
                                                     0.0001f, 51, VideoEnd::kFinished},
                                           VideoCase{"a touch cancels", Skip::kTouch, true, 5, 1.0f,
                                                     6, VideoEnd::kCancelled},
                                           VideoCase{"a key cancels", Skip::kKey, true, 5, 1.0f, 7,
                                                     VideoEnd::kCancelled},
                                           VideoCase{"a touch that may not cancel", Skip::kTouch,
                                                     false, 5, 1.0f, 51, VideoEnd::kFinished},
                                           VideoCase{"a key that may not cancel", Skip::kKey, false,
                                                     5, 1.0f, 51, VideoEnd::kFinished}),
                         test_support::CaseName{});

TEST(VideoFile, TheContainerGivesLengthAndFrameSize) {
    const Result<VideoInfo> info = read_video_info(make_content() / "video" / "intro.mp4");
    ASSERT_TRUE(info.ok()) << info.error();
    EXPECT_NEAR(info.value().seconds, 5.0, 0.05);
    EXPECT_EQ(info.value().width, 1280);
    EXPECT_EQ(info.value().height, 720);
}

struct BadFileCase {
    const char* name;
    const char* file;
    const char* logged;
};

class UnplayableFile : public ::testing::TestWithParam<BadFileCase> {};

// The sequence starts and ends in frame 1, so a file that can't play costs the waiting code no
// extra frame. The failure arrives as the kFailed result, not as an exception.
TEST_P(UnplayableFile, EndsTheWaitAtOnceWithOneLogLine) {
    const BadFileCase& c = GetParam();
    Engine engine(EngineConfig{1, make_content()});
    LogRecorder log(engine.log());
    install_services(engine, video_settings(false));
    Splash& splash = engine.create_object("splash").add_component<Splash>();
    splash.file = c.file;
    engine.run_frame(0.1f);
    ASSERT_TRUE(splash.ended.has_value());
    EXPECT_EQ(*splash.ended, VideoEnd::kFailed);
    EXPECT_EQ(splash.ended_in_frame, 1u);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(c.logged), std::string::npos) << log.lines()[0];
}

// The second message is matched only up to "cannot ", which leaves the exact reason open. The
// names hold only letters and underscores, as gtest requires of parameter names, so they are
// passed on unchanged.
INSTANTIATE_TEST_SUITE_P(
    Table, UnplayableFile,
    ::testing::Values(BadFileCase{"missing", "video/missing.mp4",
                                  "video video/missing.mp4 cannot play: no such file"},
                      BadFileCase{"not_a_video", "video/broken.mp4",
                                  "video video/broken.mp4 cannot play: cannot "}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(VideoFile, APathOutsideTheContentFolderIsRefused) {
    Engine engine(EngineConfig{1, make_content()});
    LogRecorder log(engine.log());
    install_services(engine);
    // No frame is run here: the path is refused inside play_full_screen, and the wait it returns
    // already holds a playback that ended with kFailed.
    const VideoWait wait = VideoPlayer::of(engine).play_full_screen("../elsewhere.mp4");
    EXPECT_EQ(wait.playback()->end(), VideoEnd::kFailed);
    EXPECT_TRUE(log.contains(
        "video ../elsewhere.mp4 cannot play: the path must be inside the content folder"));
}

// The video starts in frame 1 and lasts 5 s of frames of 0.1 s: headless it ends in frame 51.
TEST(VideoBackend, EndsWhenTheBackendFinishesOrAtTheFilesLengthAsHeadless) {
    // With 20, finish() is called after frame 20 and the sequence resumes in frame 21. With 0 the
    // call is never made, as frames count from 1, and the file's length ends the video in frame
    // 51.
    for (const int finish_after : {20, 0}) {
        Engine engine(EngineConfig{1, make_content()});
        install_services(engine, video_settings(true));
        Splash& splash = engine.create_object("splash").add_component<Splash>();
        for (int frame = 1; frame <= 80 && !splash.ended; ++frame) {
            engine.run_frame(0.1f);
            if (frame == finish_after) {
                // Guards the finish() call below, which goes through this pointer. It is non-null
                // only while a video plays.
                ASSERT_NE(VideoPlayer::of(engine).now_playing(), nullptr);
                VideoPlayer::of(engine).now_playing()->finish();
            }
        }
        ASSERT_TRUE(splash.ended.has_value()) << finish_after;
        EXPECT_EQ(*splash.ended, VideoEnd::kFinished);
        EXPECT_EQ(splash.ended_in_frame, finish_after != 0 ? 21u : 51u) << finish_after;
    }
}

}  // namespace
}  // namespace platform
