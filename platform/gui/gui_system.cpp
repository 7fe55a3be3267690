/*
 * Brackets one GUI pass per frame and gives access to the engine's single GuiSystem.
 */
#include "platform/gui/gui_system.h"

#include <stdexcept>

#include "platform/core/engine.h"

namespace platform {

GuiSystem& GuiSystem::of(Engine& engine) {
    if (GuiSystem* g = engine.system<GuiSystem>()) {
        return *g;
    }
    throw std::logic_error("this engine has no GUI pass: install_gui(engine) was not called");
}

void GuiSystem::render(Engine&) {
    gui_.begin_pass();
}

void GuiSystem::gui(Engine&) {
    for (const std::string& problem : gui_.end_pass()) {
        engine_.log().write(problem);
    }
}

GuiSystem& install_gui(Engine& engine) {
    // Checked before anything is constructed, so a refused second call leaves the engine and its
    // running pass as they were.
    if (engine.system<GuiSystem>() != nullptr) {
        throw std::logic_error("install_gui: this engine already has a GUI pass");
    }
    return engine.add_system(std::make_unique<GuiSystem>(engine));
}

}  // namespace platform
