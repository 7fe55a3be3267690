// Frame-loop figures: per-frame hooks and timed sequences.

#include <benchmark/benchmark.h>

#include "platform/core/engine.h"

namespace {

using platform::Component;
using platform::Engine;
using platform::Sequence;

// Measures three engine costs: calling frame hooks, resuming waiting sequences and resolving
// handles. The first two build a fresh engine in each iteration and destroy it again with the
// timer paused, so just the frames count. The handle figure builds its engine once, since looking
// handles up changes nothing. Waiter counts its resumes so that the sequence figures can show how
// much work was done.
constexpr float kFrame = 1.0f / 60.0f;

// The hook does next to nothing, so the time measured is mostly the engine's cost of calling it.
class Ticker : public Component {
public:
    void on_frame() override { ++ticks; }
    int ticks = 0;
};

// 10,000 active objects, each with one frame-hook component, for 600 frames.
void frame_hooks_10k_600frames(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        for (int i = 0; i < 10'000; ++i) {
            engine->create_object("o" + std::to_string(i)).add_component<Ticker>();
        }
        engine->run_frame(kFrame);  // first frame outside the measurement
        state.ResumeTiming();
        // 600 frames of 10,000 hooks make 6 million calls an iteration.
        for (int f = 0; f < 600; ++f) {
            engine->run_frame(kFrame);
        }
        state.PauseTiming();
        engine.reset();
        // The timer has to run again before the iteration ends; the benchmark loop expects that.
        state.ResumeTiming();
    }
    state.SetLabel("600 frames, 10k hooks each");
}
BENCHMARK(frame_hooks_10k_600frames)->Unit(benchmark::kMillisecond);

// Starts an endless sequence when it is created. The wait time comes in through the constructor
// because on_create already uses it.
class Waiter : public Component {
public:
    explicit Waiter(double seconds = 0.02) : seconds_(seconds) {}
    void on_create() override { start_sequence(loop()); }
    Sequence loop() {
        for (;;) {
            // 0.02 s is longer than one frame of 1/60 s and shorter than two, so such a wait spans
            // two frames.
            co_await platform::wait_seconds(seconds_);
            ++resumes;
        }
    }
    int resumes = 0;

private:
    double seconds_;
};

// The mixes spread the resumes differently: together they bunch in the same frames, staggered they
// split between alternating frames, and mixed keeps waits of about 60 frames among the short ones.
enum class WaitMix {
    kTogether,   // every sequence starts in the first frame, each waiting 0.02 s
    kStaggered,  // half start a frame after the others, each waiting 0.02 s
    kMixed,      // all start together; every other one waits 1 s instead of 0.02 s
};

// 10,000 sequences waiting over and over, for 500 frames.
void run_sequences(benchmark::State& state, WaitMix mix) {
    std::int64_t resumes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        std::vector<Waiter*> waiters;
        const auto add = [&](int count) {
            for (int i = 0; i < count; ++i) {
                const bool slow = mix == WaitMix::kMixed && i % 2 == 1;
                auto waiter = std::make_unique<Waiter>(slow ? 1.0 : 0.02);
                // The engine takes ownership; the raw pointer kept here is valid until the engine
                // is reset.
                waiters.push_back(&engine->create_object("s").add_component(std::move(waiter)));
            }
        };
        if (mix == WaitMix::kStaggered) {
            add(5'000);
            // This untimed frame puts the first half one frame ahead of the second.
            engine->run_frame(kFrame);
            add(5'000);
        } else {
            add(10'000);
        }
        state.ResumeTiming();
        for (int f = 0; f < 500; ++f) {
            engine->run_frame(kFrame);
        }
        state.PauseTiming();
        // The counts must be read before the reset below destroys the waiters.
        for (Waiter* w : waiters) {
            resumes += w->resumes;
        }
        engine.reset();
        state.ResumeTiming();
    }
    // kAvgIterations divides the sum over all iterations by their number.
    state.counters["resumes_per_run"] =
        benchmark::Counter(static_cast<double>(resumes), benchmark::Counter::kAvgIterations);
}

void sequences_10k_500frames(benchmark::State& state) {
    run_sequences(state, WaitMix::kTogether);
}
BENCHMARK(sequences_10k_500frames)->Unit(benchmark::kMillisecond);

void sequences_staggered_10k_500frames(benchmark::State& state) {
    run_sequences(state, WaitMix::kStaggered);
}
BENCHMARK(sequences_staggered_10k_500frames)->Unit(benchmark::kMillisecond);

void sequences_mixed_10k_500frames(benchmark::State& state) {
    run_sequences(state, WaitMix::kMixed);
}
BENCHMARK(sequences_mixed_10k_500frames)->Unit(benchmark::kMillisecond);

// Resolving 10,000 object handles, a quarter of them to destroyed objects.
void handle_get_10k(benchmark::State& state) {
    Engine engine;
    std::vector<platform::Handle<platform::SceneObject>> handles;
    for (int i = 0; i < 10'000; ++i) {
        platform::SceneObject& o = engine.create_object("h");
        handles.emplace_back(&o);
        // Destroys 2,500 of the 10,000 objects after their handles were taken, leaving 7,500
        // alive.
        if (i % 4 == 0) {
            engine.destroy_immediate(o);
        }
    }
    engine.run_frame(kFrame);
    for (auto _ : state) {
        std::size_t found = 0;
        for (const auto& h : handles) {
            found += h.get() != nullptr ? 1u : 0u;
        }
        // Keeps the compiler from dropping the lookups as unused work.
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(handle_get_10k);

}  // namespace
