#pragma once

// A run of the game: one engine stepped by a frame loop (headless at a fixed frame step), the
// platform log copied to a stream line by line, the store in the data folder, the ad simulator
// and the analytics sink (events.jsonl in the data folder), and either a scenario script, a
// driver or a number of seconds of frames. As it stands it needs no display or sound card; the
// desktop start-up draws the same run into a window, in real time, through its hooks. The run ends
// early when the game asks to quit (Device::request_quit); a script then stops after the line that
// ran the frame.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "app/runner/frame_loop.h"
#include "platform/runtime/runtime.h"
#include "platform/services/simulated_performance_device.h"

namespace platform {

class Engine;

// Plays a run in place of a script (the autopilot). Made once the first scene has loaded and
// asked before every frame; the run ends when it answers false or the run time is over.
class RunDriver {
public:
    virtual ~RunDriver() = default;
    virtual bool before_frame() = 0;
    // The run's exit code once the driver has finished: 0 when it did what it was asked.
    virtual int exit_code() const = 0;
};

using RunDriverFactory = std::function<std::unique_ptr<RunDriver>(Engine&)>;

struct GameRunOptions {
    // A build-list name or index; empty for build index 0.
    std::string scene;
    // Empty for no script.
    std::filesystem::path script;
    // Without a script, how long to run (10 s when not given). Not allowed with a script.
    std::optional<double> seconds;
    int fps = 60;
    // Empty for default_data_dir().
    std::filesystem::path data_dir;
    std::uint64_t seed = 1;
    std::filesystem::path content_dir;
    // Empty for <content_dir>/scenes/build_list.json.
    std::filesystem::path build_list;
    // The ad simulator, which follows the run's real time: seconds until an initialisation or
    // a load completes, the share of loads that fill (0: none ever does), and seconds a shown
    // ad stays up before it closes itself (a rewarded video granting its reward first).
    double ads_latency = 0.5;
    double ads_fill = 1.0;
    double ads_show_seconds = 3.0;
    // Shown ads stay up until the player (or a script's click) closes them; a rewarded video
    // still grants its reward after ads_show_seconds.
    bool ads_wait_for_close = false;
    // Called before the runtime is installed, with the settings it will be installed with:
    // where a desktop build gives its sound backend and video playback. Empty headless.
    std::function<void(Engine&, RuntimeSettings&)> configure_runtime;
    // Called once the runtime is installed, before the first scene loads: where a desktop
    // build adds its window presenter. Empty headless.
    std::function<void(Engine&)> install_presentation;
    // Called after the last frame, before the engine goes (however the run ended, but not when
    // it could not start): where a desktop build writes its recording.
    std::function<void(Engine&)> finished;
    // Asked before each frame of a run without a script; false ends the run (the window was
    // closed). When set and no run time is given, the run lasts until it says false.
    std::function<bool()> keep_running;
    // The simulated device: memory in MB, 1 to kMaxMemoryMegabytes (nullopt: this machine's
    // memory, and 1024 MB of graphics memory), and its display's refresh rates and low-memory
    // warning.
    std::optional<int> device_memory_mb;
    std::optional<int> graphics_memory_mb;
    SimulatedDisplaySettings display;
    // How the frames are timed (frame_loop.h): headless the fixed step as fast as the machine
    // runs; the desktop sets real time, its window and whether to ask it for vsync. `fps` is
    // then the frame cap when vsync is off or refused.
    FramePace pace = FramePace::kFixedStep;
    // What a run in real time takes its frame steps from and waits on; null for the steady
    // clock.
    FrameClock* clock = nullptr;
    FrameWindow* window = nullptr;
    bool vsync = true;
    // Set for a driven run; not allowed with a script. `seconds` is then the most it may take
    // (kDefaultDriverSeconds when not given).
    RunDriverFactory driver;
};

inline constexpr double kDefaultRunSeconds = 10.0;
inline constexpr int kMaxRunFps = 1000;
inline constexpr double kDefaultDriverSeconds = 3600.0;

// Every platform log line goes to `out` as it is written, and so do the script's FAIL lines,
// dumps and closing summary. Problems that stop the run go to `err`. Returns 0 when the run
// finished (and every expectation held), 1 when an expectation failed, 2 when the run could
// not start or a script line was wrong.
int run_game(const GameRunOptions& options, std::ostream& out, std::ostream& err);

}  // namespace platform
