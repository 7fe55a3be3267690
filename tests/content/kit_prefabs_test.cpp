// The shipped vehicle and HUD prefabs, loaded from the real content folder into small scenes:
// each ground vehicle is built to its preset's geometry, stands still and upright on flat ground
// and drives with the keys, the parts the
// level scenes reach by index and by id are there, the HUD fits every screen shape, and the
// truck's cargo fails a level that is being played when it falls off the bed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "game/levelflow/Gameplay_Script_Handler.h"
#include "game/levelflow/TimeScript.h"
#include "game/quality/QualitySettingsAdjusterScript.h"
#include "game/vehicles/ControlPanel.h"
#include "game/vehicles/HeliRotorController.h"
#include "game/vehicles/HelicopterController.h"
#include "game/vehicles/RadarSystem.h"
#include "game/vehicles/SubmarineController.h"
#include "game/vehicles/carcontrolbuttonsanim.h"
#include "game/world/CargoFallTriggerScript.h"
#include "game/world/TireRotation.h"
#include "platform/audio/audio_source.h"
#include "platform/core/controls.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/packages/joystick/joystick.h"
#include "platform/packages/vehicle/vehicle_build.h"
#include "platform/packages/vehicle/vehicle_controller.h"
#include "platform/packages/vehicle/vehicle_tuning.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/camera.h"
#include "platform/runtime/runtime.h"
#include "platform/services/analytics/analytics_sink.h"
#include "platform/services/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "tests/support/case_name.h"
#include "tests/support/screen_areas.h"
#include "tests/support/status.h"
#include "tests/support/temp_dir.h"

namespace {

// Steps a real engine over two test scenes and compares what the prefabs hold with what the game
// code reaches for by child index, path and component. A base fixture installs the runtime and
// offers loading, stepping and lookup; one fixture on top of it opens the vehicle kit scene,
// another a truck level whose analytics go to a scratch folder. Tests act through keys, button
// presses or component calls, then read transforms, active flags, log lines or the events file.
// Motion shows only after time has been advanced, so start positions are read before the input and
// compared after the steps.
const std::filesystem::path kTestDir = ARMY_TEST_DATA_DIR;
// The engine is set up with this folder, while the build list that names the scenes is read from
// the test folder.
const std::filesystem::path kContentDir = ARMY_CONTENT_DIR;
constexpr float kFrame = 1.0f / 60.0f;

// The runtime over the test build list, stepped at kFrame, with its log recorded; analytics,
// where a fixture installs them, go to `folder`.
class KitFixture : public ::testing::Test {
protected:
    // The engine and the log recorder are members, so both exist before this body runs, and lines
    // logged while the runtime is installed are recorded too.
    KitFixture() { platform::install_runtime(engine); }

    // The build list is read first, because scenes are then loaded by name. A failure is reported
    // but does not end the test; the first lookup of an object that is not there will throw.
    void load(const std::string& scene) {
        EXPECT_TRUE(test_support::succeeded(
            engine.scenes().read_build_list(kTestDir / "scenes" / "build_list.json")));
        EXPECT_TRUE(test_support::succeeded(engine.scenes().load_now(scene)));
    }

    void advance(float seconds) {
        // Rounded to the nearest whole frame, since a quotient that lands just under a whole
        // number would lose a frame if it were cut off. 2 seconds give 120 frames and 0.1 gives 6;
        // less than half a frame gives none.
        const int count = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < count; ++i) {
            engine.run_frame(kFrame);
        }
    }

    // Throws instead of returning null, so callers can go straight on to a component. The
    // exception names the path and fails the test.
    platform::SceneObject& find(const std::string& path) {
        platform::SceneObject* found = engine.find(path);
        if (found == nullptr) {
            throw std::runtime_error("no object " + path);
        }
        return *found;
    }

    // Declared before the engine, so it is destroyed after it, and the folder is still there while
    // the engine shuts down. The recorder comes last because it is built from the engine's log.
    test_support::TempDir folder;
    platform::Engine engine{platform::EngineConfig{7, kContentDir}};
    platform::LogRecorder log{engine.log()};
};

class KitScene : public KitFixture {
protected:
    KitScene() { load("Vehicle_Kit"); }

    // As a touch does it: down and up on the button.
    void click(const std::string& path) {
        // The button is called directly, with no screen position involved. This checks what a
        // press does, not whether a pointer would reach the button through whatever lies over it.
        auto& button = find(path).require_component<platform::Button>();
        button.pointer_down();
        button.pointer_up(true);
    }

    // Lines that say something went wrong while loading or running.
    std::vector<std::string> fault_lines() const {
        std::vector<std::string> out;
        for (const std::string& line : log.lines()) {
            // Matching is by part of a line and depends on case. A line with "Blast" in it counts
            // as a fault too.
            for (const char* word : {"exception", "error", "failed", "unknown", "has no", "needs",
                                     "not found", "Blast"}) {
                if (line.find(word) != std::string::npos) {
                    out.push_back(line);
                    // One match is enough; without this a line holding two of the words would be
                    // listed twice.
                    break;
                }
            }
        }
        return out;
    }
};

struct GroundVehicle {
    // The path of the vehicle's root in the kit scene. The preset is the key for the geometry and
    // for build_vehicle, and the wheels are the number of wheel colliders expected anywhere under
    // the root.
    const char* name;
    const char* preset;
    std::size_t wheels;
};

