// army-transport: the game, in a window when there is a display (desktop build), headless
// otherwise.

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdint>
#include <iostream>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <utility>

#ifdef ARMY_DESKTOP
#include "app/desktop_start.h"
#endif
#include "app/runner/component_listing.h"
#include "app/runner/game_runner.h"
#include "app/runner/option_values.h"
#include "game/autopilot/Autopilot.h"
#include "platform/core/component_registry.h"
#include "platform/packages/vehicle/vehicle_geometry_listing.h"
#include "platform/services/ads/ad_simulator.h"

namespace {

// The exit status for a command line that cannot be carried out. run_desktop returns 2 as well
// when its window does not open or a recording cannot be written, so the number alone does not
// tell these apart; the line on stderr does.
constexpr int kExitUsage = 2;

// Joins two draws of the device, which are unsigned int, into one 64-bit seed. The first is held
// in a std::uint64_t before the shift, because shifting a 32-bit value by 32 is undefined. The
// shift leaves the low half zero, so the exclusive or just fills it in: draws of 1 and 2 give
// 0x100000002.
std::uint64_t random_seed() {
    std::random_device device;
    const std::uint64_t high = device();
    return (high << 32) ^ device();
}

// Lets the run's frame loop drive an Autopilot through the RunDriver interface. It owns the
// Autopilot and passes both answers on unchanged, so the autopilot decides what each frame reports
// and what exit code it offers.
class AutopilotDriver : public platform::RunDriver {
public:
    AutopilotDriver(platform::Engine& engine, AutopilotSettings settings)
        : autopilot_(engine, settings) {}
    bool before_frame() override { return autopilot_.before_frame(); }
    int exit_code() const override { return autopilot_.exit_code(); }

private:
    Autopilot autopilot_;
};

}  // namespace

