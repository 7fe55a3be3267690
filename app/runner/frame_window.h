#pragma once

// What a run shows its frames in and takes the player's events from: the desktop's window.
// A headless run has none.

namespace platform {

class FrameWindow {
public:
    virtual ~FrameWindow() = default;
    // Puts the frame just drawn on the screen; with vsync on, waits for the display's refresh.
    virtual void present() = 0;
    // Hands the events that came since the last call to the game; what they do takes effect
    // in the next frame.
    virtual void handle_events() = 0;
    // Returns whether presents now wait for the display's refresh: false when asked off, and
    // when the display has none to give (offscreen) or refuses.
    virtual bool set_vsync(bool on) = 0;
};

}  // namespace platform