// Several tests fill a vector in one pass over this table and read it by index in a later pass, so
// entry i must mean the same vehicle both times.
const GroundVehicle kGroundVehicles[] = {
    {"Truck", "truck", 4},
    {"Jeep", "jeep", 4},
    {"TrailerTruck", "trailer_truck", 6},
    {"Tank", "tank", 10},
    {"TankTransport", "tank_transport", 8},
    {"Bike", "bike", 2},
};

// Returns the root and everything below it, level by level. The vector is also the work list: it
// grows while it is walked, so the loop goes by index and reads the size again each time.
// Iterators would be lost when it reallocates.
std::vector<platform::SceneObject*> descendants(platform::SceneObject& root) {
    std::vector<platform::SceneObject*> out{&root};
    for (std::size_t i = 0; i < out.size(); ++i) {
        for (std::size_t c = 0; c < out[i]->child_count(); ++c) {
            out.push_back(&out[i]->child(c));
        }
    }
    return out;
}

TEST_F(KitScene, LoadsAndRunsWithoutFaults) {
    advance(2.0);
    // Compared with an empty list, rather than asked whether it is empty, so that a failure prints
    // the lines themselves.
    EXPECT_EQ(fault_lines(), std::vector<std::string>{});
}

TEST_F(KitScene, EachGroundVehicleIsBuiltAsTheLevelsIndexIt) {
    for (const GroundVehicle& v : kGroundVehicles) {
        SCOPED_TRACE(v.name);
        platform::SceneObject& root = find(v.name);
        EXPECT_EQ(root.tag(), "Player");
        // Assertions guard the pointers used below. One that fails ends the whole test, so the
        // vehicles later in the table are then not looked at.
        ASSERT_NE(root.get_component<platform::Rigidbody>(), nullptr);
        const auto* controller = root.get_component<platform::VehicleController>();
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->preset, v.preset);
        // Nine children are indices 0 to 8, so this has to hold before children 7 and 8 are read.
        // A part added in front of them would shift the indices the level code uses.
        ASSERT_EQ(root.child_count(), 9u);
        EXPECT_NE(root.child(7).get_component<platform::Camera>(), nullptr)
            << "child 7 is the intro camera";
        EXPECT_NE(root.child(8).get_component<RadarSystem>(), nullptr) << "child 8 is the radar";
        std::size_t wheels = 0;
        std::size_t turned = 0;
        for (platform::SceneObject* o : descendants(root)) {
            // Counted over the whole tree, since the wheel colliders sit on objects below the
            // root.
            wheels += o->get_components<platform::WheelCollider>().size();
            if (const auto* spin = o->get_component<TireRotation>()) {
                ++turned;
                // A turning model without a wheel would still be counted, so the link is checked
                // on its own.
                EXPECT_TRUE(spin->Wheel) << o->path() << " turns no wheel";
            }
        }
        EXPECT_EQ(wheels, v.wheels);
        EXPECT_EQ(turned, v.wheels) << "every wheel has a turned model";
    }
}

// Metres: the prefabs hold the presets' floats written out and read back.
constexpr float kGeometryTolerance = 1e-5f;

// Compares axis by axis, so a failure shows which one is off. Failures are reported at these
// lines, not at the caller's, which is why the caller has to say what it compares.
void expect_near(platform::Vec3 actual, platform::Vec3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, kGeometryTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kGeometryTolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, kGeometryTolerance) << what;
}

// As loaded, before any step: the chassis's boxes (in order), the wheels (child 1, front axle
// first, left before right), their colliders and the centre of mass are the preset's.
TEST_F(KitScene, GroundVehiclesAreBuiltToTheirPresets) {
    for (const GroundVehicle& v : kGroundVehicles) {
        SCOPED_TRACE(v.name);
        const platform::VehicleGeometry g = platform::vehicle_geometry(v.preset).value();
        platform::SceneObject& root = find(v.name);
        expect_near(root.require_component<platform::Rigidbody>().center_of_mass, g.center_of_mass,
                    "centre of mass");
        const auto boxes = root.get_components<platform::BoxCollider>();
        // The counts must agree before the loop reads both lists with one index.
        ASSERT_EQ(boxes.size(), g.chassis.size());
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const std::string what = "chassis box " + std::to_string(i);
            EXPECT_FALSE(boxes[i]->is_trigger) << what;
            expect_near(boxes[i]->size, g.chassis[i].size, what + " size");
            expect_near(boxes[i]->center, g.chassis[i].center, what + " centre");
        }

        platform::SceneObject& wheels = root.child(1);
        // With the parent at the vehicle's origin, the wheels' local positions under it can be
        // compared directly with the preset's positions.
        expect_near(wheels.transform().local_position(), {}, "the wheels' parent");
        // A track of 2 would give wheels at x = -1 and x = 1, left first. A track of 0 means one
        // wheel per axle on the centre line, so two axles make two wheels, not four.
        const std::vector<float> sides = g.track > 0.0f
                                             ? std::vector<float>{-0.5f * g.track, 0.5f * g.track}
                                             : std::vector<float>{0.0f};
        // Has to hold before the loops below, which take the next child for each axle and side
        // without checking that there is one.
        ASSERT_EQ(wheels.child_count(), g.axles.size() * sides.size());
        std::size_t index = 0;
        for (const float z : g.axles) {
            for (const float x : sides) {
                // The index follows the loops: with two sides, child 2 is the left wheel of the
                // second axle and child 3 its right wheel.
                platform::SceneObject& wheel = wheels.child(index++);
                SCOPED_TRACE(wheel.name());
                expect_near(wheel.transform().local_position(), {x, g.mount_height, z}, "position");
                const auto& collider = wheel.require_component<platform::WheelCollider>();
                EXPECT_NEAR(collider.radius, g.wheel_radius, kGeometryTolerance);
                EXPECT_NEAR(collider.suspension_distance, g.suspension_distance,
                            kGeometryTolerance);
                EXPECT_NEAR(collider.friction, g.friction, kGeometryTolerance);
                EXPECT_NEAR(collider.roll_influence, g.roll_influence, kGeometryTolerance);
            }
        }
    }
}