// Works in a fixed order: declare the options, parse, answer the two listing requests, settle
// whether the run has a window, then turn the texts into GameRunOptions and start the run. Each
// step may return early with kExitUsage, and nothing of the game starts before the whole command
// line has been accepted. The parser writes into the locals below through references, so they have
// to live until parse has returned.
int main(int argc, char** argv) {
    CLI::App app{"Army transport missions."};
    app.set_help_flag("-h,--help", "Print this help and exit");

    bool headless = false;
    bool list = false;
    platform::GameRunOptions options;
    options.content_dir = ARMY_DEFAULT_CONTENT_DIR;
    // Numbers are taken as text and read here: decimal only, and "" is not 0.
    std::string seconds;
    // The default is turned into text too, so a given number and a default go through the same
    // reading and range check after the parse. Changing the default in GameRunOptions is enough to
    // change it here.
    std::string fps = std::to_string(options.fps);
    // std::to_string writes a double with six decimals, so a default of 0.5 would stand as
    // 0.500000 in the help, and it is that text which is read back below.
    std::string ads_latency = std::to_string(options.ads_latency);
    std::string ads_fill = std::to_string(options.ads_fill);
    std::string ads_show_seconds = std::to_string(options.ads_show_seconds);
    std::string scene;
    std::string seed;
    std::string content_dir = options.content_dir.string();
    std::string script;
    std::string data_dir;
    std::string build_list;

    auto* headless_flag = app.add_flag("--headless", headless, "Run with no display or sound card");
    auto* list_flag = app.add_flag("--list-components", list,
                                   "Print every registered component type, its fields and "
                                   "operations, and exit");
    // CLI11 records an exclusion on both options, so naming each pair once is enough, whichever of
    // the two comes first on the command line.
    list_flag->excludes(headless_flag);
    bool dump_presets = false;
    auto* dump_presets_flag = app.add_flag(
        "--dump-vehicle-presets", dump_presets,
        "Print the vehicle presets' geometry as JSON for tools/make-kit-prefabs, and exit");
    dump_presets_flag->excludes(headless_flag);
    dump_presets_flag->excludes(list_flag);
    bool offscreen = false;
    auto* offscreen_flag =
        app.add_flag("--offscreen", offscreen,
                     "Draw with no display at all, through the offscreen video driver");
    offscreen_flag->excludes(headless_flag);
    offscreen_flag->excludes(list_flag);
    offscreen_flag->excludes(dump_presets_flag);
    std::string record;
    auto* record_option = app.add_option(
        "--record", record,
        "Write what the player does as a scenario script that replays the run headless");
    // A recording is made by run_desktop alone, so the option is refused with every mode that does
    // not get there.
    record_option->excludes(headless_flag);
    record_option->excludes(list_flag);
    record_option->excludes(dump_presets_flag);
    bool no_vsync = false;
    auto* no_vsync_flag = app.add_flag("--no-vsync", no_vsync,
                                       "In a window, show each frame as soon as it is drawn, at "
                                       "most --fps frames a second");
    no_vsync_flag->excludes(headless_flag);
    no_vsync_flag->excludes(list_flag);
    no_vsync_flag->excludes(dump_presets_flag);

    auto* scene_option = app.add_option(
        "--scene", scene, "Scene to start with, by build-list name or index (default 0)");

    // The file is checked during the parse, so a wrong path ends as a usage error before a seed is
    // drawn or a window opened.
    app.add_option("--script", script, "Scenario script to run")->check(CLI::ExistingFile);
    auto* seconds_option =
        app.add_option("--seconds", seconds, "Seconds to run without a script (default 10)")
            ->type_name("SECONDS");
    auto* fps_option =
        app.add_option("--fps", fps,
                       "Frames per second: of the fixed step headless; in a window the frame cap "
                       "when vsync is off or refused, and the fixed step of a recorded run "
                       "(default 60)")
            ->type_name("1.." + std::to_string(platform::kMaxRunFps));
    auto* data_dir_option = app.add_option("--data-dir", data_dir,
                                           "Folder of the stored values (default: the user's data "
                                           "folder)");
    auto* seed_option =
        app.add_option("--seed", seed, "Seed of the random numbers (default: a new one, printed)")
            ->type_name("UINT");
    app.add_option("--content", content_dir, "Content folder")
        ->check(CLI::ExistingDirectory)
        ->capture_default_str();
    app.add_option("--build-list", build_list,
                   "Build list file (default: CONTENT/scenes/build_list.json)")
        ->check(CLI::ExistingFile);
    // The other option is looked up by its name, so --script must have been added before this
    // line; CLI11 throws while the options are being built if it finds no such name.
    seconds_option->excludes("--script");
    auto* ads_latency_option =
        app.add_option("--ads-latency", ads_latency,
                       "Seconds until the ad simulator finishes initialising or loading an ad")
            ->type_name("SECONDS")
            ->capture_default_str();
    auto* ads_fill_option =
        app.add_option("--ads-fill", ads_fill, "Share of ad loads that fill, 0 to 1; 0 never fills")
            ->type_name("0..1")
            ->capture_default_str();
    auto* ads_show_option =
        app.add_option("--ads-show-seconds", ads_show_seconds,
                       "Seconds of a rewarded video's countdown to its reward, and how long a "
                       "shown ad stays up before it closes itself")
            ->type_name("SECONDS")
            ->capture_default_str();
    // Bound straight to the field in options, as a flag has no text to read or range to check.
    // run_desktop later turns it on for a run in a window whatever was given here.
    app.add_flag("--ads-wait-for-close", options.ads_wait_for_close,
                 "Shown ads stay up until their close button is clicked (a "
                 "window always waits)");

    // These zeros are only places for the parser to write to and never stand for a default. They
    // are copied into options further down only if the option was given.
    int device_memory = 0;
    int graphics_memory = 0;
    std::string refresh_rates;
    double low_memory_at = 0.0;
    auto* device_memory_option =
        app.add_option("--device-memory", device_memory,
                       "Memory of the simulated device (default: this machine's)")
            ->type_name("MB");
    auto* graphics_memory_option =
        app.add_option("--graphics-memory", graphics_memory,
                       "Graphics memory of the simulated device (default 1024)")
            ->type_name("MB");
    auto* refresh_rates_option =
        app.add_option("--refresh-rates", refresh_rates,
                       "Refresh rates the simulated display can switch to, or none for a display "
                       "without a variable refresh rate (the default)")
            ->type_name("60,90,120|none");
    app.add_flag("--refuse-refresh-rate", options.display.refuse_refresh_rate,
                 "The simulated display refuses every change of refresh rate");
    auto* low_memory_option =
        app.add_option("--low-memory-at", low_memory_at,
                       "Seconds after the start at which the simulated device warns that memory "
                       "is short")
            ->type_name("SECONDS");
    bool autopilot = false;
    std::string autopilot_fail;
    std::string autopilot_levels = "1";
    auto* autopilot_flag = app.add_flag(
        "--autopilot", autopilot,
        "Play from the menu like a player: the highest open level, then \"Next\" for each "
        "further level asked for");
    autopilot_flag->excludes("--script");
    // The parser accepts these names and no others, and the lookup after the parse relies on that.
    // A name added here must be known to autopilot_failure_named as well.
    app.add_option("--autopilot-fail", autopilot_fail,
                   "Provoke this failure on the first level that offers it")
        ->check(CLI::IsMember({"cargo", "water", "hits", "timeout", "crash"}))
        ->needs(autopilot_flag);
    bool autopilot_keys = false;
    app.add_flag("--autopilot-keys", autopilot_keys,
                 "Press the screens' and dialogs' buttons with the keys (the arrows to the button, "
                 "then Enter) instead of tapping them")
        ->needs(autopilot_flag);
    auto* autopilot_levels_option =
        app.add_option("--autopilot-levels", autopilot_levels, "Levels to complete (default 1)")
            ->type_name("1..100")
            ->needs(autopilot_flag);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Asking for help also arrives as an exception, with exit code 0; app.exit then prints the
        // help and returns that code. Real errors skip app.exit, since CLI11 has a different code
        // for each kind of error and callers are to see kExitUsage for all of them.
        if (e.get_exit_code() == 0) {
            return app.exit(e);
        }
        std::cerr << "army-transport: " << e.what() << "\nRun with --help for the options.\n";
        return kExitUsage;
    }

    // Both listings end here, ahead of the range checks and the seed, so their standard output
    // holds the listing alone and no seed line appears on stderr.
    if (list) {
        platform::list_components(platform::ComponentRegistry::global(), std::cout);
        return 0;
    }
    if (dump_presets) {
        platform::list_vehicle_geometry(std::cout);
        return 0;
    }
