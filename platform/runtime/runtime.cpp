#include "platform/runtime/runtime.h"

#include "platform/adview/ad_presenter.h"
#include "platform/animation/animation_system.h"
#include "platform/audio/audio_system.h"
#include "platform/gui/gui_system.h"
#include "platform/packages/tween/tween_system.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_system.h"
#include "platform/ui/focus_navigator.h"

namespace platform {

void install_runtime(Engine& engine, RuntimeSettings settings) {
    install_services(engine, settings.services);
    install_render(engine);  // reads the screen from the services
    install_physics(engine);
    install_audio(engine, std::move(settings.audio));
    install_animation(engine);
    install_tweens(engine);
    install_gui(engine);
    install_ad_presenter(engine);
    // After the ad presenter, so that the focus follows the ads it put up in the same frame.
    install_focus_navigator(engine);
}

}  // namespace platform
