#pragma once

// One offscreen window for the whole test program (SDL has one video subsystem) and, per test,
// an engine with the runtime and a desktop presenter drawing into it at a small resolution.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/result.h"
#include "platform/desktop/desktop_presenter.h"
#include "platform/desktop/window/desktop_window.h"
#include "platform/render/camera.h"
#include "platform/runtime/runtime.h"
#include "platform/services/services.h"

namespace platform {

// Opened on the first call; the same window, or the same reason there is none, after that.
inline Result<DesktopWindow*> shared_offscreen_window() {
    static const Result<std::unique_ptr<DesktopWindow>> window = [] {
        WindowSettings settings;
        settings.driver = VideoDriver::kOffscreen;
        settings.width = 160;
        settings.height = 120;
        settings.vsync = false;
        return DesktopWindow::open(settings);
    }();
    if (!window) {
        return make_error(window.error());
    }
    return window.value().get();
}

class DesktopTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 120;

    void SetUp() override {
        const Result<DesktopWindow*> window = shared_offscreen_window();
        if (!window) {
            GTEST_SKIP() << "no offscreen OpenGL 3.3 context: " << window.error();
        }
        window_ = window.value();
        engine_ = std::make_unique<Engine>(EngineConfig{1, std::filesystem::temp_directory_path()});
        install_runtime(*engine_);
        presenter_ = &install_desktop_presenter(*engine_, *window_);
        Screen::of(*engine_).set_resolution(kWidth, kHeight, false);
    }

    void TearDown() override { engine_.reset(); }

    Engine& engine() { return *engine_; }
    DesktopPresenter& presenter() { return *presenter_; }

    // A camera at the origin looking down +z, clearing to `background`.
    Camera& camera(Color background = {0, 0, 1, 1}) {
        SceneObject& object = engine().create_object("Camera");
        Camera& cam = object.add_component<Camera>();
        cam.clear_flags = ClearFlags::kSolidColor;
        cam.background_color = background;
        return cam;
    }

    void frame() { engine().run_frame(1.0f / 60.0f); }

    Color pixel(int x, int y) { return presenter().pixel(x, y); }

private:
    DesktopWindow* window_ = nullptr;
    std::unique_ptr<Engine> engine_;
    DesktopPresenter* presenter_ = nullptr;
};

inline bool reddish(Color c) {
    return c.r > 0.4f && c.g < 0.15f && c.b < 0.15f;
}
inline bool near_color(Color a, Color b, float tolerance = 0.02f) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

inline std::ostream& operator<<(std::ostream& out, const Color& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

}  // namespace platform
