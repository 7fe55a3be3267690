// army-transport: the game, in a window when there is a display (desktop build), headless
// otherwise.

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <random>
#include <string>

#include "app/runner/component_listing.h"
#ifdef ARMY_DESKTOP
#include "app/desktop_start.h"
#endif
#include "app/runner/headless_runner.h"
#include "platform/core/component_registry.h"
#include "platform/services/ads/ad_simulator.h"

namespace {

constexpr int kExitUsage = 2;

std::uint64_t random_seed() {
    std::random_device device;
    const std::uint64_t high = device();
    return (high << 32) ^ device();
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Army transport missions."};
    app.set_help_flag("-h,--help", "Print this help and exit");

    bool headless = false;
    bool list = false;
    platform::HeadlessOptions options;
    options.content_dir = ARMY_DEFAULT_CONTENT_DIR;
    double seconds = 0.0;
    std::string seed;
    std::string content_dir = options.content_dir.string();
    std::string script;
    std::string data_dir;
    std::string build_list;

    auto* headless_flag = app.add_flag("--headless", headless, "Run with no display or sound card");
    auto* list_flag = app.add_flag("--list-components", list,
                                   "Print every registered component type, its fields and "
                                   "operations, and exit");
    list_flag->excludes(headless_flag);
    bool offscreen = false;
    auto* offscreen_flag = app.add_flag(
        "--offscreen", offscreen, "Draw with no display at all, through the offscreen video driver");
    offscreen_flag->excludes(headless_flag);
    offscreen_flag->excludes(list_flag);

    const auto headless_option = [&](CLI::Option* option) {
#ifndef ARMY_DESKTOP
        option->needs(headless_flag);
#endif
        return option;
    };
    headless_option(app.add_option("--scene", options.scene,
                                   "Scene to start with, by build-list name or index (default 0)"));
    headless_option(
        app.add_option("--script", script, "Scenario script to run")->check(CLI::ExistingFile));
    auto* seconds_option = headless_option(
        app.add_option("--seconds", seconds, "Seconds to run without a script (default 10)"));
    headless_option(app.add_option("--fps", options.fps, "Frames per second of the fixed step")
                        ->check(CLI::Range(1, platform::kMaxHeadlessFps))
                        ->capture_default_str());
    headless_option(app.add_option("--data-dir", data_dir,
                                   "Folder of the stored values (default: the user's data "
                                   "folder)"));
    auto* seed_option = headless_option(
        app.add_option("--seed", seed, "Seed of the random numbers (default: a new one, printed)")
            ->type_name("UINT"));
    headless_option(app.add_option("--content", content_dir, "Content folder")
                        ->check(CLI::ExistingDirectory)
                        ->capture_default_str());
    headless_option(app.add_option("--build-list", build_list,
                                   "Build list file (default: CONTENT/scenes/build_list.json)")
                        ->check(CLI::ExistingFile));
    seconds_option->excludes("--script");
    auto* ads_latency_option = headless_option(
        app.add_option("--ads-latency", options.ads_latency,
                       "Seconds until the ad simulator finishes initialising or loading an ad")
            ->type_name("SECONDS")
            ->capture_default_str());
    auto* ads_fill_option =
        headless_option(app.add_option("--ads-fill", options.ads_fill,
                                       "Share of ad loads that fill, 0 to 1; 0 never fills")
                            ->type_name("0..1")
                            ->capture_default_str());
    auto* ads_show_option = headless_option(
        app.add_option("--ads-show-seconds", options.ads_show_seconds,
                       "Seconds a shown ad stays up before it closes itself (a rewarded video "
                       "grants its reward first)")
            ->type_name("SECONDS")
            ->capture_default_str());

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) {
            return app.exit(e);
        }
        std::cerr << "army-transport: " << e.what() << "\nRun with --help for the options.\n";
        return kExitUsage;
    }

    if (list) {
        platform::list_components(platform::ComponentRegistry::global(), std::cout);
        return 0;
    }
#ifndef ARMY_DESKTOP
    if (offscreen) {
        std::cerr << "army-transport: --offscreen needs the desktop build (cmake --preset desktop)\n";
        return kExitUsage;
    }
    if (!headless) {
        std::cerr << "army-transport: this build has no window; running headless\n";
        headless = true;
    }
#else
    if (!headless && !offscreen && !platform::desktop_display_available()) {
        std::cerr << "army-transport: no display found; running headless\n";
        headless = true;
    }
#endif
    if (seconds_option->count() > 0) {
        if (!std::isfinite(seconds) || seconds < 0.0) {
            std::cerr << "army-transport: --seconds: expected 0 seconds or more, found "
                      << seconds_option->as<std::string>() << '\n';
            return kExitUsage;
        }
        options.seconds = seconds;
    }
    const auto in_range = [](double value, double low, double high) {
        return std::isfinite(value) && value >= low && value <= high;
    };
    const std::string ad_seconds =
        "expected 0 to " + std::to_string(static_cast<int>(platform::kMaxAdSeconds)) + " seconds";
    const struct {
        CLI::Option* option;
        double value;
        double high;
        std::string expected;
    } ad_options[] = {
        {ads_latency_option, options.ads_latency, platform::kMaxAdSeconds, ad_seconds},
        {ads_fill_option, options.ads_fill, 1.0,
         "expected a share of loads from 0 (never fill) to 1 (always fill)"},
        {ads_show_option, options.ads_show_seconds, platform::kMaxAdSeconds, ad_seconds},
    };
    for (const auto& ad_option : ad_options) {
        if (!in_range(ad_option.value, 0.0, ad_option.high)) {
            std::cerr << "army-transport: " << ad_option.option->get_name() << ": "
                      << ad_option.expected << ", found " << ad_option.option->as<std::string>()
                      << '\n';
            return kExitUsage;
        }
    }
    options.script = script;
    options.data_dir = data_dir;
    options.content_dir = content_dir;
    options.build_list = build_list;
    if (seed_option->count() > 0) {
        const auto parsed = std::from_chars(seed.data(), seed.data() + seed.size(), options.seed);
        if (parsed.ec != std::errc{} || parsed.ptr != seed.data() + seed.size()) {
            std::cerr << "army-transport: --seed: expected a whole number from 0 to "
                      << std::numeric_limits<std::uint64_t>::max() << ", found " << seed << '\n';
            return kExitUsage;
        }
    } else {
        options.seed = random_seed();
        std::cerr << "seed " << options.seed << '\n';
    }
#ifdef ARMY_DESKTOP
    if (!headless) {
        return platform::run_desktop(options, offscreen, std::cout, std::cerr);
    }
#endif
    return platform::run_headless(options, std::cout, std::cerr);
}