// The handling tests and the handling report drive what build_vehicle makes: its mass, centre of
// mass, boxes and wheels' mounts, sizes and grip are the prefab's.
TEST_F(KitScene, BuildVehicleMakesThePrefabsBody) {
    for (const GroundVehicle& v : kGroundVehicles) {
        SCOPED_TRACE(v.name);
        platform::SceneObject& prefab = find(v.name);
        // Built 500 metres away from the scene's vehicles. The built vehicles share that spot, but
        // no step is run in this test, so they cannot push each other.
        platform::SceneObject& built =
            platform::build_vehicle(engine, v.preset, {0.0f, 0.0f, 500.0f});
        const auto& prefab_body = prefab.require_component<platform::Rigidbody>();
        const auto& built_body = built.require_component<platform::Rigidbody>();
        // Mass is compared exactly, while positions and sizes get the small tolerance.
        EXPECT_EQ(built_body.mass, prefab_body.mass);
        expect_near(built_body.center_of_mass, prefab_body.center_of_mass, "centre of mass");

        const auto prefab_boxes = prefab.get_components<platform::BoxCollider>();
        const auto built_boxes = built.get_components<platform::BoxCollider>();
        ASSERT_EQ(built_boxes.size(), prefab_boxes.size());
        for (std::size_t i = 0; i < built_boxes.size(); ++i) {
            const std::string what = "box " + std::to_string(i);
            EXPECT_EQ(built_boxes[i]->is_trigger, prefab_boxes[i]->is_trigger) << what;
            expect_near(built_boxes[i]->size, prefab_boxes[i]->size, what + " size");
            expect_near(built_boxes[i]->center, prefab_boxes[i]->center, what + " centre");
        }

        // A built vehicle has its wheels directly under the root, possibly among other children,
        // while the prefab keeps them under child 1. They are collected here so that both can be
        // walked by the same index, which needs the same wheel order on both sides.
        std::vector<platform::WheelCollider*> built_wheels;
        for (std::size_t i = 0; i < built.child_count(); ++i) {
            if (auto* w = built.child(i).get_component<platform::WheelCollider>()) {
                built_wheels.push_back(w);
            }
        }
        platform::SceneObject& prefab_wheels = prefab.child(1);
        ASSERT_EQ(built_wheels.size(), prefab_wheels.child_count());
        for (std::size_t i = 0; i < built_wheels.size(); ++i) {
            SCOPED_TRACE("wheel " + std::to_string(i));
            const platform::WheelCollider& b = *built_wheels[i];
            const auto& p = prefab_wheels.child(i).require_component<platform::WheelCollider>();
            // Both positions are relative to the vehicle: the built wheels hang on its root, and
            // the prefab's wheel parent lies at its origin.
            expect_near(b.transform().local_position(),
                        prefab_wheels.child(i).transform().local_position(), "position");
            // These four values must be the same floats, not merely close, so the handling tests
            // drive on exactly the wheels the game has.
            EXPECT_EQ(b.radius, p.radius);
            EXPECT_EQ(b.suspension_distance, p.suspension_distance);
            EXPECT_EQ(b.friction, p.friction);
            EXPECT_EQ(b.roll_influence, p.roll_influence);
        }
    }
}

TEST_F(KitScene, VehiclesSettleUprightAndStayPut) {
    // Time for the suspension to take the weight. Positions are recorded only after it, so the
    // sinking at the start is not taken for drift.
    advance(3.0);
    std::vector<platform::Vec3> settled;
    for (const GroundVehicle& v : kGroundVehicles) {
        settled.push_back(find(v.name).transform().position());
    }
    advance(4.0);
    for (std::size_t i = 0; i < std::size(kGroundVehicles); ++i) {
        SCOPED_TRACE(kGroundVehicles[i].name);
        const platform::Transform& t = find(kGroundVehicles[i].name).transform();
        // At most 2 centimetres in 4 seconds, measured in all directions, so slow sinking counts
        // as well as rolling.
        EXPECT_LT((t.position() - settled[i]).length(), 0.02f) << "drifts at rest";
        // The y part of the up vector is the cosine of the lean, so 0.995 allows a little under 6
        // degrees.
        EXPECT_GT(t.up().y, 0.995f) << "leans at rest";
        // The root's origin is level with the ground when the vehicle stands, so a height near 0
        // shows that it neither floats nor sinks in.
        EXPECT_NEAR(t.position().y, 0.0f, 0.15f) << "stands on its wheels on the ground";
    }
}

