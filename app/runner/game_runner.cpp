/*
 * Turns a set of options into one run of the game and its exit code. The options are checked and
 * the script parsed before an engine exists, so bad input ends the run cheaply. Then the engine
 * gets its log sink, store, runtime, ad simulator, analytics sink and optional presentation, and
 * only after those does the first scene load. From there a script, a driver or a plain timed run
 * steps the same FrameLoop, and each asks before a frame whether to go on.
 */
#include "app/runner/game_runner.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <exception>
#include <limits>
#include <memory>
#include <system_error>

#include "app/runner/line_writer.h"
#include "app/runner/script.h"
#include "app/runner/script_runner.h"
#include "platform/core/engine.h"
#include "platform/runtime/runtime.h"
#include "platform/services/ads/ad_simulator.h"
#include "platform/services/analytics/analytics_sink.h"
#include "platform/services/services.h"
#include "platform/store/open_store.h"
#include "platform/store/store_location.h"

namespace platform {

namespace {

// The same value that ScriptResult::exit_code() gives for a script error; 1 is left for a run that
// started but fell short.
constexpr int kExitError = 2;
// Bounds seconds times fps. Even at kMaxRunFps, 1000 fps, it leaves 1,000,000 seconds, about 11
// and a half days.
constexpr std::int64_t kMaxFrames = 1'000'000'000;

// Kept in one place because check_options() validates these settings and run_game() installs them
// later; both must see the same values.
AdSimulatorSettings ad_settings(const GameRunOptions& options) {
    AdSimulatorSettings settings;
    settings.latency_seconds = options.ads_latency;
    settings.fill_rate = options.ads_fill;
    settings.show_seconds = options.ads_show_seconds;
    // The option and the setting have opposite senses: waiting for the player means the simulator
    // must not close ads itself.
    settings.close_shown_ads = !options.ads_wait_for_close;
    // Ad waits count in the engine's time, so with the fixed step a 0.5 s latency is about 30
    // frames at 60 fps, however fast the machine runs them.
    settings.clock = AdClock::kEngine;
    settings.seed = options.seed;
    return settings;
}

// Checks the options before anything is built; fails with what is wrong.
Status check_options(const GameRunOptions& options) {
    if (options.fps < 1 || options.fps > kMaxRunFps) {
        return make_error("the frame rate must be 1 to " + std::to_string(kMaxRunFps) +
                          " fps, not " + std::to_string(options.fps));
    }
    // Infinity is refused along with NaN: an endless run is asked for by setting keep_running and
    // giving no seconds.
    if (options.seconds && (!std::isfinite(*options.seconds) || *options.seconds < 0.0)) {
        return make_error("the run time must be 0 seconds or more");
    }
    // Relies on the two checks above for a valid fps and a finite time. For example, 20,000,000 s
    // at 60 fps would be 1,200,000,000 frames and is refused.
    if (options.seconds && *options.seconds * options.fps > static_cast<double>(kMaxFrames)) {
        return make_error("the run time is too long: at most " + std::to_string(kMaxFrames) +
                          " frames");
    }
    // Tests whether a time was given, not its value, so even 0 seconds conflicts with a script.
    if (options.seconds && !options.script.empty()) {
        return make_error(
            "give either a script or a run time, not both: the script says how long to run");
    }
    if (options.driver && !options.script.empty()) {
        return make_error("give either a script or a driver, not both");
    }
    if (Status checked = check_ad_simulator_settings(ad_settings(options)); !checked) {
        return checked;
    }
    // Pairs each optional value with its option's name so that one loop checks both and the
    // message names the right one. A value that was not given is skipped.
    const struct {
        const char* option;
        std::optional<int> megabytes;
    } memories[] = {{"--device-memory", options.device_memory_mb},
                    {"--graphics-memory", options.graphics_memory_mb}};
    for (const auto& memory : memories) {
        if (memory.megabytes &&
            (*memory.megabytes < 1 || *memory.megabytes > kMaxMemoryMegabytes)) {
            return make_error(std::string(memory.option) + ": expected 1 to " +
                              std::to_string(kMaxMemoryMegabytes) + " MB, found " +
                              std::to_string(*memory.megabytes));
        }
    }
    if (Status checked = check_simulated_display_settings(options.display); !checked) {
        return checked;
    }
    // With an error code passed, a folder that cannot be examined makes is_directory() return
    // false instead of throwing, and is reported like a path that is no folder.
    std::error_code ec;
    if (options.content_dir.empty()) {
        return make_error("no content folder given");
    }
    if (!std::filesystem::is_directory(options.content_dir, ec)) {
        return make_error("the content folder " + options.content_dir.string() +
                          " is not a folder");
    }
    return {};
}

// Owns the driver, so it is destroyed on return, while the engine it was made with is still alive
// in run_game().
int run_driven(FrameLoop& frames, std::unique_ptr<RunDriver> driver, double seconds,
               std::ostream& err) {
    Engine& engine = frames.engine();
    const auto wall_start = std::chrono::steady_clock::now();
    const std::clock_t cpu_start = std::clock();
    // Stays false when run_for() stops because the time is used up, which is how the two endings
    // are told apart below.
    bool done = false;
    frames.run_for(seconds, [&] {
        // before_frame() answers true to go on, so its negation marks the driver as finished and
        // the callback's false then ends the loop.
        done = !driver->before_frame();
        return !done;
    });
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    const double cpu = static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
    const double played = engine.time().real_time();
    char line[200];
    // snprintf cuts the text to the buffer rather than overrunning it. The last figure is played
    // over wall time: 120 s played in 4 s gives 30. A wall time of zero prints 0 instead of
    // dividing by it.
    std::snprintf(line, sizeof line,
                  "army-transport: %.1f s played in %.2f s of wall time (%.2f s of CPU), %.0f "
                  "times real time",
                  played, wall, cpu, wall > 0.0 ? played / wall : 0.0);
    err << line << '\n';
    // Running out of time gives 1 without asking the driver for its exit code, which has meaning
    // only once it has finished.
    if (!done) {
        err << "army-transport: the run time ran out before the driver finished\n";
        return 1;
    }
    return driver->exit_code();
}

}  // namespace

int run_game(const GameRunOptions& options, std::ostream& out, std::ostream& err) {
    if (const Status checked = check_options(options); !checked) {
        err << "army-transport: " << checked.error() << '\n';
        return kExitError;
    }
    Script script;
    if (!options.script.empty()) {
        Result<Script> parsed = read_script_file(options.script);
        if (!parsed) {
            // Printed without the program's name, since a parse error already starts with
            // "script:LINE" and a read error names the file.
            err << parsed.error() << '\n';
            return kExitError;
        }
        script = std::move(parsed).value();
    }
    const std::filesystem::path data_dir =
        options.data_dir.empty() ? default_data_dir() : options.data_dir;
    if (data_dir.empty()) {
        err << "army-transport: no data folder: give --data-dir, or set HOME or XDG_DATA_HOME\n";
        return kExitError;
    }

    // Declared before the engine: components may log while the engine tears the scene down.
    LineWriter writer(out);
    Engine engine(EngineConfig{options.seed, options.content_dir});
    // Never removed: the writer outlives the engine, whose teardown may still log.
    engine.log().add_sink([&writer](std::string_view line) { writer.write(line); });
    // The sink is attached by now, so whatever the store logs while opening reaches `out` too.
    engine.set_store(open_store(data_dir, engine.log()));
    RuntimeSettings runtime;
    runtime.services.device.system_memory_mb = options.device_memory_mb;
    // Written only when given, so that the default already in the settings survives.
    if (options.graphics_memory_mb) {
        runtime.services.device.graphics_memory_mb = *options.graphics_memory_mb;
    }
    runtime.services.adaptive_performance.simulator = options.display;
    // Runs after the option values are written and before the settings are moved away, so the hook
    // sees those values and may replace them.
    if (options.configure_runtime) {
        options.configure_runtime(engine, runtime);
    }
    install_runtime(engine, std::move(runtime));
    install_ad_simulator(engine, ad_settings(options));
    AnalyticsSinkSettings analytics;
    analytics.events_file = data_dir / kEventsFileName;
    install_analytics_sink(engine, std::move(analytics));
    if (options.install_presentation) {
        // A presenter that throws becomes an ordinary start-up failure with exit code 2; the
        // locals built so far are destroyed on return.
        try {
            options.install_presentation(engine);
        } catch (const std::exception& e) {
            err << "army-transport: cannot show the game: " << e.what() << '\n';
            return kExitError;
        }
    }

    const std::filesystem::path build_list =
        options.build_list.empty() ? options.content_dir / "scenes" / "build_list.json"
                                   : options.build_list;
    if (const Status listed = engine.scenes().read_build_list(build_list); !listed) {
        err << "army-transport: " << listed.error() << '\n';
        return kExitError;
    }

    // FrameLoop throws below 1 fps, which check_options() has already ruled out. The clock and
    // window are passed on as plain pointers and must last as long as the loop.
    FrameLoop frames(engine, {.fps = options.fps,
                              .pace = options.pace,
                              .clock = options.clock,
                              .window = options.window,
                              .vsync = options.vsync});
    // Made before the first scene loads, so that its log sink also catches the lines logged during
    // the load. Declared after the engine, it is destroyed first and can still remove that sink.
    std::unique_ptr<ScriptRunner> runner;
    if (!options.script.empty()) {
        runner = std::make_unique<ScriptRunner>(frames, writer);
    }
    const std::string scene = options.scene.empty() ? "0" : options.scene;
    if (const Status loaded = engine.scenes().load_now(scene); !loaded) {
        err << "army-transport: cannot start with scene " << scene << ": " << loaded.error()
            << '\n';
        return kExitError;
    }

    // Must be called before run_game() returns, because the hook receives the engine, which is a
    // local here.
    const auto finish = [&] {
        if (options.finished) {
            options.finished(engine);
        }
    };
    if (runner) {
        const ScriptResult result = runner->run(script);
        // Comes before the error test so that a script stopped by a bad line still gets its hook
        // called.
        finish();
        if (!result.error.empty()) {
            err << result.error << '\n';
            return kExitError;
        }
        writer.write(result.summary());
        return result.exit_code();
    }

    if (options.driver) {
        return run_driven(frames, options.driver(engine),
                          options.seconds.value_or(kDefaultDriverSeconds), err);
    }
    // With keep_running and no time the run is endless; with both, 5 seconds say, whichever ends
    // first decides; with neither it lasts kDefaultRunSeconds.
    const bool until_closed = options.keep_running && !options.seconds;
    const double seconds = until_closed ? std::numeric_limits<double>::infinity()
                                        : options.seconds.value_or(kDefaultRunSeconds);
    const Device& device = Device::of(engine);
    frames.run_for(seconds, [&] {
        // Asked before each frame, so a quit requested during one lets that frame complete and
        // stops the next.
        return !device.quit_requested() && (!options.keep_running || options.keep_running());
    });
    if (device.quit_requested()) {
        writer.write("quit");
    }
    finish();
    return 0;
}

}  // namespace platform
