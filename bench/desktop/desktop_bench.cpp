// Frames per second and the 95th-percentile frame time of the desktop renderer, offscreen at
// 1280 x 720: the main menu, levels 2 and 5 of the game, and a stress scene of 2,000 objects on a
// 256 x 256 height-field terrain with the water reflection on and the gameplay HUD with its radar.
// A frame is the engine's whole frame (simulation, render model, GL draw, UI, present) and
// glFinish, so the time is what the rasteriser really took. Run with LP_NUM_THREADS=2 for the
// figures of record.
//
//     desktop_bench [--frames N] [--screenshots FOLDER] [--without water|terrain|hud|props]...

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/desktop/desktop_presenter.h"
#include "platform/desktop/window/desktop_window.h"
#include "platform/runtime/runtime.h"
#include "platform/services/ads/ad_simulator.h"
#include "platform/services/services.h"

namespace {

using platform::Engine;

// Measures four scenes one after another in a single offscreen window. main reads the options and
// opens the window first, because the GL calls need its context; then measure builds a new engine
// for each scene, runs warm-up and timed frames, and returns the figures for printing. The stress
// scene does not exist in the game's content: make_stress_content writes it to a temporary folder,
// which main deletes after the last measurement.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kWarmUpFrames = 30;
// Laid out 50 to a row, this makes 40 rows.
constexpr int kObjects = 2000;
constexpr int kTerrainSide = 256;

const std::filesystem::path kContent = ARMY_CONTENT_DIR;

struct Figures {
    double fps = 0.0;
    double p95_ms = 0.0;
    // Processor time of the whole process (the rasteriser's threads too) a frame: steadier than
    // the frame rate on a shared machine.
    double cpu_ms = 0.0;
    std::size_t draw_calls = 0;
    // Counts from before the runtime is installed, so lines from loading and warm-up are included.
    std::size_t log_lines = 0;
};

// A content folder that is the game's (linked entry by entry) plus a "bench" folder with the
// stress scene, its build list and its terrain mesh.
// What the stress scene leaves out ("water", "terrain", "hud", "props"), to see what each costs.
struct Leave {
    // All false gives the full scene. main sets one flag for each --without option.
    bool water = false;
    bool terrain = false;
    bool hud = false;
    bool props = false;
};

// Returns a folder that the caller has to remove. The process id in its name keeps two runs at the
// same time apart.
std::filesystem::path make_stress_content(const Leave& leave) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("army_desktop_bench_" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left. Links are removed as links,
    // so the game content they point to is untouched.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "bench");
    for (const auto& entry : std::filesystem::directory_iterator(kContent)) {
        // The names are linked next to the new bench folder, so the game's content must have no
        // top-level entry called bench; creating that link would throw.
        std::filesystem::create_directory_symlink(entry.path(), dir / entry.path().filename());
    }

    // This stream is flushed and closed when the function returns, before the caller loads the
    // scene.
    std::ofstream terrain(dir / "bench" / "terrain.json");
    terrain << "{\"height_field\": {\"columns\": " << kTerrainSide << ", \"rows\": " << kTerrainSide
            << ", \"size\": [400, 20, 400], \"heights\": [";
    for (int r = 0; r < kTerrainSide; ++r) {
        for (int c = 0; c < kTerrainSide; ++c) {
            // The waves add at most 0.25 and 0.1 to the middle value, so heights lie between 0.15
            // and 0.85; the first one, at row 0 and column 0, is 0.5. The clamp below matters only
            // if these factors are raised.
            const double h = 0.5 + 0.25 * std::sin(c * 0.11) * std::cos(r * 0.07) +
                             0.1 * std::sin((c + r) * 0.31);
            // Row by row, with a comma before each value except the very first.
            terrain << (r + c > 0 ? "," : "") << std::max(0.0, std::min(1.0, h));
        }
    }
    terrain << "]}}\n";

    const char* materials[] = {"materials/kit/olive.json", "materials/kit/navy.json",
                               "materials/kit/hazard_red.json", "materials/kit/civil_blue.json",
                               "materials/kit/charred.json"};
    // Four meshes and five materials have no common factor, so picking them by i % 4 and i % 5
    // yields all 20 pairs, 100 props of each.
    const char* meshes[] = {"cube", "sphere", "cylinder", "capsule"};
    std::ostringstream scene;
    // A part that is left out is replaced by an empty object with the same id, so the list stays
    // valid JSON and the other ids do not move.
    scene << "{\"objects\": [\n"
          << " {\"id\": 1, \"name\": \"Main Camera\", \"tag\": \"MainCamera\", \"transform\": "
             "{\"position\": [0, 25, -60], \"rotation\": [18, 0, 0]}, \"components\": [{\"id\": 2, "
             "\"type\": \"Camera\", \"fields\": {\"far_clip\": 600}}]},\n"
          << " {\"id\": 3, \"name\": \"Sun\", \"transform\": {\"rotation\": [50, -30, 0]}, "
             "\"components\": [{\"id\": 4, \"type\": \"Light\"}]},\n"
          << (leave.terrain ? " {\"id\": 5, \"name\": \"NoTerrain\"},\n" : "")
          << (leave.terrain
                  ? ""
                  : " {\"id\": 5, \"name\": \"Terrain\", \"transform\": {\"position\": [0, -10, "
                    "150]}, "
                    "\"components\": [{\"id\": 6, \"type\": \"MeshRenderer\", \"fields\": "
                    "{\"mesh_asset\": "
                    "\"bench/terrain.json\", \"materials\": [\"materials/kit/olive.json\"]}}]},\n")
          << (leave.water ? " {\"id\": 7, \"name\": \"NoWater\"},\n" : "")
          << (leave.water ? ""
                          : " {\"id\": 7, \"name\": \"Water\", \"layer\": 4, \"transform\": "
                            "{\"position\": [0, 0.2, "
                            "40], \"scale\": [12, 1, 6]}, \"components\": [{\"id\": 8, \"type\": "
                            "\"MeshRenderer\", "
                            "\"fields\": {\"mesh\": \"plane\", \"materials\": "
                            "[\"materials/water.json\"]}}, {\"id\": "
                            "9, \"type\": \"MirrorReflection\"}]},\n")
          << (leave.hud ? " {\"id\": 10, \"name\": \"NoHUD\"},\n"
                        : " {\"id\": 10, \"name\": \"HUD\", \"prefab\": "
                          "\"prefabs/hud/gameplay_hud.json\"},\n")
          << " {\"id\": 11, \"name\": \"Props\", \"children\": [\n";
    // Each prop takes two ids, one for the object and one for its renderer: prop 0 has 100 and
    // 101, prop 1999 has 4098 and 4099. Starting at 100 keeps them clear of the fixed ids 1 to 11.
    int id = 100;
    // Without props the loop does not run and the children list is simply empty.
    for (int i = 0; i < (leave.props ? 0 : kObjects); ++i) {
        // Prop 1234 is in column 34 of row 24, so it stands at x = (34 - 25) * 4 = 36, y = 1 + 1 =
        // 2 and z = 24 * 5 = 120, as a cylinder in the charred material.
        const int column = i % 50;
        const int row = i / 50;
        scene << (i > 0 ? ",\n" : "") << "  {\"id\": " << id << ", \"name\": \"Prop" << i
              << "\", \"transform\": {\"position\": [" << (column - 25) * 4 << ", " << 1 + (i % 3)
              << ", " << row * 5 << "]}, \"components\": [{\"id\": " << id + 1
              << ", \"type\": \"MeshRenderer\", \"fields\": {\"mesh\": \"" << meshes[i % 4]
              << "\", \"materials\": [\"" << materials[i % 5] << "\"]}}]}";
        id += 2;
    }
    scene << "]}\n]}\n";
    // The unnamed stream closes at the end of this statement, so the file is complete at once.
    std::ofstream(dir / "bench" / "Stress.json") << scene.str();
    std::ofstream(dir / "bench" / "build_list.json") << "{\"scenes\": [\"Stress\"]}\n";
    return dir;
}

// A scene to measure; a level of the gameplay scene by its number, after its opening.
struct Measured {
    // main fills this struct by position, so the order of the fields matters.
    std::string scene;
    // 0 means no level: the engine's store is then left as it is.
    int level = 0;
    int warm_up_frames = kWarmUpFrames;
};

// The engine lives for this call only, while the window is shared by all calls and must outlive
// it. An empty screenshot path means that no picture is saved.
Figures measure(platform::DesktopWindow& window, const std::filesystem::path& content,
                const std::filesystem::path& build_list, const Measured& what, int frames,
                const std::filesystem::path& screenshot) {
    Engine engine(platform::EngineConfig{1, content});
    if (what.level > 0) {
        // Stored before the scene is loaded, so that the choice is already there when the level
        // starts.
        engine.store().set_int("Selected_level", what.level);
    }
    Figures figures;
    engine.log().add_sink([&figures](std::string_view) { ++figures.log_lines; });
    platform::install_runtime(engine);
    platform::install_ad_simulator(engine, {});
    platform::DesktopPresenter& presenter = platform::install_desktop_presenter(engine, window);
    platform::Screen::of(engine).set_resolution(kWidth, kHeight, false);
    // The list is read before the scene is loaded by name. A failure of either ends the whole
    // program with code 2.
    if (const auto listed = engine.scenes().read_build_list(build_list); !listed) {
        std::fprintf(stderr, "desktop_bench: %s\n", listed.error().c_str());
        std::exit(2);
    }
    if (const auto loaded = engine.scenes().load_now(what.scene); !loaded) {
        std::fprintf(stderr, "desktop_bench: %s\n", loaded.error().c_str());
        std::exit(2);
    }
    std::vector<double> times;
    // Reserved up front so that the vector does not reallocate between timed frames.
    times.reserve(static_cast<std::size_t>(frames));
    using Clock = std::chrono::steady_clock;
    std::clock_t cpu_start = 0;
    // Warm-up and measured frames go through the same loop; the first warm_up_frames are run but
    // not recorded.
    for (int i = 0; i < what.warm_up_frames + frames; ++i) {
        if (i == what.warm_up_frames) {
            cpu_start = std::clock();
        }
        const auto start = Clock::now();
        // Game time moves by 1/60 s however long the frame really takes, so 300 frames are 5 s of
        // play on a slow machine and a fast one alike.
        engine.run_frame(1.0f / 60.0f);
        // GL may still be drawing when run_frame returns; waiting here brings that work into the
        // frame that caused it.
        glFinish();
        if (i >= what.warm_up_frames) {
            times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        }
    }
    // Read before the screenshot, so that saving it is not counted. The processor time of all
    // threads adds up and can exceed the elapsed time: 6 s over 300 frames is 20 ms a frame.
    figures.cpu_ms = 1000.0 * static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC /
                     static_cast<double>(frames);
    if (!screenshot.empty()) {
        if (const auto saved = presenter.save_screenshot(screenshot); !saved) {
            // A failed screenshot is reported, but the figures are still returned.
            std::fprintf(stderr, "desktop_bench: %s\n", saved.error().c_str());
        }
    }
    double total = 0.0;
    for (const double t : times) {
        total += t;
    }
    std::sort(times.begin(), times.end());
    // Frames divided by total time, not the mean of the single rates: frames of 10 ms and 30 ms
    // give 2 / 0.04 = 50 fps.
    figures.fps = static_cast<double>(times.size()) / total;
    // With 300 times the index is 0.95 * 299 = 284.05, cut to 284, the 285th shortest. There must
    // be at least one time, which main ensures by refusing frames below 1.
    figures.p95_ms =
        1000.0 * times[static_cast<std::size_t>(0.95 * static_cast<double>(times.size() - 1))];
    // Read after the last frame has run.
    figures.draw_calls = presenter.stats().draw_calls;
    return figures;
}

}  // namespace

