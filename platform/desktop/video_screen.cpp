/*
 * Compares the engine's current playback with its own on every draw(), and a different pointer
 * makes it tear down the old video and open the new one. Each draw() then moves the source to the
 * playback's time, uploads a changed picture into one reused texture, passes the sound on and
 * paints a quad. Errors and the end are checked last, after painting. Whenever source_ is set,
 * playback_ is too, so draw() uses it unchecked after its early return.
 */
#include "platform/desktop/video_screen.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/desktop/audio/openal_audio_backend.h"
#include "platform/desktop/render/gl_program.h"
#include "platform/services/video_player.h"

namespace platform {

namespace {

// A quad over the rectangle u_rect (x, y, width, height in clip space), the picture's rows
// from the top.
const char* const kVertex = R"(#version 330 core
uniform vec4 u_rect;
out vec2 v_uv;
void main() {
    vec2 corner = vec2(gl_VertexID & 1, gl_VertexID >> 1);
    v_uv = vec2(corner.x, 1.0 - corner.y);
    gl_Position = vec4(u_rect.xy + corner * u_rect.zw, 0.0, 1.0);
}
)";

const char* const kFragment = R"(#version 330 core
uniform sampler2D u_picture;
in vec2 v_uv;
out vec4 o_color;
void main() { o_color = vec4(texture(u_picture, v_uv).rgb, 1.0); }
)";

}  // namespace

VideoScreen::VideoScreen() {
    program_ = link_gl_program(kVertex, kFragment, "the video shader");
    glGenVertexArrays(1, &vao_);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // The texture has only level 0, and the default minifying filter expects mipmaps, without
    // which the texture would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Closes a sound stream that is still open, so the audio backend, held here as a bare pointer,
// must still exist.
VideoScreen::~VideoScreen() {
    stop();
    glDeleteTextures(1, &texture_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
}

// Also runs when nothing is playing. The shown and skipped counts stay, so they can be read after
// the playback.
void VideoScreen::stop() {
    if (sound_backend_ != nullptr && sound_ != 0) {
        sound_backend_->close_sample_stream(sound_);
    }
    sound_ = 0;
    sound_backend_ = nullptr;
    source_.reset();
    playback_.reset();
}

void VideoScreen::start(Engine& engine, const std::shared_ptr<VideoPlayback>& playback) {
    playback_ = playback;
    shown_ = 0;
    skipped_ = 0;
    Result<VideoDecoder> decoder = VideoDecoder::open(playback->file());
    if (!decoder) {
        engine.log().write("video " + playback->file().filename().string() +
                           " cannot play: " + decoder.error());
        playback->fail();
        // `playback` refers to draw()'s local copy, so it outlives this reset.
        playback_.reset();
        return;
    }
    source_.emplace(std::move(decoder).value());
    if (source_->info().has_audio) {
        if (AudioSystem* audio = engine.system<AudioSystem>()) {
            // Without an OpenAL backend sound_ stays 0 and the pictures play without sound.
            sound_backend_ = dynamic_cast<OpenAlAudioBackend*>(&audio->backend());
            if (sound_backend_ != nullptr) {
                sound_ = sound_backend_->open_sample_stream(VideoDecoder::kAudioRate);
            }
        }
    }
}

void VideoScreen::draw(Engine& engine, int width, int height) {
    const std::shared_ptr<VideoPlayback> now = VideoPlayer::of(engine).now_playing();
    if (now != playback_) {
        stop();
        if (now) {
            start(engine, now);
        }
    }
    if (!source_) {
        return;
    }
    if (source_->advance(playback_->elapsed())) {
        const VideoFrame& frame = source_->frame();
        glBindTexture(GL_TEXTURE_2D, texture_);
        // Rows are packed. Under an alignment of 8 left by other drawing, a 3-pixel row of 12
        // bytes would be read as 16.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Storage is allocated again only when the picture size changes, otherwise it is
        // overwritten in place.
        if (frame.width != texture_width_ || frame.height != texture_height_) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, frame.width, frame.height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, frame.rgba.data());
            texture_width_ = frame.width;
            texture_height_ = frame.height;
        } else {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, frame.width, frame.height, GL_RGBA,
                            GL_UNSIGNED_BYTE, frame.rgba.data());
        }
        ++shown_;
    }
    // Copied before stop() can destroy the source, so the count outlives it.
    skipped_ = source_->skipped();
    if (sound_ != 0) {
        const std::vector<float> samples = source_->take_audio();
        sound_backend_->queue_samples(sound_, samples);
    }

    const Color background = playback_->options().background;
    // Other drawing may have left these on; a scissor box, for one, would also limit the clear.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glViewport(0, 0, width, height);
    glClearColor(background.r, background.g, background.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (texture_width_ > 0 && width > 0 && height > 0) {
        // Fitted whole, centred: bars of the background on the two sides that are too long.
        const float scale =
            std::min(static_cast<float>(width) / static_cast<float>(texture_width_),
                     static_cast<float>(height) / static_cast<float>(texture_height_));
        // A 1920 x 1080 picture in a 1280 x 1024 frame has scale 0.667, so w is 2 (the full width)
        // and h about 1.41, leaving bars above and below.
        const float w =
            2.0f * scale * static_cast<float>(texture_width_) / static_cast<float>(width);
        const float h =
            2.0f * scale * static_cast<float>(texture_height_) / static_cast<float>(height);
        glUseProgram(program_);
        glUniform4f(glGetUniformLocation(program_, "u_rect"), -w / 2.0f, -h / 2.0f, w, h);
        glUniform1i(glGetUniformLocation(program_, "u_picture"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture_);
        // The corners come from gl_VertexID alone, but a core profile still needs a vertex array
        // bound to draw.
        glBindVertexArray(vao_);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glBindVertexArray(0);
    }

    // Tested before ended(), since a decoding error also ends the stream and must count as a
    // failure.
    if (!source_->error().empty()) {
        engine.log().write("video " + playback_->file().filename().string() +
                           " stopped: " + source_->error());
        playback_->fail();
        stop();
    } else if (source_->ended()) {
        playback_->finish();
        stop();
    }
}

}  // namespace platform
