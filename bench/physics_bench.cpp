// Physics figures: a vehicle on a large terrain, and a crowd of boxes among triggers.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/packages/vehicle/vehicle_controller.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/terrain_collider.h"
#include "platform/physics/wheel_collider.h"

namespace {

using namespace platform;

// At 0.0334 s a step, the 150 steps of the crate benchmark cover 5.01 s and the truck's 60 warm-up
// frames about 2 s.
constexpr float kStep = 0.0334f;
// Counts samples along a side, not quads: 181 samples bound 180 quads, and 180 x 180 x 2 gives the
// 64,800 triangles.
constexpr int kGrid = 181;  // 180 x 180 quads: 64,800 triangles

// Returns a fraction of the terrain's height, between 0.3 and 0.7. With a size of 4 upwards that
// is ground between 1.2 and 2.8.
float ground_height(int x, int z) {
    return 0.5f +
           0.2f * std::sin(0.21f * static_cast<float>(x)) * std::cos(0.17f * static_cast<float>(z));
}

// Gives both collider kinds the same ground, so their timings can be compared. Samples are stored
// row by row with x running fastest, in the height field and in the mesh alike.
void build_terrain(Engine& engine, bool mesh) {
    SceneObject& ground = engine.create_object("Ground");
    auto& terrain = ground.add_component<TerrainCollider>();
    // The mesh branch repeats this size in its own numbers: 180 quads of 2 units make 360, and
    // heights are multiplied by 4. Changing one without the other would give the two benchmarks
    // different ground.
    terrain.size = {360.0f, 4.0f, 360.0f};
    if (!mesh) {
        std::vector<float> heights;
        for (int z = 0; z < kGrid; ++z) {
            for (int x = 0; x < kGrid; ++x) {
                heights.push_back(ground_height(x, z));
            }
        }
        terrain.set_height_field(kGrid, kGrid, std::move(heights));
        return;
    }
    std::vector<Vec3> vertices;
    std::vector<int> triangles;
    for (int z = 0; z < kGrid; ++z) {
        for (int x = 0; x < kGrid; ++x) {
            // Centres the mesh on its object: x and z run from -180 at index 0 to 180 at index
            // 180.
            vertices.emplace_back(2.0f * static_cast<float>(x) - 180.0f, 4.0f * ground_height(x, z),
                                  2.0f * static_cast<float>(z) - 180.0f);
        }
    }
    // Both loops stop one sample short, because each quad also uses the next column and row. The
    // last quad has a = 179 * 181 + 179 = 32578, and its far corner, 32760, is the last vertex.
    for (int z = 0; z + 1 < kGrid; ++z) {
        for (int x = 0; x + 1 < kGrid; ++x) {
            const int a = z * kGrid + x;
            // The first quad yields 0, 181, 1 and 1, 181, 182. Both triangles run in the same
            // sense, so their normals point the same way, upwards.
            triangles.insert(triangles.end(),
                             {a, a + kGrid, a + 1, a + 1, a + kGrid, a + kGrid + 1});
        }
    }
    terrain.set_mesh(std::move(vertices), std::move(triangles));
}

// Assembles the truck while its root is inactive and activates it only when body, chassis, wheels
// and controller are all present.
VehicleController& build_truck(Engine& engine) {
    SceneObject& root = engine.create_object("Truck");
    root.set_active(false);
    // Wheel bottoms start at 4 + 0.55 - 0.45 = 4.1, which is 1.3 above the highest point the mesh
    // can have, so no wheel starts inside the ground.
    root.transform().set_position({0.0f, 4.0f, 0.0f});
    root.add_component<Rigidbody>().center_of_mass = {0.0f, 0.3f, 0.0f};
    auto& chassis = root.add_component<BoxCollider>();
    chassis.size = {2.2f, 1.2f, 5.0f};
    chassis.center = {0.0f, 1.0f, 0.0f};
    const Vec3 mounts[] = {
        {-1.0f, 0.55f, 1.7f}, {1.0f, 0.55f, 1.7f}, {-1.0f, 0.55f, -1.7f}, {1.0f, 0.55f, -1.7f}};
    for (const Vec3& m : mounts) {
        SceneObject& w = engine.create_object("Wheel", &root);
        w.transform().set_local_position(m);
        w.add_component<WheelCollider>().radius = 0.45f;
    }
    auto& controller = root.add_component<VehicleController>();
    controller.use_keyboard = false;
    root.set_active(true);
    return controller;
}

// One truck driving in circles on a 64,800-triangle terrain, one physics step per frame.
void vehicle_on_terrain(benchmark::State& state, bool mesh) {
    Engine engine;
    install_physics(engine);
    engine.time().set_physics_step(kStep);
    build_terrain(engine, mesh);
    VehicleController& truck = build_truck(engine);
    truck.set_throttle(1.0f);
    truck.set_steer(0.5f);
    // These frames run before timing begins, which keeps the start of the drop and the first
    // acceleration out of the figure.
    for (int i = 0; i < 60; ++i) {
        engine.run_frame(kStep);
    }
    for (auto _ : state) {
        engine.run_frame(kStep);
    }
    // Each iteration is one frame of exactly one physics step, so the iteration rate is also the
    // step rate.
    state.counters["steps_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // The last speed and height show whether the truck really drove and stayed on the terrain
    // while it was timed.
    state.counters["final_kmh"] = truck.forward_speed_kmh();
    state.counters["final_height"] = truck.transform().position().y;
}

void vehicle_on_mesh_terrain_64k(benchmark::State& state) {
    vehicle_on_terrain(state, true);
}
BENCHMARK(vehicle_on_mesh_terrain_64k)->Unit(benchmark::kMicrosecond);

void vehicle_on_height_field_64k(benchmark::State& state) {
    vehicle_on_terrain(state, false);
}
BENCHMARK(vehicle_on_height_field_64k)->Unit(benchmark::kMicrosecond);

// Gives every zone a listener, so that the delivery of trigger callbacks is part of the measured
// step.
class Counter : public Component {
public:
    void on_trigger_enter(SceneObject&) override { ++count; }
    void on_trigger_stay(SceneObject&) override { ++count; }
    int count = 0;
};

// 50 boxes dropped in a heap among 20 triggers: 150 steps (5 s) from the drop per iteration,
// while everything is still moving.
void boxes_and_triggers(benchmark::State& state) {
    constexpr int kSteps = 150;
    for (auto _ : state) {
        // The scene is rebuilt for each iteration with the clock stopped, so every run times the
        // same drop from the same start.
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        install_physics(*engine);
        engine->time().set_physics_step(kStep);
        SceneObject& ground = engine->create_object("Ground");
        // Half the box's height below zero, which puts the top of the ground at y = 0.
        ground.transform().set_position({0.0f, -0.5f, 0.0f});
        ground.add_component<BoxCollider>().size = {100.0f, 1.0f, 100.0f};
        for (int i = 0; i < 20; ++i) {
            // Lays the zones out in 5 columns and 4 rows, 3 apart. Zone 7 has column 2 and row 1,
            // so it stands at x = 0, z = -1.5.
            const int column = i % 5;
            const int row = i / 5;
            SceneObject& zone = engine->create_object("Zone" + std::to_string(i));
            zone.transform().set_position({static_cast<float>(column) * 3.0f - 6.0f, 1.0f,
                                           static_cast<float>(row) * 3.0f - 4.5f});
            auto& box = zone.add_component<BoxCollider>();
            box.size = {2.5f, 2.0f, 2.5f};
            box.is_trigger = true;
            zone.add_component<Counter>();
        }
        for (int i = 0; i < 50; ++i) {
            // Stacks two layers of 5 x 5 crates. Crate 37 has column 2, row 7 % 5 = 2 and layer 1,
            // so it starts at (0, 2.3, 0).
            const int column = i % 5;
            const int row = (i / 5) % 5;
            const int layer = i / 25;
            SceneObject& crate = engine->create_object("Crate" + std::to_string(i));
            crate.transform().set_position({static_cast<float>(column) * 1.3f - 2.6f,
                                            1.0f + static_cast<float>(layer) * 1.3f,
                                            static_cast<float>(row) * 1.3f - 2.6f});
            crate.transform().set_rotation(Quat::euler(0.0f, static_cast<float>(i) * 7.0f, 0.0f));
            crate.add_component<Rigidbody>().mass = 20.0f;
            crate.add_component<BoxCollider>();
        }
        state.ResumeTiming();
        for (int s = 0; s < kSteps; ++s) {
            engine->run_frame(kStep);
        }
        state.PauseTiming();
        // Tearing down the engine stays outside the timing. The clock must then run again before
        // the iteration ends, since the next one begins by pausing it.
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["steps_per_second"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kSteps, benchmark::Counter::kIsRate);
}
BENCHMARK(boxes_and_triggers)->Unit(benchmark::kMillisecond);

}  // namespace
