/*
 * Tests build objects through the scene, add bodies and colliders to them, run steps and then read
 * transforms or the counters of a ContactLog. Frame time and physics step are both kStep, so
 * steps(n) stands for n physics steps unless a test changes the step. The hooks of ContactLog all
 * pass through note, which keeps the other side's tag and can write to a journal.
 */
#pragma once

// A small engine with physics, stepped one physics step per frame, and a recorder of contacts.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace platform::testing {

// In seconds, so 50 steps make one second.
constexpr float kStep = 0.02f;

class PhysicsTestScene {
public:
    PhysicsTestScene() : world(install_physics(engine)) { engine.time().set_physics_step(kStep); }

    void steps(int count) {
        for (int i = 0; i < count; ++i) {
            engine.run_frame(kStep);
        }
    }

    // `position` is local to `parent` when there is one.
    SceneObject& object(const std::string& name, Vec3 position, SceneObject* parent = nullptr) {
        SceneObject& o = engine.create_object(name, parent);
        o.transform().set_local_position(position);
        return o;
    }

    // A static box of `size` centred at `position`.
    SceneObject& ground(Vec3 position = {0.0f, -0.5f, 0.0f}, Vec3 size = {200.0f, 1.0f, 200.0f}) {
        // With the default centre at -0.5 and a height of 1, the top face lies at y = 0.
        SceneObject& o = object("Ground", position);
        o.set_tag("Terren");
        o.add_component<BoxCollider>().size = size;
        return o;
    }

    // Must stay above world, which is initialised from it: members are built in the order they are
    // declared.
    Engine engine;
    PhysicsWorld& world;
};

// Counts and records the contact hooks its object receives.
class ContactLog : public Component {
public:
    // Not owned; null turns the journal off while the counters go on.
    std::vector<std::string>* journal = nullptr;
    int trigger_enters = 0;
    int trigger_stays = 0;
    int trigger_exits = 0;
    int collision_enters = 0;
    int collision_exits = 0;
    std::string last_other_tag;
    Collision last_collision;

    void note(const std::string& what, const SceneObject& other) {
        last_other_tag = other.tag();
        if (journal != nullptr) {
            // Gives lines such as "Cargo.trigger_enter(Ground)", with the receiver first.
            journal->push_back(object().name() + "." + what + "(" + other.name() + ")");
        }
    }
    void on_trigger_enter(SceneObject& other) override {
        ++trigger_enters;
        note("trigger_enter", other);
    }
    void on_trigger_stay(SceneObject& other) override {
        ++trigger_stays;
        note("trigger_stay", other);
    }
    void on_trigger_exit(SceneObject& other) override {
        ++trigger_exits;
        note("trigger_exit", other);
    }
    void on_collision_enter(const Collision& c) override {
        ++collision_enters;
        last_collision = c;
        note("collision_enter", *c.other);
    }
    void on_collision_exit(const Collision& c) override {
        ++collision_exits;
        last_collision = c;
        note("collision_exit", *c.other);
    }
};

}  // namespace platform::testing
