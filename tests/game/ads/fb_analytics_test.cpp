// Analytics: events dropped until the dependency check has succeeded, sent after, and a failed
// check that disables them with one error line.

#include "game/ads/FbAnalytics.h"

#include <gtest/gtest.h>

#include "ads_test_support.h"
#include "platform/services/analytics/analytics_sink.h"

namespace {

using ads_test::AdsTest;
using ads_test::read_file;
using platform::DependencyStatus;

// Follows analytics events from LogEvent to the events file of the simulated SDK. A new component
// becomes Instance at once, but its dependency check finishes in a later frame, and LogEvent drops
// events until that check has succeeded. The tests therefore set the sink's status before they add
// a component, run frames, and then compare the file and the log. Readiness belongs to the
// component and not to Instance, so an older one can go on sending after a newer one fails.
class FbAnalyticsTest : public AdsTest {
protected:
    FbAnalytics& add_analytics(const std::string& name = "Analytics") {
        return engine.create_object(name).add_component<FbAnalytics>();
    }
    platform::AnalyticsSink& sink() {
        // The cast is not checked at run time: it holds as long as the engine's analytics service
        // is an AnalyticsSink.
        return static_cast<platform::AnalyticsSink&>(platform::AnalyticsSdk::of(engine));
    }
    // The event names in the events file, in order.
    std::vector<std::string> sent() {
        std::vector<std::string> names;
        std::istringstream lines(read_file(sink().events_file()));
        for (std::string line; std::getline(lines, line);) {
            const std::string start = "{\"name\":\"";
            EXPECT_EQ(line.rfind(start, 0), 0u) << line;
            // For a line that starts {"name":"Level_Fail12" the prefix is 9 characters long, and
            // the text up to the next quote is Level_Fail12. An escaped quote inside a name would
            // cut it short; the names used here have none.
            names.push_back(line.substr(start.size(), line.find('"', start.size()) - start.size()));
        }
        return names;
    }
};

TEST_F(FbAnalyticsTest, EventsBeforeTheCheckAreDroppedAndEventsAfterAreSent) {
    FbAnalytics& analytics = add_analytics();
    EXPECT_EQ(FbAnalytics::Instance.get(), &analytics);
    // No frame has run yet, so the check is still open. The event is missing from the file at the
    // end, which shows it was dropped and not queued.
    FbAnalytics::Instance->LogEvent("Level_Fail1");
    EXPECT_FALSE(analytics.firebaseInitialized);
    frames(1);
    EXPECT_TRUE(analytics.firebaseInitialized);
    EXPECT_EQ(analytics.dependencyStatus, DependencyStatus::kAvailable);
    FbAnalytics::Instance->LogEvent("Level_Complete" + std::to_string(12));
    FbAnalytics::Instance->LogEvent("Level_Fail" + std::to_string(12));
    EXPECT_EQ(sent(), (std::vector<std::string>{"Level_Complete12", "Level_Fail12"}));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(FbAnalyticsTest, AFailedCheckIsLoggedOnceAndDisablesEvents) {
    for (const DependencyStatus status :
         {DependencyStatus::kUnavailableMissing, DependencyStatus::kUnavailableUpdateRequired,
          DependencyStatus::kUnavailableOther}) {
        const std::string name(platform::dependency_status_name(status));
        SCOPED_TRACE(name);
        log.clear();
        sink().set_check_status(status);
        // The components of earlier passes stay in the engine, so the single log line below also
        // shows that they do not report again.
        FbAnalytics& analytics = add_analytics(name);
        frames(3);
        analytics.LogEvent("Level_Fail2");
        frames(3);
        EXPECT_FALSE(analytics.firebaseInitialized);
        EXPECT_EQ(analytics.dependencyStatus, status);
        EXPECT_EQ(log.lines(),
                  std::vector<std::string>{"Could not resolve all Firebase dependencies: " + name});
    }
    // Read once after the loop, so it covers the events of all three failed components.
    EXPECT_TRUE(sent().empty());
}

TEST_F(FbAnalyticsTest, TheNewestComponentTakesOverWithItsOwnCheck) {
    FbAnalytics& first = add_analytics("First");
    frames(1);
    // The first component's check is already over, so this status reaches the second one alone.
    sink().set_check_status(DependencyStatus::kUnavailableDisabled);
    FbAnalytics& second = add_analytics("Second");
    EXPECT_EQ(FbAnalytics::Instance.get(), &second);
    frames(1);
    EXPECT_TRUE(first.firebaseInitialized);
    EXPECT_FALSE(second.firebaseInitialized);
    FbAnalytics::Instance->LogEvent("Level_Complete1");
    // Called on the object itself, past Instance: the first component's own check succeeded, so
    // its event is sent while the one above is dropped.
    first.LogEvent("Level_Complete2");
    EXPECT_EQ(sent(), std::vector<std::string>{"Level_Complete2"});
}

TEST_F(FbAnalyticsTest, AComponentGoneBeforeItsCheckFinishesIsLeftAlone) {
    FbAnalytics& analytics = add_analytics();
    // Destroyed before a frame has run, with the check still open; its completion must not touch
    // the component that is gone.
    engine.destroy_immediate(analytics.object());
    frames(2);
    // Instance tests false once its component is destroyed, without being reset by hand.
    EXPECT_FALSE(FbAnalytics::Instance);
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
