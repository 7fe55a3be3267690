#pragma once

// An engine with animation and a content folder of the test's own, and a component that
// records the operations animation events call on it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/animation/animation.h"
#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/core/color_target.h"
#include "platform/core/engine.h"

namespace platform {

inline std::filesystem::path fresh_animation_content() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string unique =
        std::string("army_animation_") + test->test_suite_name() + "_" + test->name();
    for (char& ch : unique) {
        ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    }
    auto dir = std::filesystem::temp_directory_path() / unique;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Notes each operation an event calls, as "name" or "name(arg)".
class EventProbe : public Component {
public:
    std::vector<std::string> calls;
    Component* disable_on_stop = nullptr;

    void ping() { calls.emplace_back("ping"); }
    void count(int n) { calls.push_back("count(" + std::to_string(n) + ")"); }
    void weigh(float f) { calls.push_back("weigh(" + std::to_string(f) + ")"); }
    void say(const std::string& s) { calls.push_back("say(" + s + ")"); }
    void halt() {
        calls.emplace_back("halt");
        if (disable_on_stop != nullptr) {
            disable_on_stop->set_enabled(false);
        }
    }
};

// A component with a colour, as a UI image or a light has.
class Swatch : public Component, public ColorTarget {
public:
    Color color;
    Color current_color() const override { return color; }
    void apply_color(Color c) override { color = c; }
};

class AnimationTest : public ::testing::Test {
protected:
    AnimationTest()
        : content(fresh_animation_content()), engine(EngineConfig{1, content}), log(engine.log()) {
        install_animation(engine);
    }

    ~AnimationTest() override {
        std::error_code ec;
        std::filesystem::remove_all(content, ec);
    }

    void write(const std::string& relative, const std::string& text) {
        std::filesystem::create_directories((content / relative).parent_path());
        std::ofstream(content / relative) << text;
    }
    void frames(int n, float step = 0.25f) {
        for (int i = 0; i < n; ++i) {
            engine.run_frame(step);
        }
    }
    // An inactive object with a child "Arm", to add components to before activating it.
    SceneObject& rig(const std::string& name = "Barrier") {
        SceneObject& o = engine.create_object(name);
        o.set_active(false);
        engine.create_object("Arm", &o);
        return o;
    }

    std::filesystem::path content;
    Engine engine;
    LogRecorder log;
};

}  // namespace platform
