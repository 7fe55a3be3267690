#include "platform/desktop/desktop_presenter.h"

#include <SDL.h>
#include <epoxy/gl.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <stdexcept>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/desktop/gui/ui_drawer.h"
#include "platform/desktop/render/gl_renderer.h"
#include "platform/desktop/video_screen.h"
#include "platform/gui/gui_system.h"
#include "platform/services/services.h"

namespace platform {

DesktopPresenter::DesktopPresenter(Engine& engine, DesktopWindow& window)
    : engine_(engine), window_(window) {
    textures_ = std::make_unique<TextureCache>(engine.content_dir());
    renderer_ = std::make_unique<GlRenderer>(*textures_);
    ui_ = std::make_unique<UiDrawer>(*textures_, default_font_file());
    video_ = std::make_unique<VideoScreen>();
    window_.add_event_sink(*this);
}

DesktopPresenter::~DesktopPresenter() {
    // The window must stop sending events before the parts go. The cache is released after its
    // users, and the last three calls ignore names that are still 0 when no frame was ever drawn.
    window_.remove_event_sink(*this);
    video_.reset();
    ui_.reset();
    renderer_.reset();
    textures_.reset();
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &colour_);
    glDeleteRenderbuffers(1, &depth_);
}

DesktopPresenter& DesktopPresenter::of(Engine& engine) {
    if (DesktopPresenter* p = engine.system<DesktopPresenter>()) {
        return *p;
    }
    throw std::logic_error("this engine has no desktop presenter");
}

bool DesktopPresenter::handle_event(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN && event.key.repeat == 0 && event.key.keysym.sym == SDLK_F11) {
        switch_full_screen(!window_.full_screen());
        return true;
    }
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        Screen& screen = Screen::of(engine_);
        // Only while the screen still follows the window: a resolution the game asked for stays.
        if (screen.width() == followed_width_ && screen.height() == followed_height_) {
            followed_width_ = window_.width();
            followed_height_ = window_.height();
            screen.set_resolution(followed_width_, followed_height_, window_.full_screen());
        }
    }
    return false;
}

void DesktopPresenter::switch_full_screen(bool on) {
    window_.set_full_screen(on);
    Screen::of(engine_).set_full_screen(window_.full_screen());
}

void DesktopPresenter::resize_window(int width, int height) {
    switch_full_screen(false);
    window_.set_size(width, height);
}

void DesktopPresenter::resize_frame(int width, int height) {
    // The names are made once, on the first frame; a later change of size only gives the same
    // texture and depth buffer new storage.
    if (width == frame_width_ && height == frame_height_ && framebuffer_ != 0) {
        return;
    }
    if (framebuffer_ == 0) {
        glGenFramebuffers(1, &framebuffer_);
        glGenTextures(1, &colour_);
        glGenRenderbuffers(1, &depth_);
    }
    glBindTexture(GL_TEXTURE_2D, colour_);
    // Given as BGRA, so that the driver may keep the frame in the window's own byte order: the
    // copy to the window is then a plain copy, where a converting one is a shader pass over
    // every pixel on a software rasteriser.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, which this texture has none of.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    frame_width_ = width;
    frame_height_ = height;
}

