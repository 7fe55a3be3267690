// The performance sample controls: overdraw copies, the spawner's grid and column, the
// level-of-detail toggle and the frame-rate labels, with and without an active service.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "game/quality/LODControl.h"
#include "game/quality/ObjectSpawner.h"
#include "game/quality/OverdrawControl.h"
#include "game/quality/ShowFPS.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/runtime/runtime.h"
#include "platform/services/adaptive_performance.h"
#include "platform/services/screen.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "tests/support/case_name.h"

namespace {

// Each test starts with no scene loaded and creates just the objects its component needs. The
// first run_frame() starts the components, so their public fields have to be filled before it.
class PerformanceSampleTest : public ::testing::Test {
protected:
    // The flag has to be in the settings before the runtime is installed, which is why the
    // inactive variant passes it to the constructor.
    explicit PerformanceSampleTest(bool active = true)
        : engine(platform::EngineConfig{7, ARMY_CONTENT_DIR}) {
        platform::RuntimeSettings settings;
        settings.services.adaptive_performance.active = active;
        platform::install_runtime(engine, std::move(settings));
    }
    platform::Text& text(const char* name) {
        return engine.create_object(name).add_component<platform::Text>();
    }
    // Handed out as a shared pointer, so a test can keep the material and later recognise it by
    // address on a spawned object.
    std::shared_ptr<platform::Material> material(const char* file) {
        auto loaded = platform::RenderSystem::of(engine).load_material(file);
        EXPECT_TRUE(loaded) << loaded.error();
        return loaded.value();
    }

