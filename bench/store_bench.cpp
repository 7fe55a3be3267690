/*
 * Measures what the on-disk key-value store costs the game: a durable write, a read, and opening
 * it in a new or an existing folder. Each benchmark works in a temporary folder of its own,
 * declared before the store so that the store is closed before the folder is deleted. The write
 * and first-start runs also listen to the log and reject their result if the store logged
 * anything.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/core/key_value_store.h"
#include "platform/core/log.h"
#include "platform/store/open_store.h"

namespace {

// Owns a uniquely named temporary folder for the length of one benchmark run and deletes it with
// everything inside.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "army-store-bench-XXXXXX").string();
        // mkdtemp replaces the trailing X characters in place, so it needs a writable string, and
        // the final name is known only after the call.
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
        }
        path_ = pattern;
    }
    ~ScratchDir() {
        // With an error code the removal reports failure without throwing, which matters in a
        // destructor. A folder that cannot be removed is left behind.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would delete the same folder a second time, possibly while the other owner still uses
    // it.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// About as many keys as the game keeps.
constexpr std::size_t kKeys = 24;

// Built before the timed loops, so that making strings does not count towards a read or write.
std::array<std::string, kKeys> bench_keys() {
    std::array<std::string, kKeys> keys;
    for (std::size_t i = 0; i < kKeys; ++i) {
        keys[i] = "unLockTruck" + std::to_string(i);
    }
    return keys;
}

// Target: median at most 50 us. Each iteration is one committed transaction in the WAL; the
// p99 counter shows the writes that also ran an automatic checkpoint.
void store_durable_set_int(benchmark::State& state) {
    ScratchDir dir;
    platform::Log log;
    bool failed = false;
    // Added before the store is opened, so a problem during opening marks the run as failed too.
    log.add_sink([&failed](std::string_view) { failed = true; });
    const auto store = platform::open_store(dir.path(), log);
    const auto keys = bench_keys();
    std::vector<double> micros;
    // Room for 1,048,576 samples up front, so that shorter runs never reallocate inside the loop.
    micros.reserve(1 << 20);
    int value = 0;
    std::size_t key = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The rising value makes each write change its key: key 0 receives 0, then 24, then 48.
        store->set_int(keys[key], value++);
        const auto stop = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
        key = (key + 1) % kKeys;
    }
    if (failed) {
        state.SkipWithError("the store logged a problem");
        return;
    }
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        // With an even count this is the upper of the two middle samples.
        state.counters["p50_us"] = micros[micros.size() / 2];
        // For 1,000 samples this picks index 990. The index stays below the size even for a single
        // sample.
        state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    }
}
BENCHMARK(store_durable_set_int)->Repetitions(10)->ReportAggregatesOnly(true);

// Target: median at most 1 us.
void store_get_int(benchmark::State& state) {
    ScratchDir dir;
    platform::Log log;
    const auto store = platform::open_store(dir.path(), log);
    const auto keys = bench_keys();
    // Every key is filled first, so the timed reads find a stored value and not the fallback of
    // -1.
    for (std::size_t i = 0; i < kKeys; ++i) {
        store->set_int(keys[i], static_cast<int>(i));
    }
    std::size_t key = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->get_int(keys[key], -1));
        key = (key + 1) % kKeys;
    }
}
BENCHMARK(store_get_int)->Repetitions(10)->ReportAggregatesOnly(true);

// A first start: the data folder does not exist yet, so the folder, the file and its table are
// all made, then one value is written.
void store_first_start(benchmark::State& state) {
    ScratchDir dir;
    platform::Log log;
    bool failed = false;
    log.add_sink([&failed](std::string_view) { failed = true; });
    int run = 0;
    for (auto _ : state) {
        // A new name for each iteration, data0, data1 and so on, so that every opening is a first
        // one.
        const std::filesystem::path data = dir.path() / ("data" + std::to_string(run++));
        {
            // The inner scope closes the store before its folder is removed, and counts the
            // closing in the measured time.
            const auto store = platform::open_store(data, log);
            store->set_int("unLockTruck1", 1);
        }
        state.PauseTiming();
        std::filesystem::remove_all(data);
        state.ResumeTiming();
    }
    if (failed) {
        state.SkipWithError("the store logged a problem");
    }
}
BENCHMARK(store_first_start)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A later start: the folder and its store are there.
void store_later_start(benchmark::State& state) {
    ScratchDir dir;
    platform::Log log;
    // The temporary store is destroyed at the end of this statement, so it is closed before the
    // first timed opening.
    platform::open_store(dir.path(), log)->set_int("unLockTruck1", 1);
    for (auto _ : state) {
        // The store goes out of scope in each iteration, so the figure covers opening, one write
        // and closing.
        const auto store = platform::open_store(dir.path(), log);
        store->set_int("unLockTruck1", 1);
    }
}
BENCHMARK(store_later_start)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
