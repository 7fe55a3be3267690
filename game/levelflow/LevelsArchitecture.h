#pragma once

// The level architecture on each level root: runs the level's opening (cut-scene, first vehicle,
// camera hand-over, objective dialog, controls), opens the bays one after the other as they are
// filled, changes the vehicle half-way where the level does, and completes the level at its last
// bay. Main thread only.
//
// `vehicle` is indexed by kind; GameConstants::vehicleNo holds the index in use, which the
// parking bays and the reset button act on.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_object.h"
#include "platform/core/sequence.h"

class Gameplay_Script_Handler;

class LevelsArchitecture : public platform::Component {
public:
    static constexpr int kTruck = 0;
    static constexpr int kJeep = 1;
    static constexpr int kTrailerTruck = 2;
    static constexpr int kTank = 3;
    static constexpr int kTankTransportTruck = 4;
    static constexpr int kShip = 5;
    static constexpr int kBike = 6;

    // The level's countdown start, in whole seconds; handed to the countdown before the first
    // frame.
    float timerval = 0.0f;
    std::vector<platform::Handle<platform::SceneObject>> vehicle;
    // Start pose of the first vehicle.
    platform::Handle<platform::SceneObject> truckspawn;
    // Pose of the vehicle that takes over half-way, and of the ship in level 11.
    platform::Handle<platform::SceneObject> trailertruckspawn;
    // Hidden when level 11 switches to the ship.
    platform::Handle<platform::SceneObject> Truck;
    // Hidden when the helicopter takes over.
    platform::Handle<platform::SceneObject> jeep;
    platform::Handle<platform::SceneObject> DummyTruck;
    platform::Handle<platform::SceneObject> HelicopterData;
    platform::Handle<platform::SceneObject> DummyHeli;
    platform::Handle<platform::SceneObject> HeliModal;
    platform::Handle<platform::SceneObject> HelicopterSpawnPos;
    // Its first child is activated when the helicopter takes over.
    platform::Handle<platform::SceneObject> Helicopter;
    platform::Handle<platform::SceneObject> Helicontrol;
    platform::Handle<platform::SceneObject> Drvcontrol;
    // Carries a HelicopterLookAt aimed at the next bay.
    platform::Handle<platform::SceneObject> HeliArrow;
    // The ground arrow: its Arrowm is aimed at the bay that is open, bay 0 first.
    platform::Handle<platform::SceneObject> arrow;
    // Carries the gameplay controller and the countdown.
    platform::Handle<platform::SceneObject> GamePlayScript;
    std::vector<platform::Handle<platform::SceneObject>> GpButtons;
    std::vector<platform::Handle<platform::SceneObject>> shipGP_Buttons;
    // The vehicle camera rig; its camera is the first child of the rig's first child.
    platform::Handle<platform::SceneObject> VhMainCam;
    platform::Handle<platform::SceneObject> shipCamera;
    platform::Handle<platform::SceneObject> submarineControls;
    // The bays in the order they are reached; element 0 opens with the first vehicle.
    std::vector<platform::Handle<platform::SceneObject>> ParkingObjects;
    std::string middleparking;
    bool CutSceneAfterParking = false;
    platform::Handle<platform::SceneObject> cutScene;
    // Scaled seconds the opening cut-scene plays.
    float cutSceneDelay = 0.0f;
    platform::Handle<platform::SceneObject> SceneStart;
    platform::Handle<platform::SceneObject> resetButton;
    platform::Handle<platform::SceneObject> BikeCutsceneObject;
    platform::Handle<platform::SceneObject> passengerAtStop;
    platform::Handle<platform::SceneObject> passengerInBike;

    int selectedLevel_Prefs = 1;
    // The next bay to open; bay 0 opens with the first vehicle.
    int Counter = 1;

    void on_create() override;
    void on_first_frame() override;

    // Reported by a bay whose bar has filled; `last` completes the level.
    void Parking_Done(bool last);
    void ResetVehicle();
    void TankTruckActive();
    void HelicopterActive();
    void ButtonsActive();
    void ButtonsDeActive();
    void ShipButtonsActive();

    void ActualScene();
    void TruckActive();
    void JeepActive();
    void TankActive();
    void BikeActive();
    void shipActive();
    void TrailerTruck();
    void TankTruckActiveMiddle();
    void bikeCutScene();

    platform::Sequence CutScene();
    platform::Sequence simplestart();
    platform::Sequence notSompleStart();
    platform::Sequence CameraAnim();
    platform::Sequence GameComplete();
    platform::Sequence ParkVehicleInTruck();
    // Real time: the pick-up goes on while the game is paused.
    platform::Sequence activePlayerBike();

    // The drawing distance of the rig's camera for a device's graphics and system memory in
    // megabytes; `current` (the scene's value) where the rule keeps it.
    static float far_distance_for(int graphics_mb, int system_mb, float current);

    static bool has_opening_cut_scene(int level);
    static bool is_single_parking(int level);
    static bool is_trailer_truck_level(int level);
    static bool is_tank_transport_level(int level);
    static bool is_helicopter_level(int level);

private:
    void open_first_vehicle(int index);
    void follow_with_rig(platform::SceneObject& target);
    void apply_far_distance_rule();
    void aim_heli_arrow_at_bay(int bay);
    void aim_ground_arrow_at_bay(int bay);
    void place_at(platform::SceneObject& target,
                  const platform::Handle<platform::SceneObject>& pose);
    platform::SceneObject& current_vehicle() const;
    Gameplay_Script_Handler& controller() const;
};
