/*
 * Runs a level from its first vehicle to its last parking bay. Creation reads the selected level
 * and starts a sequence that plays the opening cut scene where the level has one, then brings out
 * the first vehicle. A parking reported through Parking_Done either completes the level or opens
 * the next bay and, outside the single-parking levels, starts ParkVehicleInTruck, which moves the
 * level on to its next leg. These steps share GameConstants::vehicleNo, the index that
 * current_vehicle() resolves, so it must be set before a vehicle is placed, followed, reset or
 * released. Counter holds the index of the bay to open next.
 */
#include "game/levelflow/LevelsArchitecture.h"

#include <stdexcept>

#include "game/levelflow/GameConstants.h"
#include "game/levelflow/Gameplay_Script_Handler.h"
#include "game/levelflow/StoredKeys.h"
#include "game/levelflow/TimeScript.h"
#include "game/world/Arrowm.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/packages/helicopter/helicopter_look_at.h"
#include "platform/packages/vehicle/vehicle_camera.h"
#include "platform/packages/vehicle/vehicle_controller.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/services/device.h"

namespace {

// The vehicle's own intro camera, shown until CameraAnim() hands over to the rig.
constexpr std::size_t kIntroCameraChild = 7;

bool in(int level, std::initializer_list<int> levels) {
    for (int l : levels) {
        if (l == level) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool LevelsArchitecture::has_opening_cut_scene(int level) {
    return in(level, {1, 2, 3, 4, 12});
}
bool LevelsArchitecture::is_single_parking(int level) {
    return in(level, {3, 15, 18, 23, 24});
}
// Shares no level with the tank-transport and helicopter lists, so at most one of those three
// branches runs in ParkVehicleInTruck. A level added to two lists would run both handovers in a
// row.
bool LevelsArchitecture::is_trailer_truck_level(int level) {
    return in(level, {5, 6, 8, 10, 22});
}
bool LevelsArchitecture::is_tank_transport_level(int level) {
    return in(level, {9, 17, 20});
}
bool LevelsArchitecture::is_helicopter_level(int level) {
    return in(level, {4, 7, 14, 19, 25});
}

// The tests run in order and the low-memory one wins: 256 and 8192 give 250, 257 and 4096 keep
// `current`, 257 and 3072 give 300, 512 and 4096 give 300.
float LevelsArchitecture::far_distance_for(int graphics_mb, int system_mb, float current) {
    if (graphics_mb <= 256 || system_mb <= 2048) {
        return 250.0f;
    }
    if (graphics_mb == 257 && system_mb > 3072) {
        return current;
    }
    return 300.0f;
}

// The level number is read here because CutScene and ActualScene branch on it; a store without the
// key plays level 1.
void LevelsArchitecture::on_create() {
    selectedLevel_Prefs = engine().store().get_int(keys::Selected_level, 1);
    start_sequence(CutScene());
}

// The countdown sits on the same object as the gameplay controller, so both are reached through
// GamePlayScript. A level without bays skips the arrow, since the aiming helper indexes the list
// unchecked.
void LevelsArchitecture::on_first_frame() {
    GamePlayScript->require_component<TimeScript>().TimerVal = timerval;
    if (!ParkingObjects.empty()) {
        aim_ground_arrow_at_bay(0);
    }
}

// The driving buttons go first so that they stay hidden through the cut scene. Levels without one
// reach ActualScene with no wait.
platform::Sequence LevelsArchitecture::CutScene() {
    ButtonsDeActive();
    if (has_opening_cut_scene(selectedLevel_Prefs)) {
        co_await platform::wait_seconds(cutSceneDelay);
        cutScene->set_active(false);
        SceneStart->set_active(true);
    }
    ActualScene();
}

// Picks only the first vehicle; a later one comes from ParkVehicleInTruck. Level 5, for instance,
// opens with the ship and goes on with the trailer truck after a parking. Level 4 has no ground
// leg and goes straight to the helicopter handover. Numbers not listed get the jeep.
void LevelsArchitecture::ActualScene() {
    switch (selectedLevel_Prefs) {
        case 1:
        case 12:
            BikeActive();
            break;
        case 2:
        case 11:
        case 15:
        case 16:
        case 24:
            TruckActive();
            break;
        case 4:
            start_sequence(ParkVehicleInTruck());
            break;
        case 5:
        case 8:
            shipActive();
            break;
        case 7:
        case 9:
        case 20:
        case 21:
            TankActive();
            break;
        default:
            JeepActive();
            break;
    }
}

// vehicleNo is set before current_vehicle() is called, which would otherwise return the previously
// chosen vehicle. The level needs at least one bay: at(0) throws on an empty list.
void LevelsArchitecture::open_first_vehicle(int index) {
    GameConstants::vehicleNo = index;
    platform::SceneObject& first = current_vehicle();
    first.set_active(true);
    place_at(first, truckspawn);
    ParkingObjects.at(0)->set_active(true);
}

// Unlike the jeep, tank and bike, the truck has no intro camera phase: the rig is switched on and
// follows it at once.
void LevelsArchitecture::TruckActive() {
    open_first_vehicle(kTruck);
    VhMainCam->set_active(true);
    follow_with_rig(current_vehicle());
    apply_far_distance_rule();
    start_sequence(simplestart());
}

// Offered as a bound operation and not chosen by ActualScene. It places the carrier at the first
// spawn point, whereas TankTruckActiveMiddle uses the trailer spawn.
void LevelsArchitecture::TankTruckActive() {
    open_first_vehicle(kTankTransportTruck);
    VhMainCam->set_active(true);
    follow_with_rig(current_vehicle());
    apply_far_distance_rule();
    start_sequence(simplestart());
}

void LevelsArchitecture::JeepActive() {
    open_first_vehicle(kJeep);
    start_sequence(CameraAnim());
    start_sequence(simplestart());
}

void LevelsArchitecture::TankActive() {
    open_first_vehicle(kTank);
    start_sequence(CameraAnim());
    start_sequence(simplestart());
}

void LevelsArchitecture::BikeActive() {
    open_first_vehicle(kBike);
    start_sequence(CameraAnim());
    start_sequence(simplestart());
}

// Serves both as an opening (levels 5 and 8) and as the second leg of level 11, where the ship
// appears at the trailer spawn instead of the first one. The submarine controls double as a flag:
// while they are active, simplestart leaves the driving panel hidden, and TrailerTruck knows it
// has to swap the panels back.
void LevelsArchitecture::shipActive() {
    if (selectedLevel_Prefs != 10) {
        start_sequence(notSompleStart());
    }
    GameConstants::vehicleNo = kShip;
    platform::SceneObject& ship = current_vehicle();
    ship.set_active(true);
    shipCamera->set_active(true);
    Drvcontrol->set_active(false);
    ShipButtonsActive();
    submarineControls->set_active(true);
    place_at(ship, selectedLevel_Prefs == 11 ? trailertruckspawn : truckspawn);
    ParkingObjects.at(0)->set_active(true);
    start_sequence(simplestart());
}

// The vehicle is looked up after the wait, so the camera goes to whichever one is current by then.
// Its child at index 7 must be the intro camera; reordering the children of a jeep, tank or bike
// would switch off something else.
platform::Sequence LevelsArchitecture::CameraAnim() {
    co_await platform::wait_seconds(3);
    current_vehicle().child(kIntroCameraChild).set_active(false);
    VhMainCam->set_active(true);
    follow_with_rig(current_vehicle());
    apply_far_distance_rule();
}

// The waits of 2 s and 1 s bring the driving controls up 3 s after the start, the same delay after
// which CameraAnim hands over to the rig. They are scaled seconds, so a pause practically halts
// them.
platform::Sequence LevelsArchitecture::simplestart() {
    co_await platform::wait_seconds(2);
    controller().display_objective_dailoug();
    co_await platform::wait_seconds(1);
    // Ship levels keep the driving controls hidden.
    if (!submarineControls || !submarineControls->active_in_hierarchy()) {
        Drvcontrol->set_active(true);
        ButtonsActive();
    }
}

// Shows the objective without touching the driving controls, which ship and helicopter legs keep
// hidden.
platform::Sequence LevelsArchitecture::notSompleStart() {
    co_await platform::wait_seconds(2);
    controller().display_objective_dailoug();
}

// Reports one finished parking. With `last` set, only the completion runs, and neither Counter nor
// the vehicle is touched. Otherwise the next bay opens before the vehicle changes. When
// CutSceneAfterParking is set the message is left out here; in the bike levels activePlayerBike
// shows it after the cut scene.
void LevelsArchitecture::Parking_Done(bool last) {
    if (last) {
        start_sequence(GameComplete());
        return;
    }
    if (!CutSceneAfterParking) {
        controller().display_objective_dailoug_InGame(middleparking);
    }
    // With three bays and Counter at 1, bay 1 is shown and both arrows turn to it. With Counter at
    // 3 there is no such bay, so the arrows keep their target, but the count still rises.
    if (Counter >= 0 && static_cast<std::size_t>(Counter) < ParkingObjects.size()) {
        ParkingObjects[static_cast<std::size_t>(Counter)]->set_active(true);
        aim_heli_arrow_at_bay(Counter);
        aim_ground_arrow_at_bay(Counter);
    }
    // Must come before ParkVehicleInTruck, which may change vehicleNo: afterwards this would
    // release the new vehicle rather than the one just parked.
    platform::set_kinematic(current_vehicle(), false);
    Counter += 1;
    if (is_single_parking(selectedLevel_Prefs)) {
        engine().log().write("single parking");
        return;
    }
    start_sequence(ParkVehicleInTruck());
}

// The buttons vanish at once, while the completion dialog follows one scaled second later.
platform::Sequence LevelsArchitecture::GameComplete() {
    ButtonsDeActive();
    co_await platform::wait_seconds(1);
    controller().level_complete_dailoug();
}

// The branches are chosen by level alone, so each call repeats the level's handover. Levels that
// match none, such as 2 or 13, only lose the reset button.
platform::Sequence LevelsArchitecture::ParkVehicleInTruck() {
    if (is_trailer_truck_level(selectedLevel_Prefs)) {
        DummyTruck->set_active(false);
        TrailerTruck();
    }
    if (is_tank_transport_level(selectedLevel_Prefs)) {
        DummyTruck->set_active(false);
        TankTruckActiveMiddle();
    }
    // vehicleNo is not changed here, so ResetVehicle and the release in Parking_Done keep acting
    // on the vehicle it named before.
    if (is_helicopter_level(selectedLevel_Prefs)) {
        co_await platform::wait_seconds(0);
        jeep->set_active(false);
        DummyHeli->set_active(false);
        HelicopterData->set_active(true);
        HeliModal->transform().set_position(HelicopterSpawnPos->transform().position());
        HeliModal->transform().set_rotation(HelicopterSpawnPos->transform().rotation());
        engine().notify_teleport(*HeliModal);
        Helicontrol->set_active(true);
        Drvcontrol->set_active(false);
        VhMainCam->set_active(false);
        Helicopter->child(0).set_active(true);
        // Parking_Done has already advanced Counter when it starts this sequence. With two bays
        // and Counter at 1 it opens bay 1 and moves on to 2, so this check fails and the arrow
        // stays on bay 1.
        if (Counter >= 0 && static_cast<std::size_t>(Counter) < ParkingObjects.size()) {
            aim_heli_arrow_at_bay(Counter);
        }
        ShipButtonsActive();
        if (selectedLevel_Prefs == 4) {
            start_sequence(notSompleStart());
        }
    }
    if (selectedLevel_Prefs == 1 || selectedLevel_Prefs == 12) {
        bikeCutScene();
    }
    if (selectedLevel_Prefs == 11) {
        Truck->set_active(false);
        shipActive();
    }
    resetButton->set_active(false);
}

// The old vehicle is hidden before vehicleNo changes; in the reverse order it would stay in the
// scene and the trailer truck would be hidden instead. The rig must then be pointed at the new
// vehicle, or it would go on following the hidden one.
void LevelsArchitecture::TrailerTruck() {
    current_vehicle().set_active(false);
    GameConstants::vehicleNo = kTrailerTruck;
    platform::SceneObject& trailer = current_vehicle();
    trailer.set_active(true);
    place_at(trailer, trailertruckspawn);
    follow_with_rig(trailer);
    apply_far_distance_rule();
    // After the ship's leg its stick is still up and the driving panel hidden: without the swap
    // the trailer could not be driven from the screen.
    if (submarineControls && submarineControls->active_in_hierarchy()) {
        submarineControls->set_active(false);
        Drvcontrol->set_active(true);
        ButtonsActive();
    }
}

// Same order as TrailerTruck: hide, renumber, show, place, follow. The carrier is also released
// from its kinematic state, because Parking_Done released only the vehicle it replaces.
void LevelsArchitecture::TankTruckActiveMiddle() {
    current_vehicle().set_active(false);
    GameConstants::vehicleNo = kTankTransportTruck;
    platform::SceneObject& carrier = current_vehicle();
    carrier.set_active(true);
    place_at(carrier, trailertruckspawn);
    platform::set_kinematic(carrier, false);
    VhMainCam->set_active(true);
    follow_with_rig(carrier);
    apply_far_distance_rule();
}

// vehicleNo stays the same, so activePlayerBike can bring back the very vehicle hidden here.
void LevelsArchitecture::bikeCutScene() {
    current_vehicle().set_active(false);
    Drvcontrol->set_active(false);
    // Gone when the player ran the partner over on the way in.
    if (passengerAtStop) {
        passengerAtStop->set_active(false);
    }
    BikeCutsceneObject->set_active(true);
    start_sequence(activePlayerBike());
}

// Waits in real seconds, so the time scale of a pause does not hold it: the bike returns after 6 s
// and the dialog opens at 7 s.
platform::Sequence LevelsArchitecture::activePlayerBike() {
    co_await platform::wait_real_seconds(6);
    Drvcontrol->set_active(true);
    current_vehicle().set_active(true);
    BikeCutsceneObject->set_active(false);
    passengerInBike->set_active(true);
    co_await platform::wait_real_seconds(1);
    controller().display_objective_dailoug_InGame(middleparking);
}

void LevelsArchitecture::ResetVehicle() {
    current_vehicle().require_component<platform::VehicleController>().reset();
}

// Despite its name, runs the handover of whatever level is selected; the helicopter comes only in
// the helicopter levels.
void LevelsArchitecture::HelicopterActive() {
    start_sequence(ParkVehicleInTruck());
}

void LevelsArchitecture::ButtonsActive() {
    for (const auto& button : GpButtons) {
        button->set_active(true);
    }
}

void LevelsArchitecture::ButtonsDeActive() {
    for (const auto& button : GpButtons) {
        button->set_active(false);
    }
}

void LevelsArchitecture::ShipButtonsActive() {
    for (const auto& button : shipGP_Buttons) {
        button->set_active(true);
    }
}

// The negative test precedes the cast, which would turn -1 into a huge index, and the size test
// precedes the element access. An empty slot counts as a missing vehicle, so callers get a live
// reference or an exception naming this object and the index.
platform::SceneObject& LevelsArchitecture::current_vehicle() const {
    const int index = GameConstants::vehicleNo;
    if (index < 0 || static_cast<std::size_t>(index) >= vehicle.size() ||
        !vehicle[static_cast<std::size_t>(index)]) {
        throw std::logic_error("LevelsArchitecture on " + object().path() + ": no vehicle " +
                               std::to_string(index) + " in its vehicle list");
    }
    return *vehicle[static_cast<std::size_t>(index)];
}

Gameplay_Script_Handler& LevelsArchitecture::controller() const {
    return GamePlayScript->require_component<Gameplay_Script_Handler>();
}

// Position and rotation are both set before the engine is told of the jump, so the notice covers
// the final pose.
void LevelsArchitecture::place_at(platform::SceneObject& target,
                                  const platform::Handle<platform::SceneObject>& pose) {
    target.transform().set_position(pose->transform().position());
    target.transform().set_rotation(pose->transform().rotation());
    engine().notify_teleport(target);
}

void LevelsArchitecture::follow_with_rig(platform::SceneObject& target) {
    VhMainCam->require_component<platform::VehicleCamera>().follow(&target);
}

// The camera is the first child of the rig's first child. Its present far distance is passed in so
// that the rule can leave it alone; repeated calls settle on the same value.
void LevelsArchitecture::apply_far_distance_rule() {
    auto& camera = VhMainCam->child(0).child(0).require_component<platform::Camera>();
    const platform::Device& device = platform::Device::of(engine());
    camera.far_clip =
        far_distance_for(device.graphics_memory_mb(), device.system_memory_mb(), camera.far_clip);
}

// The caller checks that `bay` is within ParkingObjects; the index is not tested here.
void LevelsArchitecture::aim_heli_arrow_at_bay(int bay) {
    HeliArrow->require_component<platform::HelicopterLookAt>().set_target(
        ParkingObjects[static_cast<std::size_t>(bay)].get());
}

// The ground arrow is optional and a level without one is skipped, but `bay` must still be in
// range when it is set.
void LevelsArchitecture::aim_ground_arrow_at_bay(int bay) {
    if (arrow) {
        arrow->require_component<Arrowm>().target = ParkingObjects[static_cast<std::size_t>(bay)];
    }
}

namespace {

using LA = LevelsArchitecture;

// The strings are the names by which fields and operations are bound, so renaming a member here
// must keep its string or the existing bindings no longer match.
const auto registration = platform::register_component<LevelsArchitecture>("LevelsArchitecture")
                              .field("timerval", &LA::timerval)
                              .field("vehicle", &LA::vehicle)
                              .field("truckspawn", &LA::truckspawn)
                              .field("trailertruckspawn", &LA::trailertruckspawn)
                              .field("Truck", &LA::Truck)
                              .field("jeep", &LA::jeep)
                              .field("DummyTruck", &LA::DummyTruck)
                              .field("HelicopterData", &LA::HelicopterData)
                              .field("DummyHeli", &LA::DummyHeli)
                              .field("HeliModal", &LA::HeliModal)
                              .field("HelicopterSpawnPos", &LA::HelicopterSpawnPos)
                              .field("Helicopter", &LA::Helicopter)
                              .field("Helicontrol", &LA::Helicontrol)
                              .field("Drvcontrol", &LA::Drvcontrol)
                              .field("HeliArrow", &LA::HeliArrow)
                              .field("arrow", &LA::arrow)
                              .field("GamePlayScript", &LA::GamePlayScript)
                              .field("GpButtons", &LA::GpButtons)
                              .field("shipGP_Buttons", &LA::shipGP_Buttons)
                              .field("VhMainCam", &LA::VhMainCam)
                              .field("shipCamera", &LA::shipCamera)
                              .field("submarineControls", &LA::submarineControls)
                              .field("ParkingObjects", &LA::ParkingObjects)
                              .field("middleparking", &LA::middleparking)
                              .field("CutSceneAfterParking", &LA::CutSceneAfterParking)
                              .field("cutScene", &LA::cutScene)
                              .field("cutSceneDelay", &LA::cutSceneDelay)
                              .field("SceneStart", &LA::SceneStart)
                              .field("resetButton", &LA::resetButton)
                              .field("BikeCutsceneObject", &LA::BikeCutsceneObject)
                              .field("passengerAtStop", &LA::passengerAtStop)
                              .field("passengerInBike", &LA::passengerInBike)
                              .operation("Parking_Done", &LA::Parking_Done)
                              .operation("ResetVehicle", &LA::ResetVehicle)
                              .operation("TankTruckActive", &LA::TankTruckActive)
                              .operation("HelicopterActive", &LA::HelicopterActive)
                              .operation("ButtonsActive", &LA::ButtonsActive)
                              .operation("ButtonsDeActive", &LA::ButtonsDeActive)
                              .operation("ShipButtonsActive", &LA::ShipButtonsActive);

}  // namespace
