#pragma once

// Runs the immediate-mode GUI pass of one engine. The pass begins in this system's render hook
// (step 9 of a frame: the previous frame's record is cleared and queued input taken) and ends
// in its gui hook (step 10), after the components' GUI hooks and the gui hooks of systems added
// before it. Problems of a pass are logged once per pass. Installed once by whoever builds the
// engine: install_gui(engine).

#include <memory>

#include "platform/core/engine_system.h"
#include "platform/gui/gui.h"

namespace platform {

class Engine;

class GuiSystem : public EngineSystem {
public:
    explicit GuiSystem(Engine& engine) : engine_(engine) {}

    // Throws std::logic_error naming install_gui when the engine has none.
    static GuiSystem& of(Engine& engine);

    Gui& gui() { return gui_; }

    void render(Engine& engine) override;
    void gui(Engine& engine) override;

private:
    Engine& engine_;
    Gui gui_;
};

// Throws std::logic_error when the engine already has one.
GuiSystem& install_gui(Engine& engine);

}  // namespace platform
