/*
 * Opens an SDL window with an OpenGL 3.3 core context, passes its events to the registered sinks
 * and presents its frames. open() builds the object in stages, SDL video first, then the window,
 * then the context, and the destructor takes down whichever of these exist in reverse. After that
 * a frame loop calls poll_events() and swap(), while the size, full-screen and vsync calls act on
 * the same SDL window. display_available() stands apart: it starts SDL video only to see which
 * driver comes up, then stops it.
 */
#include "platform/desktop/window/desktop_window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>

namespace platform {

namespace {

std::string sdl_error(const char* what) {
    // SDL keeps only its latest error text, so call this right after the failing call.
    return std::string(what) + ": " + SDL_GetError();
}

}  // namespace

bool display_available() {
    const char* forced = std::getenv("SDL_VIDEODRIVER");
    if (forced && std::string(forced) == "offscreen") {
        return false;
    }
    // With neither an X nor a Wayland display named, asking SDL would only make its drivers
    // print their own complaints before it fails.
    const char* x_display = std::getenv("DISPLAY");
    const char* wayland_display = std::getenv("WAYLAND_DISPLAY");
    if ((x_display == nullptr || *x_display == '\0') &&
        (wayland_display == nullptr || *wayland_display == '\0')) {
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool real =
        driver && std::string(driver) != "offscreen" && std::string(driver) != "dummy";
    // SDL counts subsystem starts, so this undoes only the start above; video already running
    // elsewhere stays up.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return real;
}

Result<std::unique_ptr<DesktopWindow>> DesktopWindow::open(const WindowSettings& settings) {
    if (settings.width < 1 || settings.height < 1) {
        return make_error("the window size must be at least 1 x 1, not " +
                          std::to_string(settings.width) + " x " + std::to_string(settings.height));
    }
    if (settings.driver == VideoDriver::kOffscreen) {
        // SDL picks its driver while video starts, so the hint has to come before
        // SDL_InitSubSystem.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return make_error(sdl_error("cannot start SDL video"));
    }
    // Made as soon as SDL video is up: from here each error return destroys it, and the destructor
    // balances the SDL_InitSubSystem above.
    std::unique_ptr<DesktopWindow> window(new DesktopWindow(settings));
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (settings.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (settings.driver == VideoDriver::kOffscreen) {
        flags |= SDL_WINDOW_HIDDEN;
    } else {
        flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    }
    window->window_ =
        SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         settings.width, settings.height, flags);
    if (!window->window_) {
        return make_error(sdl_error("cannot open the window"));
    }
    window->context_ = SDL_GL_CreateContext(window->window_);
    if (!window->context_) {
        return make_error(sdl_error("cannot make an OpenGL 3.3 core context"));
    }
    SDL_GL_MakeCurrent(window->window_, window->context_);
    // epoxy asks the current context, hence SDL_GL_MakeCurrent first. The version is major * 10 +
    // minor: 31 fails and is reported as 3.1.
    if (epoxy_gl_version() < 33) {
        return make_error("OpenGL 3.3 is needed, the driver gives " +
                          std::to_string(epoxy_gl_version() / 10) + "." +
                          std::to_string(epoxy_gl_version() % 10));
    }
    window->set_vsync(settings.vsync);
    if (settings.full_screen) {
        window->set_full_screen(true);
    }
    return window;
}

DesktopWindow::~DesktopWindow() {
    // Context, then window, then subsystem, since each depends on the next. Either pointer is null
    // when open() failed early.
    if (context_) {
        SDL_GL_DeleteContext(context_);
    }
    if (window_) {
        SDL_DestroyWindow(window_);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int DesktopWindow::width() const {
    int w = 0;
    int h = 0;
    // Pixels rather than window units: on a high-DPI display at scale 2, a window 1280 units wide
    // can give 2560.
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int DesktopWindow::height() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

void DesktopWindow::remove_event_sink(EventSink& sink) {
    // Removes every registration of the sink; one that was never added changes nothing.
    sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), &sink), sinks_.end());
}

// The loops iterate over sinks_ directly, so a sink must not add or remove sinks from its
// callbacks.
bool DesktopWindow::poll_events() {
    for (EventSink* sink : sinks_) {
        sink->events_begin();
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        for (EventSink* sink : sinks_) {
            if (sink->handle_event(event)) {
                // Leaves only the sink loop, so SDL_QUIT is still noted below when a sink took it.
                // quit_ is never cleared, so later calls return false too.
                break;
            }
        }
        if (event.type == SDL_QUIT) {
            quit_ = true;
        }
    }
    for (EventSink* sink : sinks_) {
        sink->events_end();
    }
    return !quit_;
}

void DesktopWindow::set_full_screen(bool on) {
    if (on == full_screen_) {
        return;
    }
    // full_screen_ changes only when SDL succeeds, so after a failure the same request can be
    // tried again.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
        full_screen_ = on;
    }
}

void DesktopWindow::set_size(int width, int height) {
    if (!full_screen_ && width > 0 && height > 0) {
        SDL_SetWindowSize(window_, width, height);
    }
}

bool DesktopWindow::set_vsync(bool on) {
    // Adaptive vsync first; plain vsync where the driver has none.
    if (on && SDL_GL_SetSwapInterval(-1) == 0) {
        // An interval of -1 is adaptive: a frame that misses the refresh is swapped at once
        // instead of waiting for the next.
        return !offscreen();
    }
    return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0 && on && !offscreen();
}

void DesktopWindow::swap() {
    SDL_GL_SwapWindow(window_);
}

std::vector<int> DesktopWindow::refresh_rates() const {
    std::vector<int> rates;
    if (offscreen()) {
        return rates;
    }
    const int display = SDL_GetWindowDisplayIndex(window_);
    const int modes = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < modes; ++i) {
        SDL_DisplayMode mode;
        // Modes that differ only in size or pixel format repeat a rate, and 0 means unknown: 60,
        // 60, 0, 144 gives {60, 144}.
        if (SDL_GetDisplayMode(display, i, &mode) == 0 && mode.refresh_rate > 0 &&
            std::find(rates.begin(), rates.end(), mode.refresh_rate) == rates.end()) {
            rates.push_back(mode.refresh_rate);
        }
    }
    std::sort(rates.begin(), rates.end());
    return rates;
}

}  // namespace platform