// The engine loop on child 6 ("Engine"), whose pitch the vehicle's EngineAudio sets.
float engine_pitch(platform::SceneObject& vehicle) {
    // Goes by index, so it depends on the same child order that the levels rely on.
    return vehicle.child(6).require_component<platform::AudioSource>().pitch;
}

TEST_F(KitScene, VehiclesDriveForwardWithTheKeys) {
    // Lets the vehicles settle first, so that neither the start positions nor the idle pitch are
    // taken while they still drop onto their wheels.
    advance(2.0);
    std::vector<platform::Vec3> start;
    std::vector<float> idle_pitch;
    for (const GroundVehicle& v : kGroundVehicles) {
        start.push_back(find(v.name).transform().position());
        idle_pitch.push_back(engine_pitch(find(v.name)));
    }
    // The key stays down until the release is queued. All the vehicles listen to the same input,
    // so one press drives the whole table at once.
    engine.input().queue_key(platform::Key::kW, true);
    advance(4.0);
    // Read at the end of the four seconds of driving. No frame runs after the release is queued,
    // so the positions below also belong to the drive.
    std::vector<float> driving_pitch;
    for (const GroundVehicle& v : kGroundVehicles) {
        driving_pitch.push_back(engine_pitch(find(v.name)));
    }
    engine.input().queue_key(platform::Key::kW, false);
    for (std::size_t i = 0; i < std::size(kGroundVehicles); ++i) {
        SCOPED_TRACE(kGroundVehicles[i].name);
        EXPECT_GT(driving_pitch[i], idle_pitch[i] + 0.15f) << "the engine note follows the speed";
        const platform::Transform& t = find(kGroundVehicles[i].name).transform();
        const platform::Vec3 moved = t.position() - start[i];
        EXPECT_GT(moved.z, 5.0f) << "drives forward";
        // The sideways limit grows with the distance: 20 metres ahead allow 2 metres to the side.
        EXPECT_LT(std::abs(moved.x), 0.1f * moved.z) << "drives straight";
        // Looser than at rest: 0.98 allows a lean of about 11 degrees, which leaves room for
        // pitching under throttle.
        EXPECT_GT(t.up().y, 0.98f);
    }
}

TEST_F(KitScene, BikeCarriesRiderAndHiddenPassenger) {
    EXPECT_TRUE(find("Bike/Crew/Rider").active_self());
    // The passenger has to exist, since the lookup throws otherwise; only its own active flag is
    // off.
    EXPECT_FALSE(find("Bike/Crew/Passenger").active_self());
}

TEST_F(KitScene, ShipIsSteeredByTheHudAndCarriesTheRingTag) {
    platform::SceneObject& ship = find("Ship");
    EXPECT_EQ(ship.tag(), "Player");
    EXPECT_EQ(find("Ship/Funnel").tag(), "Submarine");
    EXPECT_NE(ship.child(7).get_component<platform::Camera>(), nullptr);
    auto& steering = find("GameplayHUD/Canvas/SubmarineControls");
    // The steering sits on the HUD, not on the ship, so it must refer to the ship of this scene
    // and not merely to some object.
    ASSERT_EQ(steering.get_component<SubmarineController>()->Movable.get(), &ship);
    // The control set is inactive as loaded, so it is switched on before the stick is used, and
    // half a second passes before the start position is taken.
    steering.set_active(true);
    advance(0.5);
    const platform::Vec3 start = ship.transform().position();
    find("GameplayHUD/Canvas/SubmarineControls/Joystick")
        .require_component<platform::Joystick>()
        .deflect(0.0f, 1.0f);
    advance(3.0);
    const platform::Vec3 moved = ship.transform().position() - start;
    // More than 10 metres in 3 seconds, so the ship has to average over 3.3 metres per second.
    EXPECT_GT(moved.z, 10.0f) << "the stick drives the ship ahead";
    // The stick must only move the ship level; the height has to stay as it was.
    EXPECT_NEAR(moved.y, 0.0f, 1e-3f);
    EXPECT_EQ(fault_lines(), std::vector<std::string>{});
}

