/*
 * Copies the performance service's timing and the screen's rates into three text fields every
 * frame. on_first_frame looks the service up once and keeps a pointer to its status, and on_frame
 * reads the current numbers through that pointer. A null pointer means that no active service was
 * found.
 */
#include "game/quality/ShowFPS.h"

#include <array>
#include <cstdio>
#include <string>

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/screen.h"

namespace {

const auto registration = platform::register_component<ShowFPS>("ShowFPS")
                              .field("TargetFPS", &ShowFPS::TargetFPS)
                              .field("CurrentFPS", &ShowFPS::CurrentFPS)
                              .field("RefreshRate", &ShowFPS::RefreshRate)
                              .field("frameAverage", &ShowFPS::frameAverage);

}  // namespace

void ShowFPS::on_first_frame() {
    platform::AdaptivePerformance* service = platform::AdaptivePerformance::find(engine());
    if (service == nullptr || !service->active()) {
        engine().log().write("[AP APC] Adaptive Performance not active");
        // perfStatus stays null on this path, and on_frame tests for that before reading it.
        set_enabled(false);
        return;
    }
    perfStatus = service->performance_status();
    TargetFPS->set_text(std::to_string(platform::Screen::of(engine()).target_frame_rate()));
}

void ShowFPS::on_frame() {
    if (perfStatus == nullptr) {
        return;
    }
    const float average = perfStatus->frame_timing.average_frame_time;
    // The service times a frame after the frame hooks: in the very first frame it has none.
    frameAverage = average > 0.0f ? 1.0f / average : 0.0f;
    std::array<char, 32> text{};
    // An average of 0.0167 s shows as 59.88. snprintf cuts a longer number to the buffer and still
    // ends it with a zero byte.
    std::snprintf(text.data(), text.size(), "%.2f", static_cast<double>(frameAverage));
    CurrentFPS->set_text(text.data());
    const platform::Screen& screen = platform::Screen::of(engine());
    // Read again each frame, because other components can change the target while this one runs.
    TargetFPS->set_text(std::to_string(screen.target_frame_rate()));
    RefreshRate->set_text(std::to_string(screen.refresh_rate()));
}
