#include "app/desktop_start.h"

#include <memory>
#include <string>

#include "platform/desktop/desktop_presenter.h"
#include "platform/desktop/window/desktop_window.h"

namespace platform {

bool desktop_display_available() { return display_available(); }

int run_desktop(HeadlessOptions options, bool offscreen, std::ostream& out, std::ostream& err) {
    WindowSettings settings;
    settings.driver = offscreen ? VideoDriver::kOffscreen : VideoDriver::kDefault;
    std::string error;
    std::unique_ptr<DesktopWindow> window = DesktopWindow::open(settings, error);
    if (!window) {
        err << "army-transport: " << error << '\n';
        return 2;
    }
    DesktopWindow* shown = window.get();
    options.install_presentation = [shown](Engine& engine) {
        install_desktop_presenter(engine, *shown);
    };
    if (offscreen) {
        if (!options.seconds && options.script.empty()) {
            options.seconds = kDefaultHeadlessSeconds;
        }
    } else {
        options.keep_running = [shown] { return !shown->quit_requested(); };
        // Somebody is there to close them.
        options.ads_wait_for_close = true;
    }
    return run_headless(options, out, err);
}

}  // namespace platform