TEST_F(KitScene, HelicopterSetHasItsParts) {
    platform::SceneObject& model = find("HelicopterData/HeliModal");
    // The model carries the tag, not the HelicopterData object above it.
    EXPECT_EQ(model.tag(), "Player");
    const auto* flight = model.get_component<HelicopterController>();
    ASSERT_NE(flight, nullptr);
    // These references are set in the prefab. The test asks only that each leads somewhere, except
    // where the parts are looked up by path below.
    EXPECT_TRUE(flight->ControlPanel);
    EXPECT_TRUE(flight->Gameplay_Script_handler);
    EXPECT_TRUE(flight->HelicopterModel);
    EXPECT_TRUE(flight->MainRotorController);
    EXPECT_TRUE(flight->SubRotorController);
    EXPECT_NE(find("HelicopterData/HeliModal/Router").get_component<HeliRotorController>(),
              nullptr);
    EXPECT_NE(find("HelicopterData/HeliModal/TailRotor").get_component<HeliRotorController>(),
              nullptr);
    // The whole body shows at the start, and the two blast parts are present but hidden.
    EXPECT_TRUE(find("HelicopterData/HeliModal/HeliBody").active_self());
    EXPECT_FALSE(find("HelicopterData/HeliModal/BlastRouter").active_self());
    EXPECT_FALSE(find("HelicopterData/HeliModal/BlastBody").active_self());
    EXPECT_EQ(find("DummyHeli").get_component<platform::Rigidbody>(), nullptr);
    // Uses the engine's own lookup, which gives null, so an absent wreck is one failed expectation
    // and the flight below is still tested.
    EXPECT_NE(engine.find("HeliWreck"), nullptr);

    // On the pad, engine up: the helicopter lifts off and does not crash.
    auto& panel = find("GameplayHUD/Canvas/Helicontrol");
    panel.set_active(true);
    advance(0.5);
    // Taken after half a second, so the lift is measured from where the helicopter stands and not
    // from where the scene put it.
    const float ground = model.transform().position().y;
    // Never released in this test, so the helicopter is still being driven up when its height is
    // read.
    panel.require_component<ControlPanel>().SpeedUpPressed();
    advance(3.0);
    EXPECT_GT(model.transform().position().y, ground + 1.0f) << "lifts off";
    EXPECT_EQ(fault_lines(), std::vector<std::string>{});
}

// At the gameplay scene's physics step the hover assist carries the helicopter's weight: let go
// in the air, it neither climbs away nor drops.
TEST_F(KitScene, HelicopterHoldsItsHeightWithTheControlsLetGo) {
    // Set before the first frame, so the whole flight runs at the gameplay step and not at the
    // engine's default.
    engine.time().set_physics_step(QualitySettingsAdjusterScript::kPhysicsStep);
    platform::SceneObject& model = find("HelicopterData/HeliModal");
    auto& panel = find("GameplayHUD/Canvas/Helicontrol");
    panel.set_active(true);
    advance(0.5);
    auto& controls = panel.require_component<ControlPanel>();
    controls.SpeedUpPressed();
    advance(3.0);
    controls.SpeedUpReleaseed();
    // Drag (0.5 per second) takes the climb left from the lift-off away.
    advance(8.0);
    // With drag of 0.5 per second, 8 seconds leave e^-4, or about 2 percent, of the climb: 10
    // metres per second would fall to about 0.18. The height is taken only now, or the rest of the
    // lift-off would look like a hover that climbs.
    const float let_go = model.transform().position().y;
    advance(4.0);
    EXPECT_NEAR(model.transform().position().y, let_go, 1.0f);
    // A height within a metre could still hide a slow climb or sink, so the speed is checked as
    // well.
    EXPECT_NEAR(model.require_component<platform::Rigidbody>().velocity().y, 0.0f, 0.3f);
}

TEST_F(KitScene, HudGivesTheControllerEveryObjectItNeeds) {
    auto& hud = find("GameplayHUD/GamePlayScript");
    const auto& gc = hud.require_component<Gameplay_Script_Handler>();
    // The list holds pointers to the fields, which must all have one type for the loop to compile;
    // a field of another type needs its own check.
    for (const auto* field :
         {&gc.objective_dailoug, &gc.gp_1, &gc.gp_2, &gc.gp_3, &gc.gp_4, &gc.pause_dailoug,
          &gc.level_fail, &gc.TimesUp_level_fail, &gc.level_complete, &gc.RateUsDialogue,
          &gc.LevelFailText, &gc.HitCountBox}) {
        EXPECT_TRUE(*field);
    }
    // The objective text is the first child of the dialog's second child.
    EXPECT_NE(gc.objective_dailoug->child(1).child(0).get_component<platform::Text>(), nullptr);
    for (const char* dialog :
         {"ObjectiveDialog", "PauseDialog", "LevelFail", "TimesUpFail", "LevelComplete",
          "RateUsDialog", "LevelFailText", "VideoNotAvailable", "Drvcontrol", "Helicontrol",
          "SubmarineControls"}) {
        // This checks two things: the lookup throws if a dialog is not there, and each one must
        // start hidden.
        EXPECT_FALSE(find(std::string("GameplayHUD/Canvas/") + dialog).active_self()) << dialog;
    }
    auto& drv = find("GameplayHUD/Canvas/Drvcontrol");
    EXPECT_NE(drv.get_component<carcontrolbuttonsanim>(), nullptr);
    // The driving buttons need pointer events, which report the press and the release apart, so
    // that a control can be held.
    for (const char* control : {"Race", "Brake", "Left", "Right", "HandBrake"}) {
        EXPECT_NE(find(std::string("GameplayHUD/Canvas/Drvcontrol/") + control)
                      .get_component<platform::PointerEvents>(),
                  nullptr)
            << control;
    }
    EXPECT_TRUE(
        find("GameplayHUD/Canvas/Helicontrol").require_component<ControlPanel>().joystickValue);
    EXPECT_TRUE(find("GameplayHUD/Canvas/SubmarineControls")
                    .require_component<SubmarineController>()
                    .Joystick);
    EXPECT_NE(find("GameplayHUD/Canvas/TimerText").get_component<platform::Text>(), nullptr);
    // Compares the addresses, since a reference to some other button would also count as set.
    EXPECT_EQ(find("GameplayHUD/GamePlayScript").require_component<TimeScript>().timerButton.get(),
              &find("GameplayHUD/Canvas/WatchVideo"))
        << "the watch-video button is on the HUD, where the countdown shows it";
}

