// Scene and prefab files: building, references, events, prefabs, and the errors of bad files.

#include "platform/core/scene_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "tests/support/case_name.h"
#include "tests/support/status.h"

namespace platform {

namespace {

// A field type whose reader throws, as a broken codec of another area might.
struct Fuse {};

}  // namespace

// The unnamed namespace is closed around this because a specialisation must stand in a namespace
// that encloses the template. It must also come before the registration of TestProbe, which uses
// it.
template <>
struct FieldCodec<Fuse> {
    static std::string type_name() { return "fuse"; }
    // Throws instead of returning a Status, so the loader has to turn the exception into an error
    // that names the field, as the field_reader_throws case expects.
    static Status read(const FieldValue& v, Fuse&, LoadContext&) {
        throw std::runtime_error("fuse blew on " + v.describe());
    }
};

namespace {

// What the test components did. The loader creates them through the registry, so a test has no
// chance to hand them a pointer to its own records, and they write to one global instead.
struct Counters {
    int creates = 0;
    int destroys = 0;
    std::vector<std::string> created_labels;
    std::vector<std::string> calls;
};
Counters counters;

// Has an operation for each kind of argument an event can carry here: none, int, float, string,
// bool and object. Calls are logged with the name of the object, so a test sees both the receiver
// and the order.
class TestReceiver : public Component {
public:
    void note(const std::string& call) { counters.calls.push_back(object().name() + "." + call); }
    void ping() { note("ping"); }
    void set_level(int level) { note("set_level(" + std::to_string(level) + ")"); }
    // to_string() writes a float with six decimals, so 1.5 is logged as 1.500000.
    void set_speed(float speed) { note("set_speed(" + std::to_string(speed) + ")"); }
    void say(const std::string& text) { note("say(" + text + ")"); }
    void set_on(bool on) { note(on ? "set_on(true)" : "set_on(false)"); }
    // The target may be null, which an event can pass for an object, so it is tested before its
    // name is read.
    void aim(SceneObject* target) { note("aim(" + (target ? target->name() : "null") + ")"); }
    // Logs no call: it shows up through the exception in the engine's log.
    void fail() { throw std::runtime_error("jammed"); }
};

// Carries a field of each kind the loader tests need, from plain numbers to references, an event
// and the fuse. The create and destroy hooks are counted, and that is how the tests tell a
// component that was merely built from one that was activated.
class TestProbe : public Component {
public:
    bool flag = false;
    int count = 0;
    float speed = 0.0f;
    std::string label;
    Vec3 offset;
    Quat turn;
    Color tint;
    Handle<SceneObject> lamp;
    Handle<TestReceiver> partner;
    std::vector<Handle<SceneObject>> stops;
    Event on_press;
    Fuse fuse;

    void on_create() override {
        ++counters.creates;
        // The names are kept in hook order, so a test can tell which objects were created and
        // when.
        counters.created_labels.push_back(object().name());
    }
    void on_destroy() override { ++counters.destroys; }
};

// A registered type with a field and an operation of its own, for a derived type to inherit.
class TestProbeBase : public Component {
public:
    int base_value = 0;
    void reset() { base_value = 0; }
};

class TestProbeDerived : public TestProbeBase {
public:
    int own_value = 0;
};

// Runs during static initialisation, before the tests start. The strings are the names that scene
// files use, so changing one here breaks the data files and the expected messages.
const auto receiver_registration = register_component<TestReceiver>("TestReceiver")
                                       .operation("ping", &TestReceiver::ping)
                                       .operation("set_level", &TestReceiver::set_level)
                                       .operation("set_speed", &TestReceiver::set_speed)
                                       .operation("say", &TestReceiver::say)
                                       .operation("set_on", &TestReceiver::set_on)
                                       .operation("aim", &TestReceiver::aim)
                                       .operation("fail", &TestReceiver::fail);

// The order of the calls shows in messages: an unknown field is answered with "TestProbe has flag,
// count, speed" and so on. The field stops is the one registered as optional, which a later test
// reads back.
const auto probe_registration = register_component<TestProbe>("TestProbe")
                                    .field("flag", &TestProbe::flag)
                                    .field("count", &TestProbe::count)
                                    .field("speed", &TestProbe::speed)
                                    .field("label", &TestProbe::label)
                                    .field("offset", &TestProbe::offset)
                                    .field("turn", &TestProbe::turn)
                                    .field("tint", &TestProbe::tint)
                                    .field("lamp", &TestProbe::lamp)
                                    .field("partner", &TestProbe::partner)
                                    .optional_field("stops", &TestProbe::stops)
                                    .field("on_press", &TestProbe::on_press)
                                    .field("fuse", &TestProbe::fuse);

// The derived type registers before its base on purpose: bases are looked up when asked for.
const auto derived_registration = register_component<TestProbeDerived>("TestProbeDerived")
                                      .field("own_value", &TestProbeDerived::own_value)
                                      .inherits<TestProbeBase>();
const auto base_registration = register_component<TestProbeBase>("TestProbeBase")
                                   .field("base_value", &TestProbeBase::base_value)
                                   .operation("reset", &TestProbeBase::reset);

const std::filesystem::path kScenes = std::filesystem::path(ARMY_TEST_DATA_DIR) / "scenes";

class SceneFile : public ::testing::Test {
protected:
    // The counters outlive each test and its engine, whose teardown may still add to them, so
    // every test starts from zero.
    SceneFile() { counters = {}; }