// Returns 2 for a bad option or a window that cannot be opened, and 0 once all scenes are
// measured.
int main(int argc, char** argv) {
    int frames = 300;
    std::filesystem::path shots;
    Leave leave;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last, without its value, fails these tests and ends at the usage text.
        if (arg == "--frames" && i + 1 < argc) {
            // atoi turns a word that is not a number into 0, which the check after the loop
            // rejects.
            frames = std::atoi(argv[++i]);
        } else if (arg == "--screenshots" && i + 1 < argc) {
            shots = argv[++i];
        } else if (arg == "--without" && i + 1 < argc) {
            const std::string part = argv[++i];
            // Points at the flag to set; null marks an unknown part name.
            bool* flag = part == "water"     ? &leave.water
                         : part == "terrain" ? &leave.terrain
                         : part == "hud"     ? &leave.hud
                         : part == "props"   ? &leave.props
                                             : nullptr;
            if (flag == nullptr) {
                std::fprintf(stderr, "desktop_bench: --without water|terrain|hud|props, not %s\n",
                             part.c_str());
                return 2;
            }
            *flag = true;
        } else {
            std::fprintf(stderr,
                         "usage: desktop_bench [--frames N] [--screenshots FOLDER] "
                         "[--without water|terrain|hud|props]...\n");
            return 2;
        }
    }
    if (frames < 1) {
        std::fprintf(stderr, "desktop_bench: --frames must be 1 or more\n");
        return 2;
    }
    platform::WindowSettings settings;
    settings.driver = platform::VideoDriver::kOffscreen;
    settings.width = kWidth;
    settings.height = kHeight;
    // With vsync on, frames would wait for the display and the rate would be capped.
    settings.vsync = false;
    platform::Result<std::unique_ptr<platform::DesktopWindow>> opened =
        platform::DesktopWindow::open(settings);
    if (!opened) {
        std::fprintf(stderr, "desktop_bench: %s\n", opened.error().c_str());
        return 2;
    }
    // Declared in main, so the window outlives the engines that draw into it.
    std::unique_ptr<platform::DesktopWindow> window = std::move(opened).value();
    // May be null when the variable is not set, hence the substitute text when it is printed.
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("desktop_bench: offscreen %d x %d, %s, LP_NUM_THREADS=%s, %d frames each\n", kWidth,
                kHeight, reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                threads != nullptr ? threads : "(unset)", frames);

    const auto report = [](const char* name, const Figures& f) {
        std::printf(
            "%-7s %7.1f fps   p95 %6.2f ms   cpu %6.2f ms   %zu draw calls   %zu log lines\n", name,
            f.fps, f.p95_ms, f.cpu_ms, f.draw_calls, f.log_lines);
    };
    const std::filesystem::path game_list = kContent / "scenes" / "build_list.json";
    report("menu", measure(*window, kContent, game_list, {"Main_Menu"}, frames,
                           shots.empty() ? shots : shots / "bench_menu.png"));
    // Past the opening cut-scene, at the objective dialog: level 2 by night in the rain by the
    // water, level 5 on the sea.
    for (const int level : {2, 5}) {
        // Names both the printed row and the screenshot file. The levels warm up for 8 * 60 = 480
        // frames, 8 s of game time, instead of the usual 30 frames.
        const std::string name = "level" + std::to_string(level);
        report(name.c_str(),
               measure(*window, kContent, game_list, {"Level1", level, 8 * 60}, frames,
                       shots.empty() ? shots : shots / ("bench_" + name + ".png")));
    }
    const std::filesystem::path stress = make_stress_content(leave);
    report("stress", measure(*window, stress, stress / "bench" / "build_list.json", {"Stress"},
                             frames, shots.empty() ? shots : shots / "bench_stress.png"));
    // Safe to delete only now, because measure reads the scene and its terrain from here.
    std::filesystem::remove_all(stress);
    return 0;
}
