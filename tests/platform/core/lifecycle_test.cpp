// Hook order, activation, destruction and handles.

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace platform {
namespace {

using Journal = std::vector<std::string>;

// Records every hook it receives as "NAME.hook".
class Recorder : public Component {
public:
    // Not owned. note() writes through it unchecked and the create hook can run inside
    // add_component(), so it must be set before the component is added.
    Journal* journal = nullptr;
    std::string name;
    // A test sets this for the coming frame; on_frame() takes it out and runs it once.
    std::function<void()> on_frame_action;

    void note(const char* hook) { journal->push_back(name + "." + hook); }
    void on_create() override { note("create"); }
    void on_enable() override { note("enable"); }
    void on_first_frame() override { note("first_frame"); }
    void on_frame() override {
        // Noted before the action runs, so "A.frame" is in the journal even when the action throws
        // or destroys the object.
        note("frame");
        if (on_frame_action) {
            // The action may destroy this very component, so it runs from a local that lives until
            // the call returns.
            auto action = std::move(on_frame_action);
            action();
        }
    }
    void on_after_frame() override { note("after_frame"); }
    void on_physics_step() override { note("physics_step"); }
    void on_gui() override { note("gui"); }
    void on_disable() override { note("disable"); }
    void on_destroy() override { note("destroy"); }
};

// Writes to the same journal as the components, so one comparison shows where the system phases
// fall between the component hooks.
class RecorderSystem : public EngineSystem {
public:
    explicit RecorderSystem(Journal& j) : journal(j) {}
    void handle_input(Engine&) override { journal.push_back("system.handle_input"); }
    void physics_step(Engine&, float) override { journal.push_back("system.physics_step"); }
    void animate(Engine&) override { journal.push_back("system.animate"); }
    void render(Engine&) override { journal.push_back("system.render"); }
    void gui(Engine&) override { journal.push_back("system.gui"); }
    // A reference, so the journal must outlive the engine that owns this system.
    Journal& journal;
};

// A component with only a frame hook: the others must not be called through it.
class FrameOnly : public Component {
public:
    int frames = 0;
    void on_frame() override { ++frames; }
};

class Lifecycle : public ::testing::Test {
protected:
    // With the step fixed at kStep, run_frame(kStep) makes one physics step at normal time scale,
    // which the expected journals count on.
    Lifecycle() { engine.time().set_physics_step(kStep); }

    // Fills in the recorder before handing it over, because its hooks may write to the journal
    // during the add. The object owns the component afterwards; the returned reference is good for
    // as long as the component lives.
    Recorder& add(SceneObject& o, std::string name, bool enabled = true) {
        // Disabled as it is added, so no enable hook runs first.
        auto r = std::make_unique<Recorder>();
        r->journal = &journal;
        r->name = std::move(name);
        return o.add_component(std::move(r), {.enabled = enabled});
    }
    // Empties the journal as it returns it, so each check sees just the hooks run since the last
    // take().
    Journal take() { return std::exchange(journal, {}); }

    static constexpr float kStep = 0.02f;
    Journal journal;  // before the engine: its teardown still runs hooks that write here
    Engine engine;
};

TEST_F(Lifecycle, FrameOrderIsTheDocumentedOne) {
    engine.add_system(std::make_unique<RecorderSystem>(journal));
    SceneObject& o = engine.create_object("o");
    Recorder& r = add(o, "A");
    // A delay of zero does not mean at once: the call waits for the pass after the frame hooks, as
    // the first expected journal shows.
    r.invoke_after(0.0f, [&] { journal.push_back("A.delayed_call"); });
    // Started in frame 1's frame hook, a one-frame wait resumes in frame 2.
    r.on_frame_action = [&] {
        // The journal is a parameter and not a capture. Captures live in the closure, which is a
        // temporary here and gone when the sequence resumes in the next frame, while parameters
        // are kept in the coroutine itself.
        r.start_sequence([](Journal& j) -> Sequence {
            co_await next_frame();
            j.push_back("A.sequence");
        }(journal));
    };
    // Create and enable have already run inside add(), before any frame.
    EXPECT_EQ(take(), (Journal{"A.create", "A.enable"}));

    engine.run_frame(kStep);
    EXPECT_EQ(take(), (Journal{"system.handle_input", "A.first_frame", "A.physics_step",
                               "system.physics_step", "A.frame", "A.delayed_call", "system.animate",
                               "A.after_frame", "system.render", "A.gui", "system.gui"}));
    // The second frame lacks first_frame and the delayed call, which run once, and gains the
    // resumed sequence right after the frame hooks.
    engine.run_frame(kStep);
    EXPECT_EQ(take(), (Journal{"system.handle_input", "A.physics_step", "system.physics_step",
                               "A.frame", "A.sequence", "system.animate", "A.after_frame",
                               "system.render", "A.gui", "system.gui"}));
}

TEST_F(Lifecycle, PhysicsStepsFollowScaledTime) {
    SceneObject& o = engine.create_object("o");
    add(o, "A");
    auto count_steps = [&] {
        const Journal j = take();
        return std::count(j.begin(), j.end(), "A.physics_step");
    };
    take();
    engine.run_frame(0.05f);  // 2.5 steps: 2 now, the half carried over
    EXPECT_EQ(count_steps(), 2);
    engine.run_frame(0.03f);  // 0.01 + 0.03 = 2 steps
    EXPECT_EQ(count_steps(), 2);
    // 100 frames of 0.02 s at this scale add up to 0.0002 s, a hundredth of a step, so no step
    // comes due.
    engine.time().set_time_scale(0.0001f);
    for (int i = 0; i < 100; ++i) {
        engine.run_frame(kStep);
    }
    EXPECT_EQ(count_steps(), 0);
}

TEST_F(Lifecycle, InactiveObjectsCreateNothingUntilActivated) {
    SceneObject& parent = engine.create_object("parent");
    parent.set_active(false);
    SceneObject& child = engine.create_object("child", &parent);
    add(child, "C");
    engine.run_frame(kStep);
    // The child is active itself, but its parent is off. That is enough to hold back even the
    // create hook.
    EXPECT_TRUE(take().empty());
    EXPECT_FALSE(child.active_in_hierarchy());

    parent.set_active(true);
    EXPECT_EQ(take(), (Journal{"C.create", "C.enable"}));
    parent.set_active(false);
    parent.set_active(true);
    EXPECT_EQ(take(), (Journal{"C.disable", "C.enable"}));  // created once only
}

TEST_F(Lifecycle, DisabledComponentIsCreatedButNotEnabledOrStarted) {
    SceneObject& o = engine.create_object("o");
    Recorder& r = add(o, "A", /*enabled=*/false);
    // The create hook has run already, and a whole frame adds no enable, first-frame or frame hook
    // while the component is disabled.
    engine.run_frame(kStep);
    EXPECT_EQ(take(), (Journal{"A.create"}));
    r.set_enabled(true);
    engine.run_frame(kStep);
    const Journal j = take();
    // The next two checks index the journal, which would be undefined behaviour on a shorter one.
    ASSERT_GE(j.size(), 3u);
    EXPECT_EQ(j[0], "A.enable");
    EXPECT_EQ(j[1], "A.first_frame");
}

TEST_F(Lifecycle, ComponentEnabledMidFrameStartsBeforeItsFirstStepOrFrame) {
    SceneObject& host = engine.create_object("host");
    SceneObject& late = engine.create_object("late");
    late.set_active(false);
    Recorder& h = add(host, "H");
    add(late, "L");
    engine.run_frame(kStep);
    take();
    // The other object wakes up in the middle of the frame pass, after the first-frame and physics
    // hooks of this frame have gone by.
    h.on_frame_action = [&] { late.set_active(true); };
    engine.run_frame(kStep);
    Journal j = take();
    // Enabled during H's frame hook: created and enabled at once, no frame hook this frame.
    EXPECT_EQ(std::count(j.begin(), j.end(), "L.frame"), 0);
    EXPECT_NE(std::find(j.begin(), j.end(), "L.enable"), j.end());
    EXPECT_EQ(std::count(j.begin(), j.end(), "L.first_frame"), 0);
    // Not its after-frame or GUI hook either: it has not had its first frame yet.
    EXPECT_EQ(std::count(j.begin(), j.end(), "L.after_frame"), 0);
    // The missed first frame is made up here, and it has to come before the physics step, which
    // itself comes before the frame hook.
    engine.run_frame(kStep);
    j = take();
    const auto first = std::find(j.begin(), j.end(), "L.first_frame");
    const auto step = std::find(j.begin(), j.end(), "L.physics_step");
    ASSERT_NE(first, j.end());
    ASSERT_NE(step, j.end());
    // find() gives the first match, so this compares the earliest occurrence of both hooks.
    EXPECT_LT(first, step);
}

TEST_F(Lifecycle, DeferredDestructionHappensAtTheEndOfTheFrame) {
    SceneObject& o = engine.create_object("o");
    SceneObject& child = engine.create_object("child", &o);
    Recorder& r = add(o, "A");
    add(child, "B");
    engine.run_frame(kStep);
    take();
    Handle<SceneObject> handle(&o);
    Handle<Component> component(&r);
    // destroy() only schedules the removal. The handle is still valid straight afterwards, so the
    // journal gets "still there: 1".
    r.on_frame_action = [&] {
        engine.destroy(o);
        journal.push_back("still there: " + std::to_string(static_cast<bool>(handle)));
    };
    engine.run_frame(kStep);
    const Journal j = take();
    // Disable hooks for the subtree, then destroy hooks parents first, after the GUI pass.
    const Journal tail(j.end() - 4, j.end());
    EXPECT_EQ(tail, (Journal{"A.disable", "B.disable", "A.destroy", "B.destroy"}));
    EXPECT_NE(std::find(j.begin(), j.end(), "still there: 1"), j.end());
    // Both handles turn empty by themselves, the one to the object and the one to its component.
    EXPECT_FALSE(handle);
    EXPECT_FALSE(component);
    EXPECT_EQ(engine.scenes().current().root_count(), 0u);
}

TEST_F(Lifecycle, DestroyImmediateInsideOwnHookIsSafe) {
    SceneObject& o = engine.create_object("o");
    Recorder& r = add(o, "A");
    Recorder& other = add(engine.create_object("other"), "B");
    engine.run_frame(kStep);
    take();
    // Here the hooks run inside the call: disable and destroy are in the journal before "after
    // destroy", while the component's own frame hook is still on the stack.
    r.on_frame_action = [&] {
        engine.destroy_immediate(o);
        journal.push_back("after destroy");
    };
    engine.run_frame(kStep);
    const Journal j = take();
    const auto frame = std::find(j.begin(), j.end(), "A.frame");
    // Guards frame + 4 below. If "A.frame" is missing, the distance is 0 and the test stops here
    // as well.
    ASSERT_GE(std::distance(frame, j.end()), 4);
    EXPECT_EQ(std::vector<std::string>(frame, frame + 4),
              (Journal{"A.frame", "A.disable", "A.destroy", "after destroy"}));
    // The destroyed component drops out of the rest of the frame, while the next object still gets
    // its hooks.
    EXPECT_EQ(std::count(j.begin(), j.end(), "A.after_frame"), 0);
    EXPECT_NE(std::find(j.begin(), j.end(), "B.frame"), j.end());
    (void)other;
}

TEST_F(Lifecycle, HandleOfAReusedSlotStaysEmpty) {
    Handle<SceneObject> old(&engine.create_object("first"));
    engine.destroy_immediate(*old);
    engine.run_frame(kStep);
    SceneObject& reuse = engine.create_object("second");
    // This must hold whether or not the second object takes the slot of the first: an old handle
    // may not come to mean a new object.
    EXPECT_FALSE(old);
    EXPECT_TRUE(Handle<SceneObject>(&reuse));
    // Access through an empty handle throws, so a stale one cannot be read by accident.
    EXPECT_THROW((void)old->name(), EmptyHandleError);
}

TEST_F(Lifecycle, ExceptionInAHookIsLoggedAndTheFrameGoesOn) {
    LogRecorder log(engine.log());
    SceneObject& o = engine.create_object("thrower");
    Recorder& r = add(o, "A");
    add(engine.create_object("next"), "B");
    // Uses up the first-frame hooks, so the frame with the throw has the repeating hooks alone.
    engine.run_frame(kStep);
    take();
    r.on_frame_action = [] { throw std::runtime_error("boom"); };
    engine.run_frame(kStep);
    EXPECT_TRUE(log.contains("exception in " + r.type_name() + ".on_frame on thrower: boom"));
    const Journal j = take();
    EXPECT_NE(std::find(j.begin(), j.end(), "B.frame"), j.end());
    // The thrower is not switched off: its later hooks in the same frame still run.
    EXPECT_NE(std::find(j.begin(), j.end(), "A.after_frame"), j.end());
}

TEST_F(Lifecycle, OnlyComponentsOverridingAHookAreListed) {
    // The mask comes from the type alone, so it is checked while compiling. Recorder also
    // overrides the create, enable, disable and destroy hooks, and these add nothing to its mask.
    static_assert(hooks_of<FrameOnly>() == kHookFrame);
    static_assert(hooks_of<Recorder>() ==
                  (kHookFirstFrame | kHookFrame | kHookAfterFrame | kHookPhysicsStep | kHookGui));
    FrameOnly& f = engine.create_object("f").add_component<FrameOnly>();
    engine.run_frame(kStep);
    engine.run_frame(kStep);
    EXPECT_EQ(f.frames, 2);
}

TEST_F(Lifecycle, FindByTagAndTypeSeeActiveObjectsInSceneOrder) {
    SceneObject& a = engine.create_object("a");
    SceneObject& a_child = engine.create_object("a_child", &a);
    SceneObject& b = engine.create_object("b");
    SceneObject& hidden = engine.create_object("hidden");
    for (SceneObject* o : {&a, &a_child, &b, &hidden}) {
        o->set_tag("Player");
        o->add_component<FrameOnly>();
    }
    hidden.set_active(false);
    // Scene order is depth first: the child of a comes before the next root, b.
    EXPECT_EQ(engine.find_all_with_tag("Player"), (std::vector<SceneObject*>{&a, &a_child, &b}));
    EXPECT_EQ(engine.find_with_tag("Player"), &a);
    EXPECT_EQ(engine.find_with_tag("player"), nullptr);  // tags are case-sensitive
    EXPECT_EQ(engine.find_objects_of_type<FrameOnly>().size(), 3u);
    // A disabled component is passed over although its object is active, so the search goes on to
    // a_child.
    a.get_component<FrameOnly>()->set_enabled(false);
    EXPECT_EQ(engine.find_object_of_type<FrameOnly>(), a_child.get_component<FrameOnly>());
    EXPECT_EQ(engine.find("a/a_child"), &a_child);
    EXPECT_EQ(engine.find("hidden"), &hidden);  // paths reach inactive objects
    EXPECT_EQ(engine.find("a/missing"), nullptr);
}

TEST_F(Lifecycle, ChildrenByIndexAndReparenting) {
    SceneObject& root = engine.create_object("root");
    root.transform().set_position({10, 0, 0});
    SceneObject& c0 = engine.create_object("c0", &root);
    SceneObject& c1 = engine.create_object("c1", &root);
    EXPECT_EQ(&root.child(1), &c1);
    EXPECT_THROW(root.child(2), std::out_of_range);
    c0.transform().set_position({1, 2, 3});
    // The parent stands at x = 10, so world (1, 2, 3) is local (1 - 10, 2, 3).
    EXPECT_EQ(c0.transform().local_position(), (Vec3{-9, 2, 3}));
    // Leaving the parent keeps the world position, and the remaining child moves up to index 0.
    c0.set_parent(nullptr);
    EXPECT_EQ(c0.transform().position(), (Vec3{1, 2, 3}));
    EXPECT_EQ(&root.child(0), &c1);
    // A parent under its own child would close a loop in the tree, so the call is refused.
    EXPECT_THROW(root.set_parent(&c1), std::invalid_argument);

    SceneObject& c2 = engine.create_object("c2", &root);
    SceneObject& c3 = engine.create_object("c3", &root);
    // The children go from c1, c2, c3 to c3, c1, c2.
    c3.set_sibling_index(0);
    EXPECT_EQ(&root.child(0), &c3);
    EXPECT_EQ(&root.child(1), &c1);
    // An index past the end is cut to the last place: the order becomes c1, c2, c3, which leaves
    // c2 at 1.
    c3.set_sibling_index(99);
    EXPECT_EQ(&root.child(2), &c3);
    EXPECT_EQ(c2.sibling_index(), 1u);
}

// Every index accessor checks its index the same way: std::out_of_range naming the owner.
TEST_F(Lifecycle, IndexAccessorsThrowOutOfRangeNamingTheirOwner) {
    SceneObject& root = engine.create_object("root");
    root.add_component<FrameOnly>();
    engine.create_object("child", &root);
    // Returns the text of the expected exception. Another exception type passes through and fails
    // the test, and the fallback text matches none of the expected messages.
    const auto message_of = [](const std::function<void()>& access) -> std::string {
        try {
            access();
        } catch (const std::out_of_range& e) {
            return e.what();
        }
        return "(no exception)";
    };
    EXPECT_EQ(message_of([&] { root.child(1); }), "root has no child 1 (it has 1)");
    EXPECT_EQ(message_of([&] { root.component(1); }), "root has no component 1 (it has 1)");
    const Scene& scene = engine.scenes().current();
    EXPECT_EQ(message_of([&] { scene.root(1); }),
              "scene " + scene.name() + " has no root 1 (it has 1)");
    EXPECT_EQ(&scene.root(0), &root);
}

TEST_F(Lifecycle, AComponentAddedDisabledIsCreatedButNotEnabled) {
    SceneObject& o = engine.create_object("o");
    Recorder& r = add(o, "A", false);
    EXPECT_FALSE(r.enabled());
    EXPECT_EQ(take(), (Journal{"A.create"}));
    engine.run_frame(kStep);
    EXPECT_EQ(take(), Journal{});
    r.set_enabled(true);
    // Enabling runs the enable hook at once, with no frame in between; the first-frame hook is not
    // part of it.
    EXPECT_EQ(take(), (Journal{"A.enable"}));
    EXPECT_FALSE(o.add_component<FrameOnly>({.enabled = false}).enabled());
    EXPECT_TRUE(o.add_component<FrameOnly>().enabled());
}

// Throws from the one hook it is given, every time.
class ThrowingSystem : public EngineSystem {
public:
    explicit ThrowingSystem(std::string hook) : hook_(std::move(hook)) {}
    void handle_input(Engine&) override { maybe_throw("handle_input"); }
    void physics_step(Engine&, float) override { maybe_throw("physics_step"); }
    void animate(Engine&) override { maybe_throw("animate"); }
    void render(Engine&) override { maybe_throw("render"); }
    void gui(Engine&) override { maybe_throw("gui"); }
    void on_teleport(SceneObject&) override { maybe_throw("on_teleport"); }

private:
    // Compares with the one configured name, so a single class serves every case of the table
    // below.
    void maybe_throw(const char* hook) const {
        if (hook_ == hook) {
            throw std::runtime_error("broken " + hook_);
        }
    }
    std::string hook_;
};

// Adds a parameter to the existing fixture, so these tests share its engine, journal and helpers.
class SystemHookExceptions : public Lifecycle, public ::testing::WithParamInterface<const char*> {};

// A system's hook that throws is logged as a component's is, and the rest of the frame (later
// systems, later hooks) goes on.
TEST_P(SystemHookExceptions, AreLoggedAndTheFrameGoesOn) {
    const std::string hook = GetParam();
    LogRecorder log(engine.log());
    engine.add_system(std::make_unique<ThrowingSystem>(hook));
    // Added after the thrower, so its entries show that later systems still get their hooks.
    engine.add_system(std::make_unique<RecorderSystem>(journal));
    SceneObject& o = engine.create_object("o");
    add(o, "A");
    take();
    ASSERT_NO_THROW(engine.run_frame(kStep));
    // Teleports are not part of a frame, so the on_teleport case needs this call. In the other
    // cases it throws nothing.
    ASSERT_NO_THROW(engine.notify_teleport(o));
    // The count is 1 and not 2 because the frame is one kStep long: the physics_step hook also
    // runs once.
    EXPECT_EQ(log.count("exception in ThrowingSystem." + hook + ": broken " + hook), 1u)
        << ::testing::PrintToString(log.lines());
    const Journal frame = take();
    EXPECT_NE(std::find(frame.begin(), frame.end(), "system.gui"), frame.end());
    EXPECT_NE(std::find(frame.begin(), frame.end(), "A.gui"), frame.end());
}

INSTANTIATE_TEST_SUITE_P(EveryHook, SystemHookExceptions,
                         ::testing::Values("handle_input", "physics_step", "animate", "render",
                                           "gui", "on_teleport"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             return std::string(param.param);
                         });

TEST_F(Lifecycle, ObjectsKeptAcrossLoadsMoveToThePersistentScene) {
    SceneObject& o = engine.create_object("manager");
    SceneObject& child = engine.create_object("child", &o);
    // The child is passed, but a tree lives in one scene, so its root moves with it.
    engine.keep_across_loads(child);  // moves its root
    EXPECT_EQ(&o.scene(), &engine.scenes().persistent());
    EXPECT_EQ(&child.scene(), &engine.scenes().persistent());
    EXPECT_EQ(engine.scenes().current().root_count(), 0u);
    EXPECT_EQ(engine.find("manager/child"), &child);
}

TEST(Transform, WorldPoseThroughRotatedAndScaledParents) {
    Engine engine;
    SceneObject& parent = engine.create_object("p");
    parent.transform().set_position({0, 0, 10});
    parent.transform().set_euler_angles({0, 90, 0});
    parent.transform().set_local_scale({2, 2, 2});
    SceneObject& child = engine.create_object("c", &parent);
    child.transform().set_local_position({0, 0, 1});  // one unit forward of the parent
    // A yaw of 90 degrees turns forward from +Z to +X and the scale doubles the unit: (0, 0, 10) +
    // (2, 0, 0) = (2, 0, 10).
    const Vec3 p = child.transform().position();
    EXPECT_NEAR(p.x, 2.0f, 1e-4f);
    EXPECT_NEAR(p.z, 10.0f, 1e-4f);
    // A direction keeps length 1 whatever the scale of the parents.
    const Vec3 f = child.transform().forward();
    EXPECT_NEAR(f.x, 1.0f, 1e-4f);
    // The distance is not scaled by the parent: x goes from 2 to 3, not to 4.
    child.transform().translate({0, 0, 1});  // own axes: along the parent's +X in the world
    EXPECT_NEAR(child.transform().position().x, 3.0f, 1e-4f);
    // The parent's yaw of 90 and this world yaw of 90 add up to 180.
    child.transform().rotate({0, 90, 0}, Space::kWorld);
    EXPECT_NEAR(child.transform().euler_angles().y, 180.0f, 1e-3f);
    // The own world position taken back into local space must be the origin, which checks the
    // inverse against the scale and both rotations.
    EXPECT_NEAR(child.transform().inverse_transform_point(child.transform().position()).length(),
                0.0f, 1e-4f);
}

}  // namespace
}  // namespace platform