    Status load(const std::string& name) {
        return load_scene_file(engine, engine.scenes().current(), kScenes / name);
    }
    // Throws when the path leads nowhere, so a wrong name fails the test with that path in the
    // message, and callers can use the reference without a check.
    SceneObject& at(std::string_view path) {
        SceneObject* o = engine.scenes().current().find(path);
        if (o == nullptr) {
            throw std::runtime_error("no object " + std::string(path));
        }
        return *o;
    }

    // The scene folder is also the content folder, so a prefab path such as prefabs/crate.json is
    // looked up below it.
    Engine engine{EngineConfig{.seed = 1, .content_dir = kScenes}};
};

TEST_F(SceneFile, BuildsObjectsComponentsFieldsAndReferences) {
    ASSERT_TRUE(test_support::succeeded(load("good.json")));
    Scene& scene = engine.scenes().current();
    // Asserted and not just expected, because the next lines index the roots.
    ASSERT_EQ(scene.root_count(), 2u);
    EXPECT_EQ(scene.root(0).name(), "Panel");
    EXPECT_EQ(scene.root(1).name(), "Other");

    SceneObject& panel = at("Panel");
    EXPECT_EQ(panel.tag(), "UI");
    EXPECT_EQ(panel.layer(), 5);
    EXPECT_EQ(panel.file_id(), 1);
    EXPECT_EQ(panel.transform().local_position(), Vec3(1, 2, 3));
    EXPECT_EQ(panel.transform().local_scale(), Vec3(2, 2, 2));
    // Rotations are compared by the angle between them: a quaternion and its negative turn the
    // same way, and the Euler conversion rounds.
    EXPECT_NEAR(angle_between(panel.transform().local_rotation(), Quat::euler(0, 90, 0)), 0.0f,
                1e-3f);
    ASSERT_EQ(panel.child_count(), 2u);
    EXPECT_EQ(panel.child(0).name(), "Button");
    EXPECT_EQ(panel.child(1).name(), "Lamp");

    auto* probe = panel.get_component<TestProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->type_name(), "TestProbe");
    EXPECT_TRUE(probe->flag);
    EXPECT_EQ(probe->count, 7);
    EXPECT_FLOAT_EQ(probe->speed, 2.5f);
    EXPECT_EQ(probe->label, "hello");
    EXPECT_EQ(probe->offset, Vec3(1, -2, 0.5f));
    EXPECT_NEAR(angle_between(probe->turn, Quat::euler(0, 90, 0)), 0.0f, 1e-3f);
    EXPECT_EQ(probe->tint, (Color{1, 0.5f, 0, 1}));

    SceneObject& lamp = at("Panel/Lamp");
    SceneObject& other = at("Other");
    // Handles are compared with the objects found by path, which shows that each reference led to
    // the very object in the scene and not to another of the same name.
    EXPECT_EQ(probe->lamp.get(), &lamp);
    EXPECT_EQ(probe->partner.get(), at("Panel/Button").get_component<TestReceiver>());
    ASSERT_EQ(probe->stops.size(), 3u);
    EXPECT_EQ(probe->stops[0].get(), &lamp);
    EXPECT_EQ(probe->stops[1].get(), &panel);
    EXPECT_EQ(probe->stops[2].get(), &other);

