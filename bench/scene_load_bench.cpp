// Scene-file loading: a generated file of 10,000 objects (target: at most 150 ms per load), and
// one of 100,000 root objects (target: well under a second).

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/scene_file.h"

namespace {

using platform::Component;
using platform::Engine;
using platform::EngineConfig;
using platform::Handle;
using platform::SceneObject;

class BenchCargo : public Component {
public:
    float speed = 0.0f;
    int lane = 0;
    std::string label;
    Handle<SceneObject> next;
};

const auto cargo_registration = platform::register_component<BenchCargo>("BenchCargo")
                                    .field("speed", &BenchCargo::speed)
                                    .field("lane", &BenchCargo::lane)
                                    .field("label", &BenchCargo::label)
                                    .field("next", &BenchCargo::next);

constexpr int kGroups = 100;
constexpr int kPerGroup = 100;  // the group's root and 99 children
constexpr int kFlatRoots = 100000;

// 100 roots of 99 children each; every object has a transform and a BenchCargo whose `next`
// refers to the following object, so every reference is resolved too.
std::filesystem::path write_scene() {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / "army_scene_load_bench";
    std::filesystem::create_directories(dir);
    std::filesystem::path file = dir / "ten_thousand.json";
    std::ofstream out(file, std::ios::trunc);
    const int total = kGroups * kPerGroup;
    const auto object = [&](int id, const std::string& name) {
        const int next = id % total + 1;
        out << "{\"id\": " << id << ", \"name\": \"" << name
            << "\", \"transform\": {\"position\": [" << id % 97 << ", 0, " << id / 97
            << "], \"rotation\": [0, " << id % 360
            << ", 0], \"scale\": [1, 1, 1]}, \"components\": [{\"id\": " << total + id
            << ", \"type\": \"BenchCargo\", \"fields\": {\"speed\": " << (id % 50) * 0.5
            << ", \"lane\": " << id % 4 << ", \"label\": \"cargo " << id
            << "\", \"next\": {\"ref\": " << next << "}}}]";
    };
    out << "{\"objects\": [\n";
    int id = 1;
    for (int g = 0; g < kGroups; ++g) {
        object(id++, "Group " + std::to_string(g));
        out << ", \"children\": [\n";
        for (int c = 1; c < kPerGroup; ++c) {
            object(id++, "Crate " + std::to_string(c));
            out << (c + 1 < kPerGroup ? "},\n" : "}\n");
        }
        out << "]}" << (g + 1 < kGroups ? ",\n" : "\n");
    }
    out << "]}\n";
    return file;
}

// Times only the loading of `file` into a fresh engine's current scene, once an iteration;
// making the engine and tearing the objects down again are not part of the figure.
void time_scene_loads(benchmark::State& state, const std::filesystem::path& file) {
    for (auto _ : state) {
        auto engine =
            std::make_unique<Engine>(EngineConfig{.seed = 1, .content_dir = file.parent_path()});
        const auto start = std::chrono::steady_clock::now();
        const platform::Status loaded =
            platform::load_scene_file(*engine, engine->scenes().current(), file);
        const auto end = std::chrono::steady_clock::now();
        if (!loaded) {
            state.SkipWithError(loaded.error().c_str());
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        benchmark::DoNotOptimize(engine->scenes().current().root_count());
        engine.reset();
    }
}

void load_scene_file_10k(benchmark::State& state) {
    static const std::filesystem::path file = write_scene();
    time_scene_loads(state, file);
    state.SetItemsProcessed(state.iterations() * kGroups * kPerGroup);
    state.SetLabel("10,000 objects, one component each; target <= 150 ms");
}
BENCHMARK(load_scene_file_10k)->UseManualTime()->Unit(benchmark::kMillisecond);

// 100,000 roots with a transform each: the cost of putting many roots into a scene.
std::filesystem::path write_flat_scene() {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / "army_scene_load_bench";
    std::filesystem::create_directories(dir);
    std::filesystem::path file = dir / "hundred_thousand_roots.json";
    std::ofstream out(file, std::ios::trunc);
    out << "{\"objects\": [\n";
    for (int id = 1; id <= kFlatRoots; ++id) {
        out << "{\"id\": " << id << ", \"name\": \"Crate " << id
            << "\", \"transform\": {\"position\": [" << id % 97 << ", 0, " << id / 97 << "]}}"
            << (id < kFlatRoots ? ",\n" : "\n");
    }
    out << "]}\n";
    return file;
}

void load_scene_file_100k_roots(benchmark::State& state) {
    static const std::filesystem::path file = write_flat_scene();
    time_scene_loads(state, file);
    state.SetItemsProcessed(state.iterations() * kFlatRoots);
    state.SetLabel("100,000 root objects; target well under 1 s");
}
BENCHMARK(load_scene_file_100k_roots)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
