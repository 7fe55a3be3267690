#pragma once

// The engine a scene test runs: over a content folder, its log recorded, with the scene
// loading, frame stepping and object finding such tests share. An area's fixture derives from
// it and installs the systems its tests stand on.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "tests/support/status.h"
#include "tests/support/temp_dir.h"

namespace test_support {

// Throws, naming the path, where there is no such object, so a test stops there cleanly.
inline platform::SceneObject& find_object(platform::Engine& engine, const std::string& path) {
    platform::SceneObject* found = engine.find(path);
    if (found == nullptr) {
        throw std::runtime_error("no object " + path);
    }
    return *found;
}

// `count` frames of `step` seconds each.
inline void run_frames(platform::Engine& engine, int count, float step) {
    for (int i = 0; i < count; ++i) {
        engine.run_frame(step);
    }
}

// The engine's content folder is the fixture's scratch folder, which the test fills with
// `write`.
struct ScratchContent {};
inline constexpr ScratchContent kScratchContent;

class EngineFixture : public ::testing::Test {
protected:
    // An engine over `content_folder` (none when empty); `frames` and `advance` run `fps` frames
    // a second.
    explicit EngineFixture(std::filesystem::path content_folder = {}, std::uint64_t seed = 1,
                           int fps = 60)
        : EngineFixture(std::move(content_folder), false, seed, fps) {}
    explicit EngineFixture(ScratchContent, int fps = 60) : EngineFixture({}, true, 1, fps) {}

    // `text` in the file `relative` to the scratch folder; returns the file's path.
    std::filesystem::path write(const std::string& relative, const std::string& text) const {
        return scratch.write(relative, text);
    }
    // A scene of the build list loaded at once; use as ASSERT_TRUE(load_scene(...)).
    ::testing::AssertionResult load_scene(const std::string& name) {
        return succeeded(engine.scenes().load_now(name));
    }

    void frames(int count = 1) { frames(count, 1.0f / static_cast<float>(fps_)); }
    void frames(int count, float step) { run_frames(engine, count, step); }
    // The frames closest to `seconds`.
    void advance(double seconds) { frames(static_cast<int>(std::lround(seconds * fps_))); }

    platform::SceneObject& find(const std::string& path) { return find_object(engine, path); }
    bool active(const std::string& path) { return find(path).active_in_hierarchy(); }
    std::size_t count(std::string_view line) const { return log.count(line); }

    // Removed with everything in it once the engine has gone.
    TempDir scratch;
    // The engine's content folder.
    const std::filesystem::path content;
    platform::Engine engine;
    platform::LogRecorder log{engine.log()};

private:
    EngineFixture(std::filesystem::path content_folder, bool scratch_content, std::uint64_t seed,
                  int fps)
        : content(scratch_content ? scratch.path() : std::move(content_folder)),
          engine(platform::EngineConfig{seed, content}),
          fps_(fps) {}

    int fps_;
};

}  // namespace test_support