    EXPECT_EQ(engine.find("#4"), &lamp);
    EXPECT_EQ(engine.find("#6"), &other);
    EXPECT_EQ(engine.find("#3"), nullptr);  // a component id, not an object's
    EXPECT_FALSE(other.get_component<TestReceiver>()->enabled());
}

TEST_F(SceneFile, ReferenceReachesAnObjectThatStartsInactive) {
    ASSERT_TRUE(test_support::succeeded(load("good.json")));
    SceneObject& lamp = at("Panel/Lamp");
    EXPECT_FALSE(lamp.active_self());
    EXPECT_EQ(at("Panel").get_component<TestProbe>()->lamp.get(), &lamp);
    // The lamp's own probe was built and read, but is not created while the lamp is off.
    EXPECT_EQ(lamp.get_component<TestProbe>()->label, "lamp");
    EXPECT_EQ(counters.created_labels, std::vector<std::string>{"Panel"});
    // Activation brings the create hook that the load held back, and the one for Panel does not
    // run again.
    lamp.set_active(true);
    EXPECT_EQ(counters.created_labels, (std::vector<std::string>{"Panel", "Lamp"}));
}

TEST_F(SceneFile, EventBindingsCallOperationsInOrderWithStaticOrPassedArguments) {
    ASSERT_TRUE(test_support::succeeded(load("good.json")));
    const Event& on_press = at("Panel").get_component<TestProbe>()->on_press;
    ASSERT_EQ(on_press.bindings().size(), 6u);
    // The first binding carries its own argument, 4, and the second has none, so it takes the
    // value the event is invoked with.
    EXPECT_TRUE(on_press.bindings()[0].has_argument);
    EXPECT_FALSE(on_press.bindings()[1].has_argument);

    // The 1.5 reaches set_speed alone. The bindings with a stored argument keep it, and ping takes
    // none.
    on_press.invoke(Argument{1.5f});
    EXPECT_EQ(counters.calls, (std::vector<std::string>{
                                  "Button.set_level(4)", "Button.set_speed(1.500000)", "Other.ping",
                                  "Button.aim(Lamp)", "Button.say(hi)", "Other.set_on(true)"}));
}

TEST_F(SceneFile, PrefabInstancesTakeOverridesAndAreReachableFromOutside) {
    ASSERT_TRUE(test_support::succeeded(load("prefab_scene.json")));
    Scene& scene = engine.scenes().current();
    ASSERT_EQ(scene.root_count(), 4u);

    SceneObject& a = at("Crate A");
    // The id comes from the instance in the scene, and the objects of the prefab are reached
    // through it.
    EXPECT_EQ(a.file_id(), 20);
    EXPECT_EQ(a.transform().local_position(), Vec3(5, 0, 0));
    SceneObject& a_light = at("Crate A/Light");
    EXPECT_FALSE(a_light.active_self());
    auto* a_probe = a.get_component<TestProbe>();
    EXPECT_EQ(a_probe->count, 9);
    EXPECT_EQ(a_probe->label, "A");
    EXPECT_EQ(a_probe->lamp.get(), &a_light);  // the prefab's own reference, inside instance 20

    // Fetched by its place among the roots, and its name is then checked to be plain "Crate".
    SceneObject& b = scene.root(1);
    EXPECT_EQ(b.name(), "Crate");
    auto* b_probe = b.get_component<TestProbe>();
    EXPECT_EQ(b_probe->count, 1);
    SceneObject& outside = at("Outside");
    // The overrides replaced the prefab's references, which must not come back when resolved.
    EXPECT_EQ(b_probe->lamp.get(), nullptr);
    ASSERT_EQ(b_probe->stops.size(), 1u);
    EXPECT_EQ(b_probe->stops[0].get(), &outside);
    ASSERT_EQ(a_probe->stops.size(), 2u);
    EXPECT_EQ(a_probe->stops[0].get(), &a_light);
    // A reference inside the prefab to its own root leads to this instance, not to the other
    // crate.
    EXPECT_EQ(a_probe->stops[1].get(), &a);
    EXPECT_TRUE(b.child(0).active_self());

    auto* outside_probe = outside.get_component<TestProbe>();
    // A reference from outside goes into instance 20 and ends at a component of its Light.
    EXPECT_EQ(outside_probe->partner.get(), a_light.get_component<TestReceiver>());
    EXPECT_EQ(outside_probe->lamp.get(), &a_light);
    ASSERT_EQ(outside_probe->stops.size(), 3u);
    EXPECT_EQ(outside_probe->stops[0].get(), &a);
    EXPECT_EQ(outside_probe->stops[1].get(), &b);
    EXPECT_EQ(engine.find("#21"), &b);

    // A prefab inside a prefab: its own override, one from the scene through [10, 2], and a
    // reference through two instances.
    auto* nested = at("Convoy/Lead Crate").get_component<TestProbe>();
    EXPECT_EQ(nested->count, 5);
    EXPECT_EQ(nested->label, "nested");
    EXPECT_EQ(nested->lamp.get(), &at("Convoy/Lead Crate/Light"));
    EXPECT_EQ(outside_probe->stops[2].get(), &at("Convoy/Lead Crate/Light"));
}

TEST_F(SceneFile, NoHookRunsBeforeTheWholeFileIsBuilt) {
    // -1 cannot be a count of hooks, so a callback that did not run would fail the check for 0.
    int creates_seen = -1;
    std::size_t roots_seen = 0;
    ASSERT_TRUE(test_support::succeeded(
        load_scene_file(engine, engine.scenes().current(), kScenes / "good.json", [&] {
            creates_seen = counters.creates;
            roots_seen = engine.scenes().current().root_count();
        })));
    EXPECT_EQ(creates_seen, 0);
    EXPECT_EQ(roots_seen, 1u);  // only the staging object
    // One and not two: Panel is active, while the lamp's probe waits for its object to be
    // activated.
    EXPECT_EQ(counters.creates, 1);
}

TEST_F(SceneFile, InstantiatedPrefabIsActivatedUnderItsParent) {
    SceneObject& holder = engine.create_object("Holder");
    const Result<SceneObject*> result = instantiate_prefab(engine, "prefabs/crate.json", &holder);
    ASSERT_TRUE(test_support::succeeded(result));
    SceneObject* crate = result.value();
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->parent(), &holder);
    EXPECT_EQ(holder.child_count(), 1u);
    // Holder is the one root left, so nothing used for building stays behind in the scene.
    EXPECT_EQ(engine.scenes().current().root_count(), 1u);
    EXPECT_EQ(counters.created_labels, std::vector<std::string>{"Crate"});
    EXPECT_EQ(crate->get_component<TestProbe>()->lamp.get(), &crate->child(0));

    // The failing call has the same parent, and the child count after it must still be 1.
    const std::string missing =
        test_support::error_of(instantiate_prefab(engine, "prefabs/none.json", &holder));
    EXPECT_NE(missing.find("none.json: no such prefab file"), std::string::npos) << missing;
    EXPECT_EQ(holder.child_count(), 1u);
}

// One row of the error table: the name becomes both the file name and the name of the test.
struct BadFile {
    const char* name;
    const char* text;  // nullptr: the file does not exist
    // A part of the message, not the whole: the fixed folder in front is left out, and some rows
    // stop before a long list ends.
    const char* expected;
};