// Each vehicle a player drives carries its own radar, which centres on it and turns with its
// heading: up on the map is ahead.
TEST_F(KitScene, EveryDrivenVehicleCarriesARadarTurnedWithIt) {
    // Six frames, so that the scripts have started before their fields are read.
    advance(0.1f);
    std::vector<std::string> driven;
    for (const GroundVehicle& v : kGroundVehicles) {
        driven.emplace_back(v.name);
    }
    // These two are driven as well but are not in the table of ground vehicles.
    driven.emplace_back("Ship");
    driven.emplace_back("HelicopterData/HeliModal");
    for (const std::string& vehicle : driven) {
        SCOPED_TRACE(vehicle);
        platform::SceneObject& radar_object = find(vehicle + "/Radar");
        const auto& radar = radar_object.require_component<RadarSystem>();
        // The radar follows its own object. That object sits at the vehicle's origin without any
        // turn of its own, as checked below, so its position and heading are the vehicle's. Moving
        // or turning it in the prefab would put the map off centre or off course.
        EXPECT_EQ(radar.Player.get(), &radar_object);
        EXPECT_TRUE(radar.MapRotation);
        EXPECT_EQ(radar_object.transform().local_position(), (platform::Vec3{0.0f, 0.0f, 0.0f}));
        EXPECT_EQ(radar_object.transform().local_rotation(), platform::Quat::identity());
    }
}

TEST_F(KitScene, DialogsAndButtonsCallTheController) {
    advance(0.1f);
    auto& gc = find("GameplayHUD/GamePlayScript").require_component<Gameplay_Script_Handler>();
    // Called directly, as no button press opens this dialog here. The buttons are then pressed in
    // the order a player meets them.
    gc.display_objective_dailoug();
    EXPECT_EQ(find("GameplayHUD/Canvas/ObjectiveDialog/Panel/ObjectiveText")
                  .require_component<platform::Text>()
                  .text(),
              "Let's pickup your partner, waiting at checkpost!");
    click("GameplayHUD/Canvas/ObjectiveDialog/Panel/OK");
    // No frame runs between the press and this check, so the button's listener must act at once.
    EXPECT_FALSE(find("GameplayHUD/Canvas/ObjectiveDialog").active_self());
    click("GameplayHUD/Canvas/PauseButton");
    EXPECT_TRUE(find("GameplayHUD/Canvas/PauseDialog").active_self());
    click("GameplayHUD/Canvas/PauseDialog/Panel/Resume");
    EXPECT_FALSE(find("GameplayHUD/Canvas/PauseDialog").active_self());
}

// Width and height are in screen pixels, while the layout is checked in canvas units.
struct ScreenShape {
    const char* name;
    int width;
    int height;
};

class HudLayout : public KitScene, public ::testing::WithParamInterface<ScreenShape> {};

// Screen pixels over the canvas's scale come back a little off whole canvas units.
constexpr float kRounding = 0.01f;

