#pragma once

// An engine with the device services and the render model, and a content folder of its own
// that a test fills with files.

#include <string>

#include "platform/core/engine.h"
#include "platform/render/render_system.h"
#include "platform/services/services.h"
#include "tests/support/engine_fixture.h"

namespace platform {

class RenderTest : public test_support::EngineFixture {
protected:
    RenderTest() : EngineFixture(test_support::kScratchContent) {
        ServiceSettings settings;
        settings.screen = ScreenSettings{2400, 1080, false, 60};
        install_services(engine, settings);
        install_render(engine);
    }

    // The first bytes of a PNG file, which are all that is read of it.
    void write_png(const std::string& relative, int width, int height) {
        std::string bytes = "\x89PNG\r\n\x1a\n";
        bytes += std::string("\0\0\0\x0d", 4) + "IHDR";
        for (int v : {width, height}) {
            for (int shift = 24; shift >= 0; shift -= 8) {
                bytes += static_cast<char>((v >> shift) & 0xff);
            }
        }
        bytes += std::string("\x08\x06\0\0\0", 5);
        write(relative, bytes);
    }
    RenderSystem& render() { return RenderSystem::of(engine); }
};

}  // namespace platform
