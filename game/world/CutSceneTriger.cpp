/*
 * Runs the end of the flight as one timed sequence once an object tagged "Player" enters the zone.
 * The steps are spread over two waits: controls off, helicopter swapped for the cut-scene, level
 * completed through the gameplay controller.
 */
#include "game/world/CutSceneTriger.h"

#include "game/levelflow/Gameplay_Script_Handler.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"

namespace {

const auto registration = platform::register_component<CutSceneTriger>("CutSceneTriger")
                              .field("HeliControl", &CutSceneTriger::HeliControl)
                              .field("CutScene", &CutSceneTriger::CutScene)
                              .field("Heli", &CutSceneTriger::Heli)
                              .field("GamePlayHandler", &CutSceneTriger::GamePlayHandler);

}  // namespace

void CutSceneTriger::on_trigger_enter(platform::SceneObject& other) {
    if (other.compare_tag("Player")) {
        start_sequence(CutSceneHandler());
    }
}

platform::Sequence CutSceneTriger::CutSceneHandler() {
    // The panel goes before the first wait, so it is already gone during the half second in which
    // the helicopter is still shown.
    HeliControl->set_active(false);
    co_await platform::wait_seconds(0.5);
    CutScene->set_active(true);
    Heli->set_active(false);
    co_await platform::wait_seconds(5.0);
    // The controller is looked up only now, so if it is missing the cut-scene has already played
    // and the level is not completed.
    auto* controller = GamePlayHandler->get_component<Gameplay_Script_Handler>();
    if (controller == nullptr) {
        engine().log().write("CutSceneTriger on " + object().path() + ": GamePlayHandler " +
                             GamePlayHandler->path() + " carries no Gameplay_Script_Handler");
        co_return;
    }
    controller->level_complete_dailoug();
}
