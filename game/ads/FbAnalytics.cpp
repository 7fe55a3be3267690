/*
 * Creation starts an asynchronous dependency check, whose result apply_check turns into the
 * firebaseInitialized flag that LogEvent tests before it touches the SDK.
 */
#include "game/ads/FbAnalytics.h"

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/services/analytics/analytics_sdk.h"

namespace {

const auto registration = platform::register_component<FbAnalytics>("FbAnalytics")
                              .operation("LogEvent", &FbAnalytics::LogEvent);

}  // namespace

void FbAnalytics::on_create() {
    Instance = this;
    platform::AnalyticsSdk& sdk = platform::AnalyticsSdk::of(engine());
    // The continuation can run after this component is gone, so it captures a handle instead of
    // `this` and does nothing when get() returns null.
    const platform::Handle<FbAnalytics> self(this);
    sdk.check_and_fix_dependencies()->continue_on_main_thread(
        [self](platform::DependencyStatus status) {
            if (FbAnalytics* analytics = self.get()) {
                analytics->apply_check(status);
            }
        });
}

void FbAnalytics::apply_check(platform::DependencyStatus status) {
    dependencyStatus = status;
    if (status == platform::DependencyStatus::kAvailable) {
        firebaseInitialized = true;
        return;
    }
    // The flag keeps its initial false here and no retry is started, so one failed check leaves
    // this component dropping its events.
    engine().log().write("Could not resolve all Firebase dependencies: " +
                         std::string(platform::dependency_status_name(status)));
}

void FbAnalytics::LogEvent(const std::string& info) {
    if (!firebaseInitialized) {
        return;
    }
    platform::AnalyticsSdk::of(engine()).log_event(info);
}