    platform::Engine engine;
    // Declared after the engine, because it takes the engine's log when it is constructed.
    platform::LogRecorder log{engine.log()};
};

TEST_F(PerformanceSampleTest, OverdrawCountStaysWithinItsCopies) {
    auto& overdraw = engine.create_object("Overdraw").add_component<OverdrawControl>();
    overdraw.prefab = "prefabs/quality/overdraw_quad.json";
    overdraw.origin = {0, 0, 5};
    overdraw.offset = {0, 0, -0.1f};
    overdraw.overdrawText = &text("Label");
    engine.run_frame(1.0f / 60.0f);
    ASSERT_EQ(overdraw.instances.size(), 10u);
    EXPECT_EQ(overdraw.overdrawText->text(), "Overdraw: x10");
    const platform::Vec3 third = overdraw.instances[3]->transform().position();
    // Copy i stands at origin + i * offset, so index 3 gives 5 + 3 * -0.1 = 4.7.
    EXPECT_NEAR(third.z, 4.7f, 1e-5f);

    // All ten copies are active from the start, so an increase at the top changes nothing and logs
    // nothing.
    overdraw.Increase();
    EXPECT_EQ(overdraw.activeCount, 10);
    EXPECT_FALSE(log.contains("Increase"));
    for (int i = 0; i < 10; ++i) {
        overdraw.Decrease();
    }
    EXPECT_EQ(overdraw.activeCount, 0);
    EXPECT_EQ(overdraw.overdrawText->text(), "Overdraw: x0");
    EXPECT_EQ(log.count("Decrease"), 10u);
    // The eleventh decrease meets a count of 0: it is ignored and not logged, so the count of
    // lines stays at ten.
    overdraw.Decrease();
    EXPECT_EQ(log.count("Decrease"), 10u);
    EXPECT_FALSE(overdraw.instances[0]->active_self());
    overdraw.Increase();
    EXPECT_TRUE(overdraw.instances[0]->active_self()) << "the first copy comes back first";
    EXPECT_FALSE(overdraw.instances[1]->active_self());
    EXPECT_EQ(overdraw.overdrawText->text(), "Overdraw: x1");
}

TEST_F(PerformanceSampleTest, OverdrawWithAMissingPrefabSaysSoAndCountsNothing) {
    auto& overdraw = engine.create_object("Overdraw").add_component<OverdrawControl>();
    overdraw.prefab = "prefabs/quality/missing.json";
    overdraw.overdrawText = &text("Label");
    engine.run_frame(1.0f / 60.0f);
    EXPECT_EQ(overdraw.activeCount, 0);
    // With no copies made, the upper limit is 0 as well, and the label has to stay at x0.
    overdraw.Increase();
    EXPECT_EQ(overdraw.overdrawText->text(), "Overdraw: x0");
    bool reported = false;
    for (const std::string& line : log.lines()) {
        // Searches for a part of the line, so the test does not depend on the rest of the message.
        reported |= line.find("cannot copy the prefab") != std::string::npos;
    }
    EXPECT_TRUE(reported);
}

// One grid to spawn. corner_shift is half the size rounded down, the distance from the origin to
// the first cell: 32 gives 16, 31 gives 15 and 8 gives 4.
struct SpawnCase {
    const char* name;
    int size;
    bool new_materials;
    float corner_shift;
};

class SpawnerGrid : public PerformanceSampleTest,
                    public ::testing::WithParamInterface<SpawnCase> {};

TEST_P(SpawnerGrid, FillsTheGridAndTheColumn) {
    const SpawnCase& c = GetParam();
    platform::SceneObject& origin = engine.create_object("Origin");
    origin.transform().set_position({100, 10, 50});
    auto& spawner = engine.create_object("Spawner").add_component<ObjectSpawner>();
    spawner.m_SpawnOrigin = &origin;
    spawner.m_LongTriangleObject = "prefabs/quality/column_piece.json";
    spawner.m_SpawnSize = c.size;
    spawner.m_CreateNewMaterials = c.new_materials;
    spawner.m_MaterialList = {material("materials/quality/load_a.json"),
                              material("materials/quality/load_b.json")};
    // Copied before the first frame spawns anything, so that the check further down can show the
    // source material kept its colour.
    const platform::Color before = *spawner.m_MaterialList[0]->find_color("_BaseColor");
    engine.run_frame(1.0f / 60.0f);

    const auto cells = static_cast<std::size_t>(c.size) * static_cast<std::size_t>(c.size);
    ASSERT_EQ(spawner.m_Objects.size(), cells);
    // The cells are added first and 50 column pieces follow, which is the column's size when a
    // test does not set it.
    ASSERT_EQ(origin.child_count(), cells + 50);
    // The grid is centred on the origin: for size 32 the first cell is at x = 100 - 16 = 84 and z
    // = 50 - 16 = 34.
    EXPECT_EQ(spawner.m_Positions[0].x, 100.0f - c.corner_shift);
    EXPECT_EQ(spawner.m_Positions[0].z, 50.0f - c.corner_shift);
    // z runs fastest, so the next index is one unit further along z, at 35 in the same case.
    EXPECT_EQ(spawner.m_Positions[1].z, 50.0f - c.corner_shift + 1.0f) << "row by row";

    std::set<std::string> shapes;
    std::set<const platform::Material*> materials;
    for (const auto& cell : spawner.m_Objects) {
        shapes.insert(cell->name());
        materials.insert(cell->get_component<platform::MeshRenderer>()->shared_material().get());
    }
    // Sets compare equal only if each of the four shapes occurs at least once and no other name
    // does.
    EXPECT_EQ(shapes, (std::set<std::string>{"Capsule", "Cube", "Sphere", "Cylinder"}));
    if (c.new_materials) {
        // Counts different addresses: 1024 for size 32 and 961 for size 31, so no two cells share
        // a material.
        EXPECT_EQ(materials.size(), cells) << "each its own";
    } else {
        // Both materials of the list have to be used, and no copies of them.
        EXPECT_EQ(materials,
                  (std::set<const platform::Material*>{spawner.m_MaterialList[0].get(),
                                                       spawner.m_MaterialList[1].get()}));
    }
    EXPECT_EQ(*spawner.m_MaterialList[0]->find_color("_BaseColor"), before);

    // Index 10 of the column, after all the cells. The column starts 25 below the origin's height
    // of 10 and this piece is 5 above its start, so it stands at -10.
    platform::SceneObject& piece = origin.child(cells + 10);
    EXPECT_EQ(piece.name(), "ColumnPiece");
    EXPECT_EQ(piece.get_component<platform::Collider>(), nullptr);
    EXPECT_NEAR(piece.transform().position().y, 10.0f - 25.0f + 5.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Table, SpawnerGrid,
                         ::testing::Values(SpawnCase{"defaults", 32, true, 16.0f},
                                           SpawnCase{"odd_size", 31, true, 15.0f},
                                           SpawnCase{"shared_materials", 8, false, 4.0f}),
                         test_support::CaseName{});

TEST_F(PerformanceSampleTest, SpawnedGridBobsInAWaveByThePhysicsStep) {
    platform::SceneObject& origin = engine.create_object("Origin");
    auto& spawner = engine.create_object("Spawner").add_component<ObjectSpawner>();
    spawner.m_SpawnOrigin = &origin;
    // Leaves the column out, so only the grid is spawned and no prefab is needed.
    spawner.m_LongTriangleSize = 0;
    spawner.m_SpawnSize = 4;
    engine.run_frame(0.1f);
    const float clock = engine.time().physics_step();
    EXPECT_FLOAT_EQ(spawner.m_Clock, clock) << "the physics step, not the frame's 0.1 s";
    // Phase of the cell at column 2, row 3: twice the clock, plus 0.25 for each step in x and
    // 0.373 for each step in z.
    const float angle = 2.0f * clock + 0.25f * 2.0f + 0.373f * 3.0f;
    // Same order as in the grid test, x * size + z, which gives 11 here.
    const std::size_t cell = 2 * 4 + 3;
    EXPECT_NEAR(spawner.m_Objects[cell]->transform().position().y,
                spawner.m_Positions[cell].y + std::sin(angle), 1e-4f);
    // The origin turns by the clock's value in degrees. It turns about the vertical axis, so the
    // height checked above is not affected.
    EXPECT_NEAR(origin.transform().euler_angles().y, clock, 1e-3f);
}

TEST_F(PerformanceSampleTest, LodToggleFlipsTheServicesScaler) {
    auto& toggle = engine.create_object("Toggle").add_component<platform::Toggle>();
    // Starts opposite to the scaler, so that finding it off after the first frame proves the
    // control copied the scaler's state.
    toggle.set_without_notify(true);
    auto& lod = engine.create_object("LOD").add_component<LODControl>();
    lod.LODToggle = &toggle;
    engine.run_frame(1.0f / 60.0f);
    platform::LodScalerSettings& scaler =
        platform::AdaptivePerformance::of(engine).settings()->scaler_settings.adaptive_lod;
    // Points at the service's own settings and not at a copy, which is why the flips below can be
    // read from scaler.
    ASSERT_EQ(lod.LODSettings, &scaler);
    EXPECT_FALSE(toggle.is_on()) << "the toggle shows the scaler, off by default";
    lod.ToggleAdaptiveLOD();
    EXPECT_TRUE(scaler.enabled);
    lod.ToggleAdaptiveLOD();
    EXPECT_FALSE(scaler.enabled);
}

TEST_F(PerformanceSampleTest, FrameRateLabels) {
    platform::Screen::of(engine).set_target_frame_rate(30);
    auto& fps = engine.create_object("FPS").add_component<ShowFPS>();
    fps.TargetFPS = &text("Target");
    fps.CurrentFPS = &text("Current");
    fps.RefreshRate = &text("Refresh");
    engine.run_frame(1.0f / 40.0f);
    EXPECT_EQ(fps.TargetFPS->text(), "30");
    EXPECT_EQ(fps.CurrentFPS->text(), "0.00") << "no frame timed yet";
    // The label runs one frame behind: this second frame shows the rate of the first, 1/40 s.
    engine.run_frame(1.0f / 40.0f);
    EXPECT_EQ(fps.CurrentFPS->text(), "40.00");
    EXPECT_EQ(fps.RefreshRate->text(), "60");
    engine.run_frame(1.0f / 20.0f);
    engine.run_frame(1.0f / 20.0f);
    // Four frames have run but the last is not counted yet. (0.025 + 0.025 + 0.05) / 3 = 0.0333 s,
    // which is 30 frames per second.
    EXPECT_EQ(fps.CurrentFPS->text(), "30.00") << "1 / the mean of 1/40, 1/40 and 1/20";
}

// The same engine with the adaptive performance service turned off, to show how the controls
// behave without it.
class InactiveService : public PerformanceSampleTest {
protected:
    InactiveService() : PerformanceSampleTest(false) {}
};

TEST_F(InactiveService, LodControlAndShowFpsLogOnceAndStop) {
    auto& toggle = engine.create_object("Toggle").add_component<platform::Toggle>();
    auto& lod = engine.create_object("LOD").add_component<LODControl>();
    lod.LODToggle = &toggle;
    auto& fps = engine.create_object("FPS").add_component<ShowFPS>();
    fps.TargetFPS = &text("Target");
    fps.CurrentFPS = &text("Current");
    fps.RefreshRate = &text("Refresh");
    for (int i = 0; i < 5; ++i) {
        engine.run_frame(1.0f / 60.0f);
    }
    // One line each after five frames shows that both components gave up in their first frame
    // instead of logging again.
    EXPECT_EQ(log.count("[AP Indexer Visualisation] Adaptive Performance not active"), 1u);
    EXPECT_EQ(log.count("[AP APC] Adaptive Performance not active"), 1u);
    EXPECT_FALSE(lod.enabled());
    EXPECT_FALSE(fps.enabled());
    // Still empty, because the control stopped before writing to its labels.
    EXPECT_EQ(fps.CurrentFPS->text(), "");
    // A click can still reach the disabled control, so the call has to cope with having no
    // settings and leave the pointer null.
    lod.ToggleAdaptiveLOD();
    EXPECT_EQ(lod.LODSettings, nullptr);
}

}  // namespace