void DesktopPresenter::gui(Engine& engine) {
    Screen& screen = Screen::of(engine);
    if (window_.full_screen() != screen.full_screen()) {
        window_.set_full_screen(screen.full_screen());
        // A switch the window refused is not claimed.
        screen.set_full_screen(window_.full_screen());
    }
    resize_frame(screen.width(), screen.height());
    // What no camera covers is black, as on a screen with nothing drawn.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, frame_width_, frame_height_);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    renderer_->draw(engine, framebuffer_, frame_width_, frame_height_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, frame_width_, frame_height_);
    ui_->draw(engine, frame_width_, frame_height_);
    video_->draw(engine, frame_width_, frame_height_);

    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // A frame the window's size is copied as it is; a filtered copy is dear in software.
    const bool same_size = frame_width_ == window_.width() && frame_height_ == window_.height();
    glBlitFramebuffer(0, 0, frame_width_, frame_height_, 0, 0, window_.width(), window_.height(),
                      GL_COLOR_BUFFER_BIT, same_size ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    pixels_valid_ = false;
    ++stats_.frames;
    stats_.draw_calls = renderer_->draw_calls();

    const auto& problems = textures_->problems();
    for (; problems_logged_ < problems.size(); ++problems_logged_) {
        engine.log().write(problems[problems_logged_]);
    }
}

const std::vector<std::uint8_t>& DesktopPresenter::read_pixels() {
    // Reading back makes the CPU wait for the GPU, so it happens only on demand. Before the first
    // frame the size is 0 x 0 and the result is empty.
    if (!pixels_valid_) {
        pixels_.resize(static_cast<std::size_t>(frame_width_) *
                       static_cast<std::size_t>(frame_height_) * 4);
        if (framebuffer_ != 0) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, frame_width_, frame_height_, GL_RGBA, GL_UNSIGNED_BYTE,
                         pixels_.data());
            glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        }
        pixels_valid_ = true;
    }
    return pixels_;
}

Color DesktopPresenter::pixel(int x, int y) {
    const auto& p = read_pixels();
    if (x < 0 || y < 0 || x >= frame_width_ || y >= frame_height_) {
        throw std::out_of_range("pixel " + std::to_string(x) + ", " + std::to_string(y) +
                                " is outside the frame of " + std::to_string(frame_width_) + " x " +
                                std::to_string(frame_height_));
    }
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(frame_width_) +
                           static_cast<std::size_t>(x)) *
                          4;
    const auto channel = [&p](std::size_t at) { return static_cast<float>(p[at]) / 255.0f; };
    return {channel(i), channel(i + 1), channel(i + 2), channel(i + 3)};
}

Status DesktopPresenter::save_screenshot(const std::filesystem::path& file) {
    if (frame_width_ == 0) {
        return make_error("cannot write the screenshot " + file.string() +
                          ": no frame has been drawn yet");
    }
    const auto& p = read_pixels();
    const auto width = static_cast<std::size_t>(frame_width_);
    const auto height = static_cast<std::size_t>(frame_height_);
    std::vector<std::uint8_t> rgb(width * height * 3);
    // Top row first in the file; the frame's alpha is left out, a screenshot is opaque.
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            const std::size_t from = ((height - 1 - y) * width + x) * 4;
            const std::size_t to = (y * width + x) * 3;
            rgb[to] = p[from];
            rgb[to + 1] = p[from + 1];
            rgb[to + 2] = p[from + 2];
        }
    }
    std::error_code ec;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    if (!stbi_write_png(file.string().c_str(), frame_width_, frame_height_, 3, rgb.data(),
                        frame_width_ * 3)) {
        return make_error("cannot write the screenshot " + file.string());
    }
    return {};
}

DesktopPresenter& install_desktop_presenter(Engine& engine, DesktopWindow& window) {
    auto presenter = std::make_unique<DesktopPresenter>(engine, window);
    Screen& screen = Screen::of(engine);
    screen.set_resolution(window.width(), window.height(), window.full_screen());
    // Recorded from the Screen after it was sized, so that handle_event() finds them equal and
    // follows the window from the start.
    presenter->followed_width_ = screen.width();
    presenter->followed_height_ = screen.height();
    if (const int ram = SDL_GetSystemRAM(); ram > 0) {
        Device::of(engine).set_system_memory_mb(ram);
    }
    // The drawer is held by pointer and keeps its address when the presenter moves into the
    // engine, so the measure below may capture it. It must not be called once the presenter is
    // gone.
    const UiDrawer* ui = presenter->ui_.get();
    if (GuiSystem* gui = engine.system<GuiSystem>()) {
        gui->gui().set_text_measure([ui](std::string_view text, int font_size) {
            const auto size = static_cast<float>(font_size);
            return Vec2{ui->text_width(text, size), ui->text_height(size)};
        });
    }
    return engine.add_system(std::move(presenter));
}

}  // namespace platform
