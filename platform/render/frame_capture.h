#pragma once

// Something that keeps the picture of the last frame drawn: a desktop presenter. Looked up as an
// engine system; a headless engine has none.

#include <filesystem>

#include "platform/core/engine_system.h"
#include "platform/core/result.h"

namespace platform {

class FrameCapture : public EngineSystem {
public:
    // Writes the last frame as a PNG file at the screen's resolution; fails with what went
    // wrong, naming the file.
    virtual Status save_screenshot(const std::filesystem::path& file) = 0;
};

}  // namespace platform