// Every control of every control set lies inside the screen and apart from the others, from the
// top banner and from the radar, which is drawn in screen pixels on the GUI pass.
TEST_P(HudLayout, EveryControlIsOnScreenAndApart) {
    // The scene is loaded before the resolution changes, so this also tests that a HUD already on
    // screen adapts. The frames that follow give the layout time to be computed again.
    platform::Screen::of(engine).set_resolution(GetParam().width, GetParam().height, true);
    advance(0.1f);
    auto& canvas = find("GameplayHUD/Canvas").require_component<platform::Canvas>();
    const platform::Vec2 size = canvas.size();
    // Measures an object whether or not it is shown; the control sets are still inactive when they
    // are measured here.
    const auto bounds = [&](const std::string& path) {
        return test_support::bounds_of(
            find("GameplayHUD/Canvas/" + path).require_component<platform::RectTransform>());
    };
    // One radar serves for the check, although each driven vehicle has its own.
    const std::vector<RadarSystem*> radars = engine.find_objects_of_type<RadarSystem>();
    ASSERT_FALSE(radars.empty());
    const std::vector<std::pair<std::string, platform::Rect>> drawn_apart = {
        {"the top banner", test_support::top_banner_on(canvas)},
        {"the radar", test_support::radar_square_on(canvas, *radars.front())},
    };
    // These can be on screen together with any of the control sets, so each set is tested against
    // all of them.
    const std::vector<std::string> always = {"PauseButton", "CameraButton", "ResetButton",
                                             "HornButton",  "TimerText",    "HitCountBox",
                                             "WatchVideo",  "ParkingBar",   "Speedometer"};
    // One list per kind of vehicle. The sets are not compared with each other, so two of them may
    // use the same place on the screen.
    const std::vector<std::vector<std::string>> sets = {
        {"Drvcontrol/Race", "Drvcontrol/Brake", "Drvcontrol/Left", "Drvcontrol/Right",
         "Drvcontrol/HandBrake"},
        {"Helicontrol/Joystick", "Helicontrol/SpeedUp", "Helicontrol/SpeedDown",
         "Helicontrol/TurnLeft", "Helicontrol/TurnRight"},
        {"SubmarineControls/Joystick", "SubmarineControls/Up", "SubmarineControls/Down"},
    };
    // Only these two areas are converted from pixels, so only they get the rounding allowance; the
    // controls are measured in canvas units to begin with.
    for (const auto& [name, area] : drawn_apart) {
        EXPECT_TRUE(area.min.x >= -kRounding && area.min.y >= -kRounding &&
                    area.max().x <= size.x + kRounding && area.max().y <= size.y + kRounding)
            << name << " at " << test_support::describe(area);
    }
    EXPECT_TRUE(test_support::apart(drawn_apart[0].second, drawn_apart[1].second, kRounding))
        << "the radar at " << test_support::describe(drawn_apart[1].second)
        << " is under the banner";
    for (const auto& set : sets) {
        std::vector<std::string> shown = always;
        shown.insert(shown.end(), set.begin(), set.end());
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const platform::Rect r = bounds(shown[i]);
            EXPECT_GE(r.min.x, 0.0f) << shown[i];
            EXPECT_GE(r.min.y, 0.0f) << shown[i];
            EXPECT_LE(r.max().x, size.x) << shown[i];
            EXPECT_LE(r.max().y, size.y) << shown[i];
            // Starts after i, so each pair is tested once and nothing is tested against itself.
            // The driving set makes 9 + 5 = 14 controls and so 91 pairs.
            for (std::size_t j = i + 1; j < shown.size(); ++j) {
                EXPECT_TRUE(test_support::apart(r, bounds(shown[j])))
                    << shown[i] << " overlaps " << shown[j];
            }
            for (const auto& [name, area] : drawn_apart) {
                EXPECT_TRUE(test_support::apart(r, area, kRounding))
                    << shown[i] << " at " << test_support::describe(r) << " is under " << name
                    << " at " << test_support::describe(area);
            }
        }
    }
    // Dialogs only have to fit on the screen; they may cover the controls.
    for (const char* dialog :
         {"ObjectiveDialog/Panel", "PauseDialog/Panel", "LevelFail/Panel", "TimesUpFail/Panel",
          "LevelComplete/Panel", "RateUsDialog/Panel", "ObjectiveDialog/Title"}) {
        const platform::Rect r = bounds(dialog);
        EXPECT_TRUE(r.min.x >= 0 && r.min.y >= 0 && r.max().x <= size.x && r.max().y <= size.y)
            << dialog;
    }
    // The objective dialog opens with the banner still up; the others hide it.
    for (const char* part : {"ObjectiveDialog/Panel", "ObjectiveDialog/Title"}) {
        EXPECT_TRUE(test_support::apart(bounds(part), drawn_apart[0].second, kRounding))
            << part << " is under the top banner";
    }

    // The fourth gameplay button goes on some levels; nothing else moves.
    std::vector<platform::Rect> before;
    before.reserve(always.size());
    for (const std::string& p : always) {
        before.push_back(bounds(p));
    }
    // If the buttons were laid out in a row that closes up, hiding one would shift its neighbours,
    // and the player would find them in other places from level to level.
    find("GameplayHUD/Canvas/HornButton").set_active(false);
    advance(0.1f);
    for (std::size_t i = 0; i < always.size(); ++i) {
        if (always[i] == "HornButton") {
            continue;
        }
        const platform::Rect now = bounds(always[i]);
        // Compared exactly: the same layout computed again must give the same numbers.
        EXPECT_EQ(now.min.x, before[i].min.x) << always[i];
        EXPECT_EQ(now.min.y, before[i].min.y) << always[i];
    }
}

// The width divided by the height runs from 1.33 for 1024 x 768 to 2.33 for 2520 x 1080. Wide
// screens leave the least height for stacked controls, narrow ones the least width for those side
// by side.
INSTANTIATE_TEST_SUITE_P(Screens, HudLayout,
                         ::testing::Values(ScreenShape{"wide_16_9", 1280, 720},
                                           ScreenShape{"classic_4_3", 1024, 768},
                                           ScreenShape{"desktop_16_10", 1280, 800},
                                           ScreenShape{"ultrawide_21_9", 2520, 1080},
                                           ScreenShape{"phone_19_5_9", 2340, 1080}),
                         test_support::CaseName{});

// The truck in the root of level 1 of a scene whose gameplay controller plays that level, with
// analytics written to a scratch file. Beside the truck's stand at z = 0 on the terrain: a plain
// pad (z = 30) and a pad under water (z = -30), both to the truck's right (+x).
class TruckLevel : public KitFixture {
protected:
    TruckLevel() {
        // Installed before the scene is loaded, so the sink is there for any event the level sends
        // from its first frame on. The file lies in the scratch folder, so each test counts only
        // its own events.
        platform::AnalyticsSinkSettings analytics;
        analytics.events_file = folder.path() / platform::kEventsFileName;
        platform::install_analytics_sink(engine, std::move(analytics));
        load("Truck_Level");
        // The level architecture would start the countdown from the level's time; at 0 it would
        // end the level on the first frame.
        find("GameplayHUD/GamePlayScript").require_component<TimeScript>().TimerVal = 600.0f;
    }

