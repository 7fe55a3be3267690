// The shipped gameplay scene: loading Level1 headless (target under 300 ms) with the resident
// memory it adds, and the CPU of one frame of logic and physics on a level in play, median and
// 99th percentile over 1,200 frames (target: median under 0.5 ms).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/audio/headless_audio_backend.h"
#include "platform/core/engine.h"
#include "platform/runtime/runtime.h"
#include "platform/services/ads/ad_simulator.h"

namespace {

const std::filesystem::path kContent = ARMY_CONTENT_DIR;

double resident_mb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

std::unique_ptr<platform::Engine> engine_for_level(int level) {
    auto engine = std::make_unique<platform::Engine>(platform::EngineConfig{7, kContent});
    platform::RuntimeSettings runtime;
    runtime.audio = std::make_unique<platform::HeadlessAudioBackend>();
    platform::install_runtime(*engine, std::move(runtime));
    platform::AdSimulatorSettings ads;
    ads.clock = platform::AdClock::kManual;
    platform::install_ad_simulator(*engine, ads);
    (void)engine->scenes().read_build_list(kContent / "scenes" / "build_list.json");
    engine->store().set_int("Selected_level", level);
    return engine;
}

void load_level1(benchmark::State& state) {
    double added_mb = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = engine_for_level(static_cast<int>(state.range(0)));
        const double before = resident_mb();
        state.ResumeTiming();
        if (!engine->scenes().load_now("Level1")) {
            state.SkipWithError("Level1 did not load");
            return;
        }
        engine->run_frame(1.0f / 60.0f);
        state.PauseTiming();
        added_mb = std::max(added_mb, resident_mb() - before);
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["added_MB"] = added_mb;
}
BENCHMARK(load_level1)->Arg(2)->Arg(7)->Unit(benchmark::kMillisecond)->Iterations(5);

// Frames of a level after its 10 s opening (vehicle placed, objective dialog shown, traffic and
// cut-scene objects running); each frame is timed, the counters give the median and the 99th
// percentile in milliseconds.
void level_frame(benchmark::State& state) {
    auto engine = engine_for_level(static_cast<int>(state.range(0)));
    if (!engine->scenes().load_now("Level1")) {
        state.SkipWithError("Level1 did not load");
        return;
    }
    for (int i = 0; i < 10 * 60; ++i) {
        engine->run_frame(1.0f / 60.0f);
    }
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        engine->run_frame(1.0f / 60.0f);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
}
BENCHMARK(level_frame)->Arg(2)->Arg(7)->Arg(12)->Iterations(1200)->Unit(benchmark::kMicrosecond);

}  // namespace