// Each case puts one fault in an otherwise good file; the message must name the place.
const BadFile kBadFiles[] = {
    {"missing_file", nullptr, "missing_file.json: no such file"},
    {"invalid_json", "{\"objects\": [\n  {\"name\": \"A\",}\n]}",
     "invalid_json.json:2:16: invalid JSON: "},
    {"top_level_key", R"({"objects": [], "extra": 1})",
     R"(top_level_key.json: unknown key "extra" (allowed: objects))"},
    {"prefab_as_scene", R"({"object": {"name": "A"}})",
     R"(prefab_as_scene.json: unknown key "object" (allowed: objects))"},
    {"object_key", R"({"objects": [{"name": "A", "children": [{"name": "B", "colour": 1}]}]})",
     R"(object_key.json: A/B: unknown key "colour")"},
    {"empty_key", R"({"": 1})", R"(empty_key.json: unknown key "" (allowed: objects))"},
    {"newline_in_name", "{\"objects\": [{\"name\": \"A\\nB\", \"colour\": 1}]}",
     R"(newline_in_name.json: A\u000aB: unknown key "colour")"},
    {"prefab_above_content",
     R"({"objects": [{"name": "A", "prefab": "../scenes/prefabs/x.json"}]})",
     R"(prefab_above_content.json: A: prefab: the path "../scenes/prefabs/x.json" leaves the content folder)"},
    {"prefab_absolute", R"({"objects": [{"name": "A", "prefab": "/etc/passwd"}]})",
     R"(prefab_absolute.json: A: prefab: the path "/etc/passwd" must be relative to the content folder)"},
    {"prefab_nul", R"({"objects": [{"name": "A", "prefab": "prefabs/crate.json\u0000.txt"}]})",
     R"(prefab_nul.json: A: prefab: the path "prefabs/crate.json\u0000.txt" holds a control character)"},
    {"prefab_empty", R"({"objects": [{"name": "A", "prefab": ""}]})",
     R"(prefab_empty.json: A: prefab: the path is empty)"},
    {"float_too_large",
     R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "fields": {"speed": 1e39}}]}]})",
     "float_too_large.json: A: TestProbe.speed: number out of range for a float: 1e39"},
    {"position_too_large",
     R"({"objects": [{"name": "A", "transform": {"position": [0, -1e39, 0]}}]})",
     "position_too_large.json: A: transform.position: element 1: number out of range for a float: "
     "-1e39"},
    {"colour_above_one",
     R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "fields": {"tint": [0.5, 1.5, 0]}}]}]})",
     "colour_above_one.json: A: TestProbe.tint: element 1: expected 0..1, found 1.5"},
    {"colour_below_zero",
     R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "fields": {"tint": [0, 0, 0, -0.1]}}]}]})",
     "colour_below_zero.json: A: TestProbe.tint: element 3: expected 0..1, found -0.1"},
    {"missing_name", R"({"objects": [{"name": "A"}, {"id": 3}]})",
     R"(missing_name.json: objects[1]: missing "name")"},
    {"bad_active", R"({"objects": [{"name": "A", "active": 1}]})",
     "bad_active.json: A: active: expected true or false, found 1"},
    {"bad_transform", R"({"objects": [{"name": "A", "transform": {"position": [1, 2]}}]})",
     "bad_transform.json: A: transform.position: expected 3 numbers"},
    {"unknown_type", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
     R"(unknown_type.json: A: unknown component type "Nope")"},
    {"unknown_field",
     R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "fields": {"sped": 1}}]}]})",
     "unknown_field.json: A: TestProbe.sped: unknown field (TestProbe has flag, count, speed"},
    {"wrong_float",
     R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [
        {"type": "TestProbe", "fields": {"speed": "fast"}}]}]}]})",
     R"(wrong_float.json: A/B: TestProbe.speed: expected a number, found "fast")"},
    {"wrong_int",
     R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "fields": {"count": 2.5}}]}]})",
     "wrong_int.json: A: TestProbe.count: expected a whole number, found 2.5"},
    {"wrong_bool",
     R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "fields": {"flag": "yes"}}]}]})",
     R"(wrong_bool.json: A: TestProbe.flag: expected true or false, found "yes")"},
    {"wrong_color",
     R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "fields": {"tint": [1, "red", 0]}}]}]})",
     R"(wrong_color.json: A: TestProbe.tint: element 1: expected a number, found "red")"},
    {"not_a_reference",
     R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "fields": {"lamp": 4}}]}]})",
     R"(not_a_reference.json: A: TestProbe.lamp: expected a reference {"ref": ID})"},
    {"dangling",
     R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "fields": {"lamp": {"ref": 99}}}]}]})",
     R"(dangling.json: A: TestProbe.lamp: dangling reference {"ref": 99}: no id 99 in this file)"},
    {"dangling_in_array",
     R"({"objects": [{"id": 1, "name": "A", "components": [
        {"type": "TestProbe", "fields": {"stops": [{"ref": 1}, {"ref": 8}]}}]}]})",
     R"(dangling_in_array.json: A: TestProbe.stops: dangling reference {"ref": 8})"},
    {"object_ref_to_component",
     R"({"objects": [{"name": "A", "components": [
        {"type": "TestProbe", "fields": {"lamp": {"ref": 5}}}, {"id": 5, "type": "TestReceiver"}]}]})",
     "object_ref_to_component.json: A: TestProbe.lamp: the reference names a component "
     "(TestReceiver), not an object"},
    {"component_ref_wrong_type",
     R"({"objects": [{"id": 1, "name": "A", "components": [
        {"type": "TestProbe", "fields": {"partner": {"ref": 1}}}]}]})",
     "component_ref_wrong_type.json: A: TestProbe.partner: the reference is not a TestReceiver"},
    {"duplicate_object_id", R"({"objects": [{"id": 1, "name": "A"}, {"id": 1, "name": "B"}]})",
     "duplicate_object_id.json: B: duplicate id 1 (already used by A)"},
    {"duplicate_component_id",
     R"({"objects": [{"id": 1, "name": "A", "children": [
        {"name": "B", "components": [{"id": 1, "type": "TestReceiver"}]}]}]})",
     "duplicate_component_id.json: A/B: duplicate id 1 (already used by A)"},
    {"bad_id", R"({"objects": [{"id": "one", "name": "A"}]})",
     R"(bad_id.json: A: id: expected a positive whole number, found "one")"},
    {"unknown_operation",
     R"({"objects": [{"name": "A", "components": [{"id": 2, "type": "TestReceiver"},
        {"type": "TestProbe", "fields": {"on_press": [{"target": {"ref": 2}, "operation": "explode"}]}}]}]})",
     R"(unknown_operation.json: A: TestProbe.on_press: binding 0: unknown operation "explode" (TestReceiver has ping, set_level)"},
    {"argument_wrong_kind",
     R"({"objects": [{"name": "A", "components": [{"id": 2, "type": "TestReceiver"},
        {"type": "TestProbe", "fields": {"on_press": [
          {"target": {"ref": 2}, "operation": "ping"},
          {"target": {"ref": 2}, "operation": "set_level", "arg": 1.5}]}}]}]})",
     "argument_wrong_kind.json: A: TestProbe.on_press: binding 1: set_level takes an int (a "
     "whole number), found 1.5"},
    {"argument_to_no_argument",
     R"({"objects": [{"name": "A", "components": [{"id": 2, "type": "TestReceiver"},
        {"type": "TestProbe", "fields": {"on_press": [{"target": {"ref": 2}, "operation": "ping", "arg": 3}]}}]}]})",
     "binding 0: ping takes no argument, found 3"},
    {"argument_missing_value",
     R"({"objects": [{"name": "A", "components": [{"id": 2, "type": "TestReceiver"},
        {"type": "TestProbe", "fields": {"on_press": [{"target": {"ref": 2}, "operation": "say", "arg": null}]}}]}]})",
     "binding 0: say takes a string, found null"},
    {"binding_key",
     R"({"objects": [{"name": "A", "components": [{"id": 2, "type": "TestReceiver"},
        {"type": "TestProbe", "fields": {"on_press": [{"target": {"ref": 2}, "op": "ping"}]}}]}]})",
     R"(TestProbe.on_press: binding 0: unknown key "op")"},
    {"field_reader_throws",
     R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "fields": {"fuse": 1}}]}]})",
     "field_reader_throws.json: A: TestProbe.fuse: reading the field threw: fuse blew on 1"},
    {"prefab_missing",
     R"({"objects": [{"name": "A", "children": [{"prefab": "prefabs/missing.json"}]}]})",
     R"(prefab_missing.json: A/children[0]: prefab "prefabs/missing.json" not found)"},
    {"prefab_cycle", R"({"objects": [{"name": "Top", "prefab": "prefabs/loop_a.json"}]})",
     R"(prefab "prefabs/loop_a.json" includes itself)"},
    {"override_missing_id",
     R"({"objects": [{"name": "C", "prefab": "prefabs/crate.json", "overrides": [{"target": 42, "active": false}]}]})",
     R"(override_missing_id.json: C: overrides[0]: target 42 is not an id in prefab "prefabs/crate.json")"},
    {"override_wrong_kind",
     R"({"objects": [{"name": "C", "prefab": "prefabs/crate.json", "overrides": [{"target": 3, "fields": {}}]}]})",
     R"(override_wrong_kind.json: C: overrides[0]: target 3 is an object: unknown key "fields")"},
    {"override_field_type",
     R"({"objects": [{"name": "C", "prefab": "prefabs/crate.json", "overrides": [{"target": 2, "fields": {"count": "x"}}]}]})",
     R"(override_field_type.json: C: TestProbe.count: expected a whole number, found "x")"},
    {"dangling_into_instance",
     R"({"objects": [{"id": 20, "name": "C", "prefab": "prefabs/crate.json"},
        {"name": "D", "components": [{"type": "TestProbe", "fields": {"lamp": {"ref": [20, 9]}}}]}]})",
     R"(dangling_into_instance.json: D: TestProbe.lamp: dangling reference {"ref": [20, 9]}: no id 9 in prefab instance 20)"},
    {"path_through_non_instance",
     R"({"objects": [{"id": 20, "name": "C"},
        {"name": "D", "components": [{"type": "TestProbe", "fields": {"lamp": {"ref": [20, 1]}}}]}]})",
     "path_through_non_instance.json: D: TestProbe.lamp: reference {\"ref\": [20, 1]}: id 20 is "
     "not "
     "a prefab instance"},
};