    platform::SceneObject& truck() { return find("Levels/Level 1/Truck"); }
    platform::SceneObject& cargo() { return find("Levels/Level 1/Truck/Load/Cargo"); }
    // Looks at the LevelFail dialog alone; running out of time has a dialog of its own and would
    // not show here.
    bool failed() { return find("GameplayHUD/Canvas/LevelFail").active_self(); }

    // Lifts the cargo clear of the bed's sides, then throws it off to the truck's right.
    void push_cargo_off() {
        auto& body = cargo().require_component<platform::Rigidbody>();
        // Straight up first: at 4 metres per second for 0.2 seconds the cargo rises at most 0.8
        // metres, less what gravity takes. Pushed sideways at once, it would meet the side of the
        // bed.
        body.set_velocity({0.0f, 4.0f, 0.0f});
        advance(0.2f);
        // Replaces the whole velocity, so the rise ends here too. The method returns without
        // stepping, and the caller has to advance time to let the cargo fall.
        body.set_velocity({5.0f, 0.0f, 0.0f});
    }

    int events_named(std::string_view name) {
        // Opens the file again on each call and counts from the top, so the result is the total so
        // far. A file that does not exist yet gives 0.
        std::ifstream in(folder.path() / platform::kEventsFileName);
        std::string line;
        int count = 0;
        // The quotes make the match exact: without them Level_Fail1 would also be found in a name
        // such as Level_Fail10.
        const std::string quoted = "\"" + std::string(name) + "\"";
        while (std::getline(in, line)) {
            // Counts lines, so a name that appears twice in one line is still one event.
            count += line.find(quoted) != std::string::npos ? 1 : 0;
        }
        return count;
    }
};

TEST_F(TruckLevel, CargoRidesTheBedWithoutFailingTheLevel) {
    // The tag and the script are what could fail the level, so both must be there; without them
    // the ride would pass for the wrong reason.
    EXPECT_EQ(cargo().tag(), "LevelFailTrigger");
    ASSERT_NE(cargo().get_component<CargoFallTriggerScript>(), nullptr);
    engine.input().queue_key(platform::Key::kW, true);
    advance(4.0);
    engine.input().queue_key(platform::Key::kW, false);
    advance(3.0);
    // A difference in world axes. It describes the place on the bed because the truck drives along
    // z and does not turn.
    const platform::Vec3 on_bed = cargo().transform().position() - truck().transform().position();
    EXPECT_NEAR(on_bed.y, 1.96f, 0.1f) << "the cargo rests on the bed";
    // It may slide back against the tailgate under full throttle, never off the bed.
    EXPECT_GT(on_bed.z, -3.45f);
    EXPECT_LT(on_bed.z, 1.5f);
    // Without this, a truck that never moved would pass the cargo checks.
    EXPECT_GT(truck().transform().position().z, 5.0f) << "the truck drove";
    EXPECT_FALSE(failed());
    // The dialog and the event are checked separately, since either could appear without the
    // other.
    EXPECT_EQ(events_named("Level_Fail1"), 0);
}

struct CargoLanding {
    const char* name;
    // Chooses the surface beside the truck: the cargo is thrown to +x at this z and lands on
    // whatever lies there.
    float stand_z;  // of the truck
    bool fails;
};

class CargoOffTheBed : public TruckLevel, public ::testing::WithParamInterface<CargoLanding> {};

TEST_P(CargoOffTheBed, FailsTheLevelOnceOnTheTerrainOrInWater) {
    const CargoLanding& c = GetParam();
    truck().transform().set_position({0.0f, 0.0f, c.stand_z});
    // The position was set by hand, so the engine's systems are told about the jump before the
    // next step.
    engine.notify_teleport(truck());
    advance(2.0);
    // Makes sure that neither the move nor the settling has failed the level, so a failure seen
    // later comes from the throw.
    ASSERT_FALSE(failed());

    push_cargo_off();
    advance(2.0);
    const platform::Vec3 landed = cargo().transform().position();
    EXPECT_GT(landed.x, 3.0f) << "off the bed";
    // The cargo has to come down level with the truck, or it might have missed the surface this
    // case is about.
    EXPECT_LT(std::abs(landed.z - c.stand_z), 2.0f);
    // On the bed it rests near 1.96, so a height under 1.2 means that it has come down.
    EXPECT_LT(landed.y, 1.2f) << "down from the bed";
    EXPECT_EQ(failed(), c.fails);
    // The exact count matters here: the fall has to be reported once, not once for every step of
    // contact.
    EXPECT_EQ(events_named("Level_Fail1"), c.fails ? 1 : 0);

    // The cargo lies there for many more steps; the level ends once.
    advance(3.0);
    EXPECT_EQ(failed(), c.fails);
    EXPECT_EQ(events_named("Level_Fail1"), c.fails ? 1 : 0);
    EXPECT_EQ(events_named("Level_Complete1"), 0);
}

// The plain pad is the control case: the cargo leaves the bed there too, yet the level goes on. It
// is therefore the surface it lands on that fails the level, not the loss of the cargo.
INSTANTIATE_TEST_SUITE_P(Landings, CargoOffTheBed,
                         ::testing::Values(CargoLanding{"onto_the_terrain", 0.0f, true},
                                           CargoLanding{"onto_a_plain_pad", 30.0f, false},
                                           CargoLanding{"into_water", -30.0f, true}),
                         test_support::CaseName{});

}  // namespace
