#pragma once

// Draws an engine's frames for a desktop window. Added as the last engine system, so its gui
// hook (step 10) runs after the GUI pass has ended: it draws the render passes, the UI and a
// playing full-screen video over them into a picture at the Screen service's resolution and
// scales that into the window's back buffer. Presenting it, pacing and pumping the window's
// events are the run loop's (app/runner/frame_loop.h). As one of the window's event sinks it
// keeps the Screen and the window agreeing: the Screen follows the window's size until the game
// asks for a resolution of its own; F11 switches full screen and the Screen says so; what the
// game asks of the Screen's full-screen flag is applied to the window before each picture.
//
//     Result<std::unique_ptr<DesktopWindow>> window = DesktopWindow::open(settings);
//     install_desktop_presenter(engine, *window.value());

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/desktop/window/desktop_window.h"
#include "platform/render/frame_capture.h"

namespace platform {

class Engine;
class GlRenderer;
class TextureCache;
class UiDrawer;
class VideoScreen;

struct FrameStats {
    std::int64_t frames = 0;
    std::size_t draw_calls = 0;
};

class DesktopPresenter;
DesktopPresenter& install_desktop_presenter(Engine& engine, DesktopWindow& window);

class DesktopPresenter : public FrameCapture, public EventSink {
public:
    DesktopPresenter(Engine& engine, DesktopWindow& window);
    ~DesktopPresenter() override;

    // Throws std::logic_error when the engine has none.
    static DesktopPresenter& of(Engine& engine);

    void gui(Engine& engine) override;
    Status save_screenshot(const std::filesystem::path& file) override;
    bool handle_event(const SDL_Event& event) override;

    // The last frame, RGBA8, bottom row first, at the screen's resolution.
    const std::vector<std::uint8_t>& read_pixels();
    int frame_width() const { return frame_width_; }
    int frame_height() const { return frame_height_; }
    // A pixel of the last frame, x and y from the bottom-left corner.
    Color pixel(int x, int y);

    const FrameStats& stats() const { return stats_; }
    DesktopWindow& window() { return window_; }
    // As a player leaves full screen (F11) and drags the window's edge; the Screen follows the
    // new size when the window's events are next handled.
    void resize_window(int width, int height);

private:
    friend DesktopPresenter& install_desktop_presenter(Engine& engine, DesktopWindow& window);
    // As F11 does: the window switched, and the Screen told what the window took.
    void switch_full_screen(bool on);
    void resize_frame(int width, int height);

    Engine& engine_;
    DesktopWindow& window_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<UiDrawer> ui_;
    std::unique_ptr<VideoScreen> video_;
    unsigned framebuffer_ = 0;
    unsigned colour_ = 0;
    unsigned depth_ = 0;
    int frame_width_ = 0;
    int frame_height_ = 0;
    // The screen size last set from the window: a different one was asked for by the game.
    int followed_width_ = 0;
    int followed_height_ = 0;
    std::vector<std::uint8_t> pixels_;
    bool pixels_valid_ = false;
    std::size_t problems_logged_ = 0;
    FrameStats stats_;
};

// Makes the presenter, sizes the Screen to the window, gives the GUI and the UI their text
// measure, reads the system's memory size into the Device, and adds it last. Throws
// std::runtime_error when the font or the shaders cannot be had.
DesktopPresenter& install_desktop_presenter(Engine& engine, DesktopWindow& window);

}  // namespace platform