#ifndef ARMY_DESKTOP
    if (offscreen) {
        std::cerr
            << "army-transport: --offscreen needs the desktop build (cmake --preset desktop)\n";
        return kExitUsage;
    }
    if (record_option->count() > 0) {
        std::cerr << "army-transport: --record needs the desktop build (cmake --preset desktop)\n";
        return kExitUsage;
    }
    // Having no window is no error: the run goes on headless after a note on stderr. Only
    // --offscreen and --record, tested first, are refused, because the run asked for could not be
    // had without them.
    if (!headless) {
        std::cerr << "army-transport: this build has no window; running headless\n";
        headless = true;
    }
#else
    // The display is looked for only when a window is wanted. An offscreen run needs none, and a
    // headless one must not depend on there being any.
    if (!headless && !offscreen && !platform::desktop_display_available()) {
        // Falling back to headless would drop the recording without a word, since run_game is not
        // given the record path. So this case stops, while a plain run carries on below.
        if (record_option->count() > 0) {
            std::cerr << "army-transport: no display found to record a run in; try --offscreen\n";
            return kExitUsage;
        }
        std::cerr << "army-transport: no display found; running headless\n";
        headless = true;
    }
#endif
    // Prints the fault under the option's own name and hands back the exit code, so that a caller
    // can report and leave in one return statement.
    const auto usage = [](const CLI::Option* option, const std::string& wrong) {
        std::cerr << "army-transport: " << option->get_name() << ": " << wrong << '\n';
        return kExitUsage;
    };
    // Read only when given, because an unset options.seconds has a meaning of its own: run_desktop
    // uses it to tell that no run time was asked for.
    if (seconds_option->count() > 0) {
        const platform::Result<double> value = platform::read_option_number(
            seconds, 0.0, std::numeric_limits<double>::max(), " seconds");
        if (!value) {
            return usage(seconds_option, value.error());
        }
        options.seconds = value.value();
    }
    const platform::Result<int> fps_value =
        platform::read_option_whole(fps, 1, platform::kMaxRunFps);
    if (!fps_value) {
        return usage(fps_option, fps_value.error());
    }
    options.fps = fps_value.value();
    // A table, so that the three ad numbers share one reading. The text and value members are
    // references: the loop reads the local strings and writes directly into options. Only the
    // upper bound and the unit differ, for instance 1.0 for the share of loads that fill. The
    // first bad number ends the program.
    const struct {
        CLI::Option* option;
        const std::string& text;
        double high;
        const char* unit;
        double& value;
    } ad_options[] = {
        {ads_latency_option, ads_latency, platform::kMaxAdSeconds, " seconds", options.ads_latency},
        {ads_fill_option, ads_fill, 1.0, " (the share of loads that fill)", options.ads_fill},
        {ads_show_option, ads_show_seconds, platform::kMaxAdSeconds, " seconds",
         options.ads_show_seconds},
    };
    for (const auto& ad_option : ad_options) {
        const platform::Result<double> value =
            platform::read_option_number(ad_option.text, 0.0, ad_option.high, ad_option.unit);
        if (!value) {
            return usage(ad_option.option, value.error());
        }
        ad_option.value = value.value();
    }
    for (const auto& [option, text] :
         {std::pair<CLI::Option*, const std::string&>{scene_option, scene},
          {data_dir_option, data_dir},
          {record_option, record}}) {
        // Only options that were given are checked, since an empty text is the ordinary state of
        // one left out. The script, content folder and build list are not here because the parser
        // has already checked that they exist.
        if (option->count() > 0) {
            if (const platform::Status checked = platform::check_option_text(text); !checked) {
                return usage(option, checked.error());
            }
        }
    }
    // Without the flag the level count is not read at all. It cannot be given alone by mistake,
    // because the parser requires --autopilot next to it.
    if (autopilot) {
        AutopilotSettings settings;
        const platform::Result<int> levels = platform::read_option_whole(autopilot_levels, 1, 100);
        if (!levels) {
            return usage(autopilot_levels_option, levels.error());
        }
        settings.levels = levels.value();
        settings.buttons_by_keys = autopilot_keys;
        if (!autopilot_fail.empty()) {
            // Dereferenced without a test because the parser has let through only names from its
            // fixed list.
            settings.fail = *autopilot_failure_named(autopilot_fail);
        }
        // Only a recipe is stored, as the driver needs an engine and there is none yet. The
        // settings are captured by value because the local ends with this block, long before the
        // run calls the function.
        options.driver = [settings](platform::Engine& engine) {
            return std::make_unique<AutopilotDriver>(engine, settings);
        };
    }
    options.scene = scene;
    // Tested by count and not by value, so that leaving the option out keeps what GameRunOptions
    // holds and does not overwrite it with the local's 0. The same goes for the graphics memory,
    // the refresh rates and the memory warning below.
    if (device_memory_option->count() > 0) {
        options.device_memory_mb = device_memory;
    }
    if (graphics_memory_option->count() > 0) {
        options.graphics_memory_mb = graphics_memory;
    }
    if (refresh_rates_option->count() > 0) {
        auto rates = platform::parse_refresh_rates(refresh_rates);
        if (!rates) {
            std::cerr << "army-transport: " << rates.error() << '\n';
            return kExitUsage;
        }
        options.display.refresh_rates = std::move(rates).value();
    }
    if (low_memory_option->count() > 0) {
        options.display.low_memory_at = low_memory_at;
    }
    options.vsync = !no_vsync;
    options.script = script;
    options.data_dir = data_dir;
    options.content_dir = content_dir;
    options.build_list = build_list;
    if (seed_option->count() > 0) {
        // Two tests are needed. The error code catches an empty text, a minus sign and a number
        // above the 64-bit range; the end pointer catches trailing characters. For 12abc,
        // from_chars succeeds with 12 and stops at the a, which only the second test notices.
        const auto parsed = std::from_chars(seed.data(), seed.data() + seed.size(), options.seed);
        if (parsed.ec != std::errc{} || parsed.ptr != seed.data() + seed.size()) {
            std::cerr << "army-transport: --seed: expected a whole number from 0 to "
                      << std::numeric_limits<std::uint64_t>::max() << ", found " << seed << '\n';
            return kExitUsage;
        }
    } else {
        // A drawn seed is printed so that the same run can be had again by passing it to --seed.
        // It goes to stderr, apart from the run's own output.
        options.seed = random_seed();
        std::cerr << "seed " << options.seed << '\n';
    }
#ifdef ARMY_DESKTOP
    // By now headless also covers the case of no display being found, so reaching run_desktop
    // means that a window or the offscreen driver was asked for and looks possible.
    if (!headless) {
        return platform::run_desktop(options, offscreen, std::cout, std::cerr, record);
    }
#endif
    return platform::run_game(options, std::cout, std::cerr);
}
