#pragma once

// The game's window and its OpenGL 3.3 core context, through SDL2. With the "offscreen" video
// driver there is no display at all: the context draws into an EGL pbuffer of the window's
// size, which is what tests, benchmarks and screenshots use. Main thread only.
//
// Events: poll_events() hands every SDL event to the sinks added, in the order they were
// added, until one takes it; quit is noted here after the sinks have seen it. Input handling
// and the presenter (resizes, F11) plug in as sinks.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/result.h"

union SDL_Event;
struct SDL_Window;

namespace platform {

class EventSink {
public:
    virtual ~EventSink() = default;
    // Returns true when the event was taken: the sinks after this one do not see it.
    virtual bool handle_event(const SDL_Event& event) = 0;
    // Before the first and after the last event of one poll_events(), even when none came.
    virtual void events_begin() {}
    virtual void events_end() {}
};

enum class VideoDriver { kDefault, kOffscreen };

struct WindowSettings {
    std::string title = "Army Transport";
    int width = 1280;
    int height = 720;
    bool full_screen = false;
    bool resizable = true;
    bool vsync = true;
    VideoDriver driver = VideoDriver::kDefault;
};

class DesktopWindow {
public:
    // The window (never null), or why SDL, the window or the context cannot be had.
    static Result<std::unique_ptr<DesktopWindow>> open(const WindowSettings& settings);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    SDL_Window* sdl_window() const { return window_; }
    void* gl_context() const { return context_; }
    bool offscreen() const { return settings_.driver == VideoDriver::kOffscreen; }

    // The drawable's size in pixels.
    int width() const;
    int height() const;

    void add_event_sink(EventSink& sink) { sinks_.push_back(&sink); }
    void remove_event_sink(EventSink& sink);
    // Handles every pending event; returns false once the window was asked to close.
    bool poll_events();
    bool quit_requested() const { return quit_; }

    bool full_screen() const { return full_screen_; }
    void set_full_screen(bool on);
    // Resizes the window (not in full screen); the offscreen drawable follows.
    void set_size(int width, int height);
    // Returns whether presents now wait for the display's refresh: never offscreen, where
    // there is no display.
    bool set_vsync(bool on);

    void swap();

    // Refresh rates, in Hz, of the display modes of the window's display; empty offscreen.
    std::vector<int> refresh_rates() const;

private:
    explicit DesktopWindow(const WindowSettings& settings) : settings_(settings) {}

    WindowSettings settings_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool quit_ = false;
    bool full_screen_ = false;
    std::vector<EventSink*> sinks_;
};

// Whether a display can be reached: a video driver other than "offscreen" starts.
bool display_available();

}  // namespace platform
