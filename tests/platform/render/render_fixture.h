/*
 * Gives a render test its own engine, with a 2400 x 1080 screen, services and render model
 * installed, on top of an empty content folder in the system's temporary directory. The folder is
 * made first because the engine is configured with its path, and it is deleted when the test ends.
 * Tests write their files into it, load them through the render system and read what the engine
 * reported from the log recorder.
 */
#pragma once

// An engine with the device services and the render model, and a content folder of its own
// that a test fills with files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/engine.h"
#include "platform/render/render_system.h"
#include "platform/services/services.h"

namespace platform {

inline std::filesystem::path fresh_content_dir(const std::string& name) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string unique = name + "_" + test->test_suite_name() + "_" + test->name();
    for (char& ch : unique) {
        // Names of parameterised tests contain slashes, which would otherwise become nested
        // folders. The cast matters because isalnum is undefined for negative char values.
        ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    }
    auto dir = std::filesystem::temp_directory_path() / unique;
    // Clears what an interrupted run may have left under the same name.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

class RenderTest : public ::testing::Test {
protected:
    RenderTest()
        : content(fresh_content_dir("army_render")),
          engine(EngineConfig{1, content}),
          log(engine.log()) {
        ServiceSettings settings;
        settings.screen = ScreenSettings{2400, 1080, false, 60};
        install_services(engine, settings);
        install_render(engine);
    }

    ~RenderTest() override {
        std::error_code ec;
        // The error_code form does not throw on a file system error, which would end the process
        // if it escaped a destructor.
        std::filesystem::remove_all(content, ec);
    }

    void write(const std::string& relative, const std::string& text) {
        std::filesystem::create_directories((content / relative).parent_path());
        // Binary mode keeps newline bytes as they are, which the PNG header below depends on.
        std::ofstream(content / relative, std::ios::binary) << text;
    }
    // The first bytes of a PNG file, which are all that is read of it.
    void write_png(const std::string& relative, int width, int height) {
        std::string bytes = "\x89PNG\r\n\x1a\n";
        // The explicit length keeps the zero bytes, at which a plain literal would end. 0x0d is
        // the 13 bytes of the IHDR chunk.
        bytes += std::string("\0\0\0\x0d", 4) + "IHDR";
        for (int v : {width, height}) {
            for (int shift = 24; shift >= 0; shift -= 8) {
                // Most significant byte first, as PNG stores integers: 2400 becomes 00 00 09 60.
                bytes += static_cast<char>((v >> shift) & 0xff);
            }
        }
        bytes += std::string("\x08\x06\0\0\0", 5);
        write(relative, bytes);
    }
    RenderSystem& render() { return RenderSystem::of(engine); }

    // Members are built in this order: the engine needs the folder's path, and the recorder needs
    // the engine's log.
    std::filesystem::path content;
    Engine engine;
    LogRecorder log;
};

}  // namespace platform
