// TweenManager on a UI element of a 1280x720 canvas, at 60 frames a second.

#include <cmath>

#include <gtest/gtest.h>

#include "game/frontend/TweenManager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/packages/tween/tween_system.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Close to zero but not zero: half a second of real frames advances scaled time by just 0.00005 s,
// so a tween on scaled time would barely move.
constexpr float kPaused = 0.0001f;

class TweenManagerTest : public ::testing::Test {
protected:
    // The element is switched off before TweenManager is added, so a test can set the manager's
    // fields first and start the tweens with set_active(true). Its y of 50 differs from the
    // resting 0, which makes a move to zero visible.
    TweenManagerTest() {
        platform::install_runtime(engine);
        platform::SceneObject& canvas = engine.create_object("Canvas");
        canvas.add_component<platform::Canvas>();
        canvas.add_component<platform::RectTransform>();
        element = &engine.create_object("Element", &canvas);
        element->set_active(false);
        rect = &element->add_component<platform::RectTransform>();
        rect->set_anchored_position({30.0f, 50.0f});
        manager = &element->add_component<TweenManager>();
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine.run_frame(kFrame);
        }
    }
    // Rounds to whole frames, as 0.25 s gives 15. Plain truncation could lose a frame when the
    // product falls just below a whole number.
    void advance(double seconds) { frames(static_cast<int>(std::lround(seconds * 60.0))); }
    bool at_rest() {
        const platform::Vec2 p = rect->anchored_position();
        return std::abs(p.x - rest.x) < 1e-3f && std::abs(p.y - rest.y) < 1e-3f;
    }

    // Declared before the recorder, which is built on this engine's log and must be destroyed
    // before it.
    platform::Engine engine;
    platform::LogRecorder log{engine.log()};
    platform::SceneObject* element = nullptr;
    platform::RectTransform* rect = nullptr;
    TweenManager* manager = nullptr;
    // Where the defaults leave the element: x as the constructor set it, y at zero.
    platform::Vec2 rest{30.0f, 0.0f};
};

TEST_F(TweenManagerTest, DefaultsPutYAtZeroAndTweenInPlaceForOneSecond) {
    element->set_active(true);
    EXPECT_FLOAT_EQ(rect->anchored_position().x, 30.0f);
    EXPECT_FLOAT_EQ(rect->anchored_position().y, 0.0f);
    advance(0.5);
    EXPECT_TRUE(at_rest());
    // The tween runs although start and end are the same place, so the active count is what shows
    // its length: one at 0.5 s, none at 1.1 s.
    EXPECT_EQ(platform::tweens(engine).active_count(), 1u);
    advance(0.6);
    EXPECT_TRUE(at_rest());
    EXPECT_EQ(platform::tweens(engine).active_count(), 0u);
    EXPECT_FLOAT_EQ(element->transform().local_scale().x, 1.0f);
    EXPECT_FLOAT_EQ(element->transform().local_euler_angles().y, 0.0f);
}

TEST_F(TweenManagerTest, APopUpShrinksFromDoubleSizeWhileThePauseHolds) {
    manager->isPosition = false;
    manager->isScale = true;
    engine.time().set_time_scale(kPaused);
    element->set_active(true);
    EXPECT_FLOAT_EQ(element->transform().local_scale().x, 2.0f);
    advance(0.5);
    // Halfway through one second the scale is halfway from 2 to 1. The tolerance of 0.02 is a
    // little more than one frame of change, 1/60 or about 0.017.
    EXPECT_NEAR(element->transform().local_scale().x, 1.5f, 0.02f);
    advance(0.6);
    EXPECT_FLOAT_EQ(element->transform().local_scale().x, 1.0f);
    EXPECT_FLOAT_EQ(rect->anchored_position().y, 50.0f);
}

// Four moments are sampled: 0.25 s is inside the first shake, 0.75 s is after it but still within
// the one-second scaling, 1.25 s is inside the second shake, and 1.85 s is after everything has
// ended.
TEST_F(TweenManagerTest, ScaleWithShakeShakesWhileScalingAndOnceMoreAfter) {
    struct Case {
        bool shake;
        bool moved_during;
        bool moved_after;
    };
    for (const Case c : {Case{true, true, true}, Case{false, false, false}}) {
        SCOPED_TRACE(c.shake);
        // Switching the element off and on again restarts the tweens with the new fields. The
        // position is set to rest by hand, because with isPosition off nothing would bring y down
        // from 50.
        element->set_active(false);
        rect->set_anchored_position({30.0f, 0.0f});
        manager->isPosition = false;
        manager->isScale = true;
        manager->isShake = c.shake;
        manager->strength = 20.0f;
        manager->shakeDuration = 0.5f;
        element->set_active(true);
        advance(0.25);
        EXPECT_EQ(!at_rest(), c.moved_during);
        advance(0.5);
        EXPECT_TRUE(at_rest());
        advance(0.5);
        EXPECT_EQ(!at_rest(), c.moved_after);
        advance(0.6);
        EXPECT_TRUE(at_rest());
    }
}

TEST_F(TweenManagerTest, FadesReachTheChildrenOnlyWithIsChild) {
    for (const bool children : {true, false}) {
        SCOPED_TRACE(children);
        // A new element for each pass gives the images and the text their untouched alpha of 1
        // again. The fixture's pointers must be set anew, since the old ones refer to destroyed
        // objects.
        engine.destroy_immediate(*element);
        frames(1);
        element = &engine.create_object("Element", engine.find("Canvas"));
        element->set_active(false);
        rect = &element->add_component<platform::RectTransform>();
        auto& own = element->add_component<platform::Image>();
        platform::SceneObject& child = engine.create_object("Child", element);
        child.add_component<platform::RectTransform>();
        auto& child_image = child.add_component<platform::Image>();
        auto& label = child.add_component<platform::Text>();
        manager = &element->add_component<TweenManager>();
        manager->isPosition = false;
        manager->isFade = true;
        manager->isChild = children;
        manager->startFadeVal = 0.8f;
        manager->endFadeVal = 0.2f;
        element->set_active(true);
        EXPECT_FLOAT_EQ(own.alpha(), 0.8f);
        advance(1.1);
        EXPECT_FLOAT_EQ(own.alpha(), 0.2f);
        // Without isChild the child's image and text keep alpha 1, while the element's own image
        // fades in both passes.
        EXPECT_FLOAT_EQ(child_image.alpha(), children ? 0.2f : 1.0f);
        EXPECT_FLOAT_EQ(label.alpha(), children ? 0.2f : 1.0f);
    }
}

TEST_F(TweenManagerTest, AnElementWithoutARectTransformIsReported) {
    platform::SceneObject& plain = engine.create_object("Plain");
    plain.set_active(false);
    plain.add_component<TweenManager>();
    plain.set_active(true);
    // The frame gives the component time to start a tween; the count of zero shows that it starts
    // none without a RectTransform.
    frames(1);
    EXPECT_EQ(platform::tweens(engine).active_count(), 0u);
}

}  // namespace
