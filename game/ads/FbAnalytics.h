#pragma once

// Sends the game's analytics events, once the analytics SDK's dependency check has found its
// dependencies available. Events logged before that, or after a failed check, are dropped.
//
// Main thread only: the check runs in the SDK's background, but its result is applied here on
// the main thread.

#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/services/analytics/dependency_status.h"

class FbAnalytics : public platform::Component {
public:
    // Starts the dependency check and takes over Instance.
    void on_create() override;

    // Sends the event named `info`, or drops it while the check has not succeeded.
    void LogEvent(const std::string& info);

    // The most recently created analytics component.
    static inline platform::Handle<FbAnalytics> Instance;
    platform::DependencyStatus dependencyStatus = platform::DependencyStatus::kUnavailableOther;
    bool firebaseInitialized = false;

private:
    void apply_check(platform::DependencyStatus status);
};