// GoogleTest calls this to show the parameter of a failed case. Without it the struct would be
// printed as raw bytes.
void PrintTo(const BadFile& bad, std::ostream* out) {
    *out << bad.name;
}

// Joins the scene fixture with a table row, so the cases get the same engine, counters and
// registered types.
class SceneFileErrors : public SceneFile, public ::testing::WithParamInterface<BadFile> {};

TEST_P(SceneFileErrors, NameTheFaultAndAddNothing) {
    const BadFile& bad = GetParam();
    // The bad scene lies in the temporary folder, while the prefabs it names are still looked up
    // in the engine's content folder, kScenes. An error can therefore begin with either path.
    const std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) / "scene_file_errors";
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / (std::string(bad.name) + ".json");
    // A file from an earlier run may still be there, and the missing_file case needs it to be
    // absent.
    std::filesystem::remove(file);
    if (bad.text != nullptr) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the loader opens the file.
        std::ofstream(file) << bad.text;
    }
    // An object from before the load, with a live probe. It must be the one root afterwards, which
    // shows that a failed load neither adds nor removes anything.
    SceneObject& existing = engine.create_object("Existing");
    existing.add_component<TestProbe>();
    // Adding the probe above has run its create hook, so the counts are reset to leave just those
    // of the load.
    counters = {};

    const std::string error =
        test_support::error_of(load_scene_file(engine, engine.scenes().current(), file));

    EXPECT_NE(error.find(bad.expected), std::string::npos)
        << "message: " << error << "\nexpected: " << bad.expected;
    // A fault inside a prefab is reported against the prefab's file.
    EXPECT_TRUE(error.starts_with(dir.string()) || error.starts_with(kScenes.string())) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    Scene& scene = engine.scenes().current();
    ASSERT_EQ(scene.root_count(), 1u);
    EXPECT_EQ(&scene.root(0), &existing);
    // Objects that were built and then thrown away must run neither hook: a destroy without a
    // create would be as wrong as a create.
    EXPECT_EQ(counters.creates, 0);
    EXPECT_EQ(counters.destroys, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, SceneFileErrors, ::testing::ValuesIn(kBadFiles),
                         test_support::CaseName{});

