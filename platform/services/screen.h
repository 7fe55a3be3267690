#pragma once

// The screen the game draws to: resolution, full-screen flag, sleep timeout, target frame rate
// and quality level. One per engine, owned by Services (services.h); the desktop layer reads it
// once a frame and applies what changed. Main thread only.

namespace platform {

class Engine;
class Log;

struct ScreenSettings {
    int width = 1920;
    int height = 1080;
    bool full_screen = false;
    // Of the display, in Hz.
    int refresh_rate = 60;
};

class Screen {
public:
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSleepSetting = -2;
    // The platform's own pace: vsync on a desktop, the fixed step headless.
    static constexpr int kDefaultFrameRate = -1;
    static constexpr int kQualityLevelCount = 3;
    static constexpr int kMaxResolution = 16384;

    Screen(Log& log, const ScreenSettings& settings);

    // Throws std::logic_error when the engine has no Services.
    static Screen& of(Engine& engine);

    int width() const { return width_; }
    int height() const { return height_; }
    bool full_screen() const { return full_screen_; }
    int refresh_rate() const { return refresh_rate_; }
    // The display switched rate (the adaptive-performance service follows it); a rate below 1
    // is ignored.
    void set_refresh_rate(int hz) {
        if (hz >= 1) {
            refresh_rate_ = hz;
        }
    }

    // Takes effect at once. A size outside 1..kMaxResolution is refused with a log line and
    // changes nothing; returns whether it was taken.
    bool set_resolution(int width, int height, bool full_screen);
    void set_full_screen(bool full_screen) { full_screen_ = full_screen; }

    // Seconds of no input before the display dims, or kNeverSleep / kSystemSleepSetting.
    int sleep_timeout() const { return sleep_timeout_; }
    void set_sleep_timeout(int seconds);

    int target_frame_rate() const { return target_frame_rate_; }
    // Frames per second, or kDefaultFrameRate. Zero and other negatives are taken as the
    // default, with a log line.
    void set_target_frame_rate(int fps);

    // 0 (lowest) to 2. A level outside that range is clamped, with a log line.
    int quality_level() const { return quality_level_; }
    void set_quality_level(int level);

private:
    Log& log_;
    int width_;
    int height_;
    bool full_screen_;
    int refresh_rate_;
    int sleep_timeout_ = kSystemSleepSetting;
    int target_frame_rate_ = kDefaultFrameRate;
    int quality_level_ = kQualityLevelCount - 1;
};

}  // namespace platform
