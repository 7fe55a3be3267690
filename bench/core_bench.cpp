// Frame-loop figures: per-frame hooks and timed sequences.

#include <benchmark/benchmark.h>

#include "platform/core/engine.h"

namespace {

using platform::Component;
using platform::Engine;
using platform::Sequence;

constexpr float kFrame = 1.0f / 60.0f;

class Ticker : public Component {
public:
    void on_frame() override { ++ticks; }
    int ticks = 0;
};

// 10,000 active objects, each with one frame-hook component, for 600 frames.
void BM_FrameHooks_10k_600frames(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        for (int i = 0; i < 10'000; ++i) {
            engine->create_object("o" + std::to_string(i)).add_component<Ticker>();
        }
        engine->run_frame(kFrame);  // first frame outside the measurement
        state.ResumeTiming();
        for (int f = 0; f < 600; ++f) {
            engine->run_frame(kFrame);
        }
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.SetLabel("600 frames, 10k hooks each");
}
BENCHMARK(BM_FrameHooks_10k_600frames)->Unit(benchmark::kMillisecond);

class Waiter : public Component {
public:
    void on_create() override { start_sequence(loop()); }
    Sequence loop() {
        for (;;) {
            co_await platform::wait_seconds(0.02);
            ++resumes;
        }
    }
    int resumes = 0;
};

// 10,000 sequences, each waiting 0.02 s over and over, for 500 frames.
void BM_Sequences_10k_500frames(benchmark::State& state) {
    std::int64_t resumes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        std::vector<Waiter*> waiters;
        for (int i = 0; i < 10'000; ++i) {
            waiters.push_back(&engine->create_object("s").add_component<Waiter>());
        }
        state.ResumeTiming();
        for (int f = 0; f < 500; ++f) {
            engine->run_frame(kFrame);
        }
        state.PauseTiming();
        for (Waiter* w : waiters) {
            resumes += w->resumes;
        }
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["resumes_per_run"] =
        benchmark::Counter(static_cast<double>(resumes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Sequences_10k_500frames)->Unit(benchmark::kMillisecond);

}  // namespace