TEST_F(SceneFile, FailedLoadRunsNoHookEvenAfterBuildingEverything) {
    // The fault is a reference, found only once every object and component exists.
    const std::filesystem::path file =
        std::filesystem::path(::testing::TempDir()) / "late_fault.json";
    // The components have no ids, so id 2 does not exist although the file holds three components.
    // The reference can be judged once all ids are known, which is what makes this a late fault.
    std::ofstream(file) << R"({"objects": [
        {"id": 1, "name": "A", "components": [{"type": "TestProbe"}, {"type": "TestProbe"}]},
        {"name": "B", "components": [{"type": "TestProbe", "fields": {"lamp": {"ref": 2}}}]}]})";
    bool before_activation_ran = false;
    const std::string error = test_support::error_of(load_scene_file(
        engine, engine.scenes().current(), file, [&] { before_activation_ran = true; }));
    EXPECT_NE(error.find("B: TestProbe.lamp: dangling reference"), std::string::npos) << error;
    // The callback belongs to a load that succeeded in full, so it must stay out of this one.
    EXPECT_FALSE(before_activation_ran);
    EXPECT_EQ(engine.scenes().current().root_count(), 0u);
    // The id of the discarded object A must be forgotten too, or the search would reach an object
    // that is gone.
    EXPECT_EQ(engine.find("#1"), nullptr);
    // A frame gives any hook or removal that was put off the chance to run before the counts are
    // checked.
    engine.run_frame(0.02f);
    EXPECT_EQ(counters.creates, 0);
    EXPECT_EQ(counters.destroys, 0);
}

TEST_F(SceneFile, DeepNestingIsRefusedNotFollowed) {
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "deep.json";
    // 100,000 open brackets on one line: a parser that calls itself for each level without a limit
    // could run out of stack here, which would end the test program and not just this test.
    std::ofstream(file) << "{\"objects\": " << std::string(100000, '[') << std::string(100000, ']')
                        << "}";
    const std::string error =
        test_support::error_of(load_scene_file(engine, engine.scenes().current(), file));
    EXPECT_NE(error.find("deep.json:1:"), std::string::npos) << error;
    EXPECT_NE(error.find("nested deeper than"), std::string::npos) << error;
}

// Content folders generated per test: deep and large inputs are made here, not committed.
class GeneratedContent : public ::testing::Test {
protected:
    // Starts from an empty folder, so files of an earlier run with the same test name cannot be
    // picked up.
    GeneratedContent() {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "prefabs");
    }
    void write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the file is complete when a
        // load follows.
        std::ofstream(dir_ / name, std::ios::trunc) << text;
    }
    // Returns the error text, or "(succeeded)" when the load worked, so a test can compare either
    // outcome as a string.
    std::string load(const std::string& name) {
        return test_support::error_of(
            load_scene_file(engine_, engine_.scenes().current(), dir_ / name));
    }

    // One folder per test: ctest runs them side by side.
    std::filesystem::path dir_ = std::filesystem::path(::testing::TempDir()) /
                                 (std::string("generated_content_") +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Must be declared after dir_: members are initialised in the order of declaration, and the
    // configuration here copies the path.
    Engine engine_{EngineConfig{.seed = 1, .content_dir = dir_}};
};

// 30 prefabs of 250 nested children each, every one including the next at its deepest
// object: each file is well within the JSON depth cap, the whole tree is 7,500 deep.
TEST_F(GeneratedContent, ObjectNestingThroughAPrefabChainIsCapped) {
    constexpr int kPrefabs = 30;
    constexpr int kLevels = 250;
    for (int p = 0; p < kPrefabs; ++p) {
        std::string text = "{\"object\": ";
        // Opens one object and its children array per level. The innermost array then gets the
        // next prefab or, in the last file, a plain object, and the second loop closes the levels
        // again.
        for (int level = 0; level < kLevels; ++level) {
            text += "{\"name\": \"L\", \"children\": [";
        }
        text += p + 1 < kPrefabs ? "{\"prefab\": \"prefabs/p" + std::to_string(p + 1) + ".json\"}"
                                 : std::string("{\"name\": \"End\"}");
        for (int level = 0; level < kLevels; ++level) {
            text += "]}";
        }
        write("prefabs/p" + std::to_string(p) + ".json", text + "}");
    }
    write("scene.json", R"({"objects": [{"name": "Top", "prefab": "prefabs/p0.json"}]})");

    const std::string error = load("scene.json");

    EXPECT_NE(error.find("objects nested deeper than 256 levels (prefabs included)"),
              std::string::npos)
        << error;
    // p0 has 250 levels, which is still below 256, so the limit is passed a few levels into p1 and
    // the message must name that file. It also shows that the depth is counted across files and
    // not anew for each one.
    EXPECT_NE(error.find("prefabs/p1.json"), std::string::npos) << error;
    EXPECT_EQ(engine_.scenes().current().root_count(), 0u);
}

