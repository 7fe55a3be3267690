/*
 * Ties a drop-down of refresh rates and a frame-rate slider to the display, and counts down to
 * quitting. on_first_frame sets the starting rate and attaches the listeners, which pass the
 * user's choices to the service and the screen. UpdateDropdown rebuilds the list from the service,
 * and on_frame calls it when variable refresh rate goes away or comes back. The list order must
 * stay that of the service, since the picked position is passed on as the rate's index.
 */
#include "game/quality/VariableRefreshRateControl.h"

#include <string>
#include <vector>

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/adaptive_performance.h"
#include "platform/services/device.h"
#include "platform/services/screen.h"

namespace {

const auto registration =
    platform::register_component<VariableRefreshRateControl>("VariableRefreshRateControl")
        .field("supportedRefreshRates", &VariableRefreshRateControl::supportedRefreshRates)
        .field("currentRefreshRate", &VariableRefreshRateControl::currentRefreshRate)
        .field("targetRefreshRate", &VariableRefreshRateControl::targetRefreshRate)
        .field("targetRefreshRateLabel", &VariableRefreshRateControl::targetRefreshRateLabel)
        .field("notSupportedPanel", &VariableRefreshRateControl::notSupportedPanel)
        .field("timeOut", &VariableRefreshRateControl::timeOut)
        .field("didVRRSupportChange", &VariableRefreshRateControl::didVRRSupportChange)
        .field("timeOuttimer", &VariableRefreshRateControl::timeOuttimer)
        .operation("UpdateDropdown", &VariableRefreshRateControl::UpdateDropdown);

// Looked up at each use and not stored, as support may come and go while the screen is open. Null
// covers both a missing service and a service without the feature.
platform::VariableRefreshRate* variable_refresh_rate(platform::Engine& engine) {
    platform::AdaptivePerformance* service = platform::AdaptivePerformance::find(engine);
    return service != nullptr ? service->variable_refresh_rate() : nullptr;
}

}  // namespace

void VariableRefreshRateControl::on_first_frame() {
    timeOuttimer = timeOut;
    platform::Screen::of(engine()).set_target_frame_rate(kStartFrameRate);
    // Brings the slider in line with the rate just set, without raising a change event.
    targetRefreshRate->set_value_without_notify(static_cast<float>(kStartFrameRate));

    platform::VariableRefreshRate* vrr = variable_refresh_rate(engine());
    if (vrr == nullptr) {
        engine().log().write("[AP VRR] Variable Refresh Rate is not supported on this device.");
        notSupportedPanel->set_active(true);
        // The countdown started above still runs in on_frame, so the application quits on time
        // without the feature too.
        return;
    }
    vrr->add_refresh_rate_changed_listener([this] { UpdateDropdown(); }, this);
    // The controls may outlive this component: the listeners check that it is still there.
    const platform::Handle<VariableRefreshRateControl> self(this);
    supportedRefreshRates->on_value_changed().add_listener([self](const platform::Argument&) {
        VariableRefreshRateControl* control = self.get();
        if (control == nullptr) {
            return;
        }
        // The feature may have gone since the list was filled, which counts as a refusal.
        // UpdateDropdown selects silently, so putting the old rate back does not call this
        // listener again.
        platform::VariableRefreshRate* now = variable_refresh_rate(control->engine());
        if (now == nullptr ||
            !now->set_refresh_rate_by_index(control->supportedRefreshRates->value())) {
            control->UpdateDropdown();
        }
    });
    // The cast drops the fraction: a slider at 59.9 sets a target of 59.
    targetRefreshRate->on_value_changed().add_listener([self](const platform::Argument&) {
        if (VariableRefreshRateControl* control = self.get()) {
            platform::Screen::of(control->engine())
                .set_target_frame_rate(static_cast<int>(control->targetRefreshRate->value()));
        }
    });
    UpdateDropdown();
}

void VariableRefreshRateControl::UpdateDropdown() {
    // Emptied before the lookup, so the early return leaves no stale rates to pick from.
    supportedRefreshRates->set_options({});
    platform::VariableRefreshRate* vrr = variable_refresh_rate(engine());
    if (vrr == nullptr) {
        return;
    }
    const int current = vrr->current_refresh_rate();
    std::vector<std::string> options;
    // Stays -1 when no listed rate equals the current one.
    int selected = -1;
    for (const int rate : vrr->supported_refresh_rates()) {
        if (rate == current) {
            // The size before the push is the index this rate is about to get: with 48, 60 and 120
            // listed and 60 in use, selected becomes 1.
            selected = static_cast<int>(options.size());
        }
        options.push_back(std::to_string(rate));
    }
    supportedRefreshRates->set_options(std::move(options));
    supportedRefreshRates->set_value_without_notify(selected);
}

void VariableRefreshRateControl::on_frame() {
    platform::VariableRefreshRate* vrr = variable_refresh_rate(engine());
    notSupportedPanel->set_active(vrr == nullptr);
    platform::Screen& screen = platform::Screen::of(engine());
    targetRefreshRateLabel->set_text(
        "Target Refresh Rate: " + std::to_string(screen.target_frame_rate()) + " Hz");
    // The delta is scaled, so the countdown slows with the time scale and stands still at 0. Once
    // below 0, it asks to quit on every further frame.
    timeOuttimer -= engine().time().delta();
    if (timeOuttimer < 0.0f) {
        platform::Device::of(engine()).request_quit();
    }
    if (vrr != nullptr) {
        // The flag is set in frames without the feature, so the list is refilled once when it
        // returns and not on every frame.
        if (didVRRSupportChange) {
            didVRRSupportChange = false;
            UpdateDropdown();
        }
        currentRefreshRate->set_text(
            "Current refresh rate: " + std::to_string(vrr->current_refresh_rate()) + " Hz");
    } else {
        UpdateDropdown();
        didVRRSupportChange = true;
        currentRefreshRate->set_text("Current refresh rate: - Hz");
    }
}
