/*
 * Holds the screen values that others read; the setters here only validate and store. Bad input is
 * logged and handled in one of three ways: sizes and sleep timeouts are refused, a frame rate
 * falls back to the default, and a quality level is clamped.
 */
#include "platform/services/screen.h"

#include <algorithm>
#include <string>

#include "platform/core/log.h"
#include "platform/services/services.h"

namespace platform {

Screen::Screen(Log& log, const ScreenSettings& settings)
    : log_(log),
      width_(settings.width),
      height_(settings.height),
      full_screen_(settings.full_screen),
      refresh_rate_(settings.refresh_rate) {}

Screen& Screen::of(Engine& engine) {
    return Services::of(engine).screen();
}

bool Screen::set_resolution(int width, int height, bool full_screen) {
    // Both sides are tested before anything is stored, so a refusal never leaves a new width
    // beside an old height.
    if (width < 1 || height < 1 || width > kMaxResolution || height > kMaxResolution) {
        log_.write("screen resolution " + std::to_string(width) + " x " + std::to_string(height) +
                   " refused: each side must be 1 to " + std::to_string(kMaxResolution) +
                   " pixels");
        return false;
    }
    width_ = width;
    height_ = height;
    full_screen_ = full_screen;
    return true;
}

void Screen::set_sleep_timeout(int seconds) {
    // Zero and up pass as seconds, and -1 and -2 as the named settings; -3 is refused and the old
    // timeout stays.
    if (seconds < 0 && seconds != kNeverSleep && seconds != kSystemSleepSetting) {
        log_.write("screen sleep timeout " + std::to_string(seconds) +
                   " refused: give seconds, never (-1) or the system setting (-2)");
        return;
    }
    sleep_timeout_ = seconds;
}

void Screen::set_target_frame_rate(int fps) {
    // The default is itself negative, so it is let through without a log line, while 0 or -5 is
    // logged and becomes -1.
    if (fps <= 0 && fps != kDefaultFrameRate) {
        log_.write("target frame rate " + std::to_string(fps) +
                   " is not a rate; using the platform's default");
        fps = kDefaultFrameRate;
    }
    target_frame_rate_ = fps;
}

void Screen::set_quality_level(int level) {
    // With three levels the range is 0 to 2: 5 becomes 2 and -1 becomes 0.
    const int clamped = std::clamp(level, 0, kQualityLevelCount - 1);
    if (clamped != level) {
        log_.write("quality level " + std::to_string(level) + " is out of range 0-" +
                   std::to_string(kQualityLevelCount - 1) + "; using " + std::to_string(clamped));
    }
    quality_level_ = clamped;
}

}  // namespace platform
