// The analytics sink: dependency checks whose continuations run in a later frame on the main
// thread, events as JSON lines, and the names it refuses.

#include "platform/services/analytics/analytics_sink.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "temp_folder.h"
#include "tests/support/status.h"

namespace platform {
namespace {

using analytics_test::read_file;
using analytics_test::TempFolder;

// 2024-05-01 12:00:00.250 UTC.
const std::chrono::system_clock::time_point kNoon{std::chrono::milliseconds(1714564800250)};

struct SinkTest : ::testing::Test {
    // Replaces events_file and clock whatever the caller passed, so only the other settings of a
    // test take effect. The fixed clock lets the tests compare whole lines, time included.
    AnalyticsSink& install(AnalyticsSinkSettings settings = {}) {
        settings.events_file = folder.path() / kEventsFileName;
        settings.clock = [] { return kNoon; };
        return install_analytics_sink(engine, std::move(settings));
    }

    TempFolder folder;
    Engine engine;
    // Declared after engine because its initialiser uses engine.log(). Members are destroyed in
    // reverse order, so the recorder goes before the engine, and the engine before the folder with
    // the events file.
    LogRecorder log{engine.log()};
};

// The 250 ms at the end of kNoon become ".250Z". event_line only formats: the second name has
// spaces, quotes and a backslash, and comes back escaped rather than refused.
TEST(AnalyticsEventLine, NameAndUtcTimeToTheMillisecond) {
    EXPECT_EQ(event_line("Level_Complete12", kNoon),
              R"({"name":"Level_Complete12","time":"2024-05-01T12:00:00.250Z"})");
    EXPECT_EQ(event_line("say \"hi\"\\", kNoon),
              R"({"name":"say \"hi\"\\","time":"2024-05-01T12:00:00.250Z"})");
}

TEST_F(SinkTest, TheContinuationRunsOnTheMainThreadInALaterFrame) {
    AnalyticsSink& sink = install();
    std::vector<DependencyStatus> seen;
    std::thread::id ran_on;
    sink.check_and_fix_dependencies()->continue_on_main_thread([&](DependencyStatus status) {
        seen.push_back(status);
        ran_on = std::this_thread::get_id();
    });
    // Still empty here although the check was already asked for, so the continuation may not run
    // inside continue_on_main_thread. The first frame delivers it, and the second frame shows that
    // it isn't delivered again.
    EXPECT_TRUE(seen.empty());
    engine.run_frame(1.0f / 60.0f);
    EXPECT_EQ(seen, std::vector<DependencyStatus>{DependencyStatus::kAvailable});
    EXPECT_EQ(ran_on, std::this_thread::get_id());
    engine.run_frame(1.0f / 60.0f);
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(SinkTest, ACheckCanBeMadeToTakeFramesAndToFail) {
    AnalyticsSinkSettings settings;
    settings.check_frames = 3;
    settings.check_status = DependencyStatus::kUnavailableUpdateRequired;
    AnalyticsSink& sink = install(settings);
    int frames = 0;
    // Must start with a value other than check_status, since the loop below takes a change of seen
    // as the sign that the continuation ran.
    DependencyStatus seen = DependencyStatus::kAvailable;
    sink.check_and_fix_dependencies()->continue_on_main_thread(
        [&](DependencyStatus status) { seen = status; });
    // The limit of 10 frames makes a check that never completes fail on the frame count instead of
    // looping forever.
    while (seen == DependencyStatus::kAvailable && frames < 10) {
        engine.run_frame(1.0f / 60.0f);
        ++frames;
    }
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(seen, DependencyStatus::kUnavailableUpdateRequired);
}

TEST_F(SinkTest, EachEventIsOneLineAppendedToTheFile) {
    AnalyticsSink& sink = install();
    sink.log_event("Level_Fail3");
    sink.log_event("Level_Complete3");
    EXPECT_EQ(read_file(folder.path() / "events.jsonl"),
              "{\"name\":\"Level_Fail3\",\"time\":\"2024-05-01T12:00:00.250Z\"}\n"
              "{\"name\":\"Level_Complete3\",\"time\":\"2024-05-01T12:00:00.250Z\"}\n");
    EXPECT_EQ(sink.events_written(), 2);
}

TEST_F(SinkTest, ANameTheServiceWouldRefuseIsReportedAndNotWritten) {
    AnalyticsSink& sink = install();
    const std::string too_long(41, 'a');
    // One name for each rule: empty, starting with a digit, holding a hyphen, and 41 characters
    // long. The 40 letters accepted at the end of the test put the longest allowed name at 40.
    for (const std::string& name :
         {std::string(), std::string("3rd_level"), std::string("level-3"), too_long}) {
        sink.log_event(name);
    }
    EXPECT_EQ(sink.events_written(), 0);
    EXPECT_EQ(read_file(folder.path() / "events.jsonl"), "");
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 4u);
    // Lines come in the order of the names, so index 1 belongs to the second one, "3rd_level".
    EXPECT_EQ(lines[1], "analytics: event \"3rd_level\" not sent: it must start with a letter");
    EXPECT_TRUE(test_support::succeeded(check_event_name(std::string(40, 'a'))));
}

// Doesn't use SinkTest, whose install() would replace the path that can't be opened with a good
// one.
TEST(AnalyticsSink, AnEventsFileThatCannotBeOpenedIsReportedOnceAndEventsAreLogged) {
    TempFolder folder;
    Engine engine;
    LogRecorder log(engine.log());
    AnalyticsSinkSettings settings;
    settings.events_file = folder.path() / "no-such-folder" / "events.jsonl";
    AnalyticsSink& sink = install_analytics_sink(engine, settings);
    sink.log_event("Level_Fail1");
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    // rfind with position 0 can match only at the start of the line, so this checks a prefix and
    // leaves the rest, which may vary by system, open. The first line comes from installing the
    // sink, the second from the event.
    EXPECT_EQ(lines[0].rfind("analytics: events will not be recorded: cannot open ", 0), 0u)
        << lines[0];
    EXPECT_EQ(lines[1].rfind("analytics: event \"Level_Fail1\" not recorded: ", 0), 0u) << lines[1];
    EXPECT_EQ(sink.events_written(), 0);
}

}  // namespace
}  // namespace platform
