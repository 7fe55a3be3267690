#pragma once

// An engine with animation and a content folder of the test's own, and a component that
// records the operations animation events call on it.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/animation/animation.h"
#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/core/color_target.h"
#include "platform/core/engine.h"
#include "tests/support/engine_fixture.h"

namespace platform {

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

// Animation installed; frames of a quarter of a second unless a test says otherwise.
class AnimationTest : public test_support::EngineFixture {
protected:
    AnimationTest() : EngineFixture(test_support::kScratchContent, 4) { install_animation(engine); }

    // An inactive object with a child "Arm", to add components to before activating it.
    SceneObject& rig(const std::string& name = "Barrier") {
        SceneObject& o = engine.create_object(name);
        o.set_active(false);
        engine.create_object("Arm", &o);
        return o;
    }
};

}  // namespace platform