// 25 prefabs of a few bytes, each including the next twice: 2^25 objects if followed.
TEST_F(GeneratedContent, APrefabExpansionBeyondTheObjectLimitIsRefusedBeforeBuilding) {
    constexpr int kPrefabs = 25;
    for (int p = 0; p < kPrefabs; ++p) {
        // For the last file this names a prefab that is not written, but the text goes unused
        // there: that file is the leaf.
        const std::string next = "{\"prefab\": \"prefabs/p" + std::to_string(p + 1) + ".json\"}";
        write("prefabs/p" + std::to_string(p) + ".json",
              p + 1 < kPrefabs
                  ? "{\"object\": {\"name\": \"N\", \"children\": [" + next + ", " + next + "]}}"
                  : std::string("{\"object\": {\"name\": \"Leaf\"}}"));
    }
    write("scene.json", R"({"objects": [{"name": "Top", "prefab": "prefabs/p0.json"}]})");

    const std::string error = load("scene.json");

    // Level n holds 2^n objects, so 18 levels make 2^18 - 1 = 262,143, already above the limit.
    // All 25 would make 33,554,431. The error is given at Top, the object whose prefab starts the
    // expansion.
    EXPECT_NE(error.find("scene.json: Top: prefab \"prefabs/p0.json\" would make more than "
                         "250000 objects in one load"),
              std::string::npos)
        << error;
    EXPECT_EQ(engine_.scenes().current().root_count(), 0u);
}

TEST_F(GeneratedContent, ManyPlainObjectsBeyondTheObjectLimitAreRefused) {
    std::string text = "{\"objects\": [";
    // The bound is inclusive: 250,001 objects, one more than the limit allows.
    for (int i = 0; i <= 250000; ++i) {
        text += i == 0 ? "{\"name\": \"A\"}" : ",{\"name\": \"A\"}";
    }
    write("scene.json", text + "]}");

    const std::string error = load("scene.json");

    // Without prefabs the limit is met while going through the objects, so the wording differs
    // from the prefab case.
    EXPECT_NE(error.find("scene.json: A: more than 250000 objects in one load"), std::string::npos)
        << error;
    EXPECT_EQ(engine_.scenes().current().root_count(), 0u);
}

TEST_F(GeneratedContent, RootsKeepTheFileOrder) {
    std::string text = "{\"objects\": [";
    for (int i = 0; i < 1000; ++i) {
        text += (i == 0 ? "" : ",") + std::string("{\"name\": \"R") + std::to_string(i) + "\"}";
    }
    write("scene.json", text + "]}");

    ASSERT_EQ(load("scene.json"), "(succeeded)");

    Scene& scene = engine_.scenes().current();
    ASSERT_EQ(scene.root_count(), 1000u);
    for (std::size_t i = 0; i < scene.root_count(); ++i) {
        // An assertion and not an expectation, so a wrong order stops at the first root instead of
        // reporting up to 1,000 of them.
        ASSERT_EQ(scene.root(i).name(), "R" + std::to_string(i));
        // A root must have no parent, so nothing that held it during the load may remain above it.
        ASSERT_EQ(scene.root(i).parent(), nullptr);
    }
}

TEST(ComponentRegistry, InheritedFieldsAndOperationsComeAfterOwnOnes) {
    const ComponentType* derived = ComponentRegistry::global().find("TestProbeDerived");
    ASSERT_NE(derived, nullptr);
    // The lookup by name and the one by C++ type must give the same entry, not two equal ones.
    EXPECT_EQ(ComponentRegistry::global().find(typeid(TestProbeDerived)), derived);
    std::vector<std::string> names;
    for (const FieldInfo* f : derived->all_fields()) {
        names.push_back(f->name);
    }
    // The order is part of the check: the type's own fields first, then those of its base.
    EXPECT_EQ(names, (std::vector<std::string>{"own_value", "base_value"}));
    ASSERT_NE(derived->field("base_value"), nullptr);
    // The operation is registered on the base alone and must be found through the derived type.
    ASSERT_NE(derived->operation("reset"), nullptr);
    EXPECT_EQ(derived->field("missing"), nullptr);

    Engine engine;
    SceneObject& o = engine.create_object("o");
    Component* c = add_component_by_name(o, "TestProbeDerived");
    ASSERT_NE(dynamic_cast<TestProbeDerived*>(c), nullptr);
    // A component made by name knows the registry entry it came from.
    EXPECT_EQ(c->type(), derived);
    // An unknown name is answered with null and not with an exception, so callers have to check
    // the result.
    EXPECT_EQ(add_component_by_name(o, "NoSuchType"), nullptr);
}

