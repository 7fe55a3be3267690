// Ad simulator figures: what following the frame clock costs a frame.

#include <benchmark/benchmark.h>

#include "platform/services/ads/ad_simulator.h"

namespace {

using platform::AdClock;
using platform::AdRequest;
using platform::AdSimulator;
using platform::AdSimulatorSettings;

constexpr double kFrame = 1.0 / 60.0;

// The clock moves on a frame at a time while a load waits far in the future, as in most frames
// of a level: nothing comes due. Argument: worker threads.
void ad_clock_frame_nothing_due(benchmark::State& state) {
    AdSimulatorSettings settings;
    settings.clock = AdClock::kManual;
    settings.latency_seconds = platform::kMaxAdSeconds;
    settings.worker_threads = static_cast<int>(state.range(0));
    AdSimulator sim(settings);
    auto ad = sim.create_interstitial("unit");
    ad->load(AdRequest());
    double now = 0.0;
    for (auto _ : state) {
        now += kFrame;
        sim.advance_to(now);
    }
    state.SetLabel("one frame");
}
BENCHMARK(ad_clock_frame_nothing_due)->Arg(1)->Arg(2)->Unit(benchmark::kNanosecond);

}  // namespace