TEST(ComponentRegistry, CountsTheEmptyReferencesOfAFieldAndKnowsWhichMayStayEmpty) {
    Engine engine;
    SceneObject& o = engine.create_object("o");
    SceneObject& stop = engine.create_object("stop");
    auto& probe = o.add_component<TestProbe>();
    probe.lamp = Handle<SceneObject>(&stop);
    // One filled handle and two empty ones: the count for stops must be 2, not 3 and not just a
    // yes or no.
    probe.stops = {Handle<SceneObject>(&stop), Handle<SceneObject>(), Handle<SceneObject>()};
    const ComponentType* type = ComponentRegistry::global().find("TestProbe");
    ASSERT_NE(type, nullptr);
    const struct {
        const char* field;
        std::size_t empty;
        bool optional;
    } cases[] = {{"lamp", 0, false}, {"partner", 1, false}, {"stops", 2, true}};
    for (const auto& c : cases) {
        const FieldInfo* field = type->field(c.field);
        ASSERT_NE(field, nullptr);
        // The counter is absent for fields that hold no references, so it is checked before it is
        // called.
        ASSERT_TRUE(field->empty_references) << c.field;
        EXPECT_EQ(field->empty_references(probe), c.empty) << c.field;
        EXPECT_EQ(field->optional, c.optional) << c.field;
    }
    EXPECT_FALSE(type->field("count")->empty_references) << "not a reference";
    EXPECT_FALSE(type->field("on_press")->empty_references) << "an event's targets are checked "
                                                               "when the file is read";
}

TEST(ComponentRegistry, RefusesADuplicateNameAndSurvivesBasesThatLoop) {
    ComponentRegistry& registry = ComponentRegistry::global();
    ComponentType again;
    again.name = "TestProbe";
    // The name is taken by the registration at the top, and a second type under it is refused with
    // an exception.
    EXPECT_THROW(registry.add(std::move(again)), std::logic_error);

    struct LoopA {};
    struct LoopB {};
    ComponentType a;
    a.name = "TestLoopA";
    a.cpp_type = typeid(LoopA);
    // A names B as its base and B names A. The first base is unknown to the registry when A is
    // added, which is allowed because bases are looked up on use.
    a.bases = {typeid(LoopB)};
    ComponentType b;
    b.name = "TestLoopB";
    b.cpp_type = typeid(LoopB);
    b.bases = {typeid(LoopA)};
    // The registry is shared by the whole process and the two entries stay in it, so adding them
    // in a repeated run would throw for a duplicate name.
    if (registry.find("TestLoopA") == nullptr) {  // the test may run more than once per process
        registry.add(std::move(a));
        registry.add(std::move(b));
    }
    // The missing field sends the search from A to B and back to A, so it returns only if the loop
    // is noticed. Collecting the operations below walks the same circle from the other side.
    EXPECT_EQ(registry.find("TestLoopA")->field("nothing"), nullptr);
    EXPECT_TRUE(registry.find("TestLoopB")->all_operations().empty());

    std::vector<const ComponentType*> all = registry.all();
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(),
                               [](const auto* l, const auto* r) { return l->name < r->name; }));
}

TEST(ComponentRegistry, LabelsUnregisteredTypesByTheirCppName) {
    class Unlisted : public Component {};
    EXPECT_EQ(component_type_label(typeid(TestProbe)), "TestProbe");
    // The spelling of a C++ type name depends on the compiler, so the test looks for the class
    // name inside it.
    EXPECT_NE(component_type_label(typeid(Unlisted)).find("Unlisted"), std::string::npos);
    EXPECT_EQ(FieldCodec<Handle<TestReceiver>>::type_name(), "component<TestReceiver>");
}

TEST(EventInvoke, SkipsDestroyedTargetsAndReportsThrowingOperations) {
    Engine engine;
    LogRecorder log(engine.log());
    const ComponentType* type = ComponentRegistry::global().find("TestReceiver");
    SceneObject& first = engine.create_object("First");
    SceneObject& gone = engine.create_object("Gone");
    // The cast is valid because the registry made the component under the name of this type.
    auto* a = static_cast<TestReceiver*>(add_component_by_name(first, "TestReceiver"));
    auto* b = static_cast<TestReceiver*>(add_component_by_name(gone, "TestReceiver"));
    // Creating the receivers is not part of the check, so the record starts empty right before the
    // event is built.
    counters = {};

    Event event;
    // The third value says whether the binding has its own argument. Where it is false, the
    // operation gets what invoke() is given.
    event.add_binding({a, type->operation("fail"), false, {}});
    event.add_binding({b, type->operation("ping"), false, {}});
    event.add_binding({a, type->operation("set_level"), false, {}});
    event.add_binding({a, type->operation("say"), true, Argument{std::string("fixed")}});
    event.add_listener([](const Argument& v) {
        // get_if() gives null when the argument is of another kind, so the listener keeps quiet
        // for the string below.
        if (const int* i = std::get_if<int>(&v)) {
            counters.calls.push_back("listener(" + std::to_string(*i) + ")");
        }
    });
    // Destroyed after the binding was made, so the event is left with a target that no longer
    // exists.
    engine.destroy_immediate(gone);

    // With 3: fail throws and is logged, ping is skipped because its target is gone, set_level
    // takes the 3, say keeps "fixed", and the listener runs after the bindings.
    event.invoke(Argument{3});
    EXPECT_EQ(counters.calls,
              (std::vector<std::string>{"First.set_level(3)", "First.say(fixed)", "listener(3)"}));
    EXPECT_TRUE(log.contains("exception in TestReceiver.event fail on First: jammed"));

    counters = {};
    // A string does not fit set_level, which is then not called but logged as a mismatch. The
    // binding after it still runs, so "First.say(fixed)" is the one call recorded.
    event.invoke(Argument{std::string("not a number")});
    EXPECT_EQ(counters.calls, std::vector<std::string>{"First.say(fixed)"});
    EXPECT_TRUE(log.contains(
        "exception in TestReceiver.event set_level on First: the operation takes int and the "
        "event passed string"));
}

}  // namespace
}  // namespace platform
