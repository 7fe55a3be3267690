// Scripts that read and set registered fields and constants, and check positions.

#include "app/runner/field_commands.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/runner/script_runner.h"
#include "platform/core/component_registry.h"
#include "platform/core/controls.h"
#include "platform/core/engine.h"

namespace platform {
namespace {

// The target for component references and events: its set_text operation leaves a visible trace
// when an event is invoked.
class FieldSign : public Component, public TextDisplay {
public:
    std::string text;
    void set_text(std::string to) { text = std::move(to); }
    std::string displayed_text() const override { return text; }
};

// Has one member for each kind of value the scripts exercise, from plain numbers to references, a
// list and an event. The defaults matter too: FieldStop expects gear still to be 0 after a refused
// line.
class FieldRig : public Component {
public:
    int gear = 0;
    bool lit = false;
    float range = 0.0f;
    std::string label;
    Vec3 offset;
    Quat turn;
    Color tint;
    Handle<SceneObject> follow;
    Handle<FieldSign> sign;
    std::vector<Handle<SceneObject>> stops;
    Event arrived;
};

// Adds nothing of its own, so a field found on it can only come from the base type.
class FieldTrailer : public FieldRig {};

// These registrations run during static initialisation, before any test. The UnknownField case
// quotes the full list of FieldSign's fields, so registering another one here changes that
// message.
const auto sign_registration = register_component<FieldSign>("FieldSign")
                                   .field("text", &FieldSign::text)
                                   .operation("set_text", &FieldSign::set_text);
const auto rig_registration = register_component<FieldRig>("FieldRig")
                                  .field("gear", &FieldRig::gear)
                                  .field("lit", &FieldRig::lit)
                                  .field("range", &FieldRig::range)
                                  .field("label", &FieldRig::label)
                                  .field("offset", &FieldRig::offset)
                                  .field("turn", &FieldRig::turn)
                                  .field("tint", &FieldRig::tint)
                                  .field("follow", &FieldRig::follow)
                                  .field("sign", &FieldRig::sign)
                                  .field("stops", &FieldRig::stops)
                                  .field("arrived", &FieldRig::arrived);
// Naming the base is enough for FieldRig.gear to be found on a FieldTrailer; no field is
// registered a second time.
const auto trailer_registration =
    register_component<FieldTrailer>("FieldTrailer").inherits<FieldRig>();

// Registered by address, so scripts write straight into these globals. They outlive each test,
// which is why the fixture resets them.
int test_level = 0;
bool test_watched = false;
// The UnknownConstant case expects exactly these two names in its message, so a further constant
// registered in this test program would break it.
const auto& level_registration = register_constant("FieldTest.level", &test_level);
const auto& watched_registration = register_constant("FieldTest.watched", &test_watched);

// A script that does not parse throws and fails the test at once, which keeps it apart from errors
// met while running, reported in ScriptResult::error.
Script parsed(const std::string& text) {
    Result<Script> result = parse_script(text);
    if (!result) {
        throw std::invalid_argument(result.error());
    }
    return std::move(result).value();
}

// Rig (FieldRig) and Trailer (FieldTrailer) at the top; Yard at x 100 holding Gate and Sign.
class FieldScript : public ::testing::Test {
public:
    FieldScript() {
        rig = &engine.create_object("Rig").add_component<FieldRig>();
        trailer = &engine.create_object("Trailer").add_component<FieldTrailer>();
        yard = &engine.create_object("Yard");
        // Yard's offset separates world from local positions: Gate at local (1, 2, 3) stands at
        // (101, 2, 3) in the world.
        yard->transform().set_position({100.0f, 0.0f, 0.0f});
        gate = &engine.create_object("Gate", yard);
        gate->transform().set_local_position({1.0f, 2.0f, 3.0f});
        // By name, as a scene file adds it: events find their operations through its type.
        sign = static_cast<FieldSign*>(
            add_component_by_name(engine.create_object("Sign", yard), "FieldSign"));
        test_level = 0;
        test_watched = false;
    }

    // Each call clears the output and builds a new frame loop and runner, but the engine stays, so
    // changes a script makes to the scene remain visible to the test and to a later run.
    ScriptResult run(const std::string& text) {
        out.str("");
        FrameLoop frames(engine, {.fps = 60});
        ScriptRunner runner(frames, writer, commands);
        return runner.run(parsed(text));
    }

    Engine engine;
    // Declared before `writer`, which is built from it; members are initialised in declaration
    // order.
    std::ostringstream out;
    LineWriter writer{out};
    ScriptCommands commands = ScriptCommands::builtin();
    // Set in the constructor and not owned: the objects and components live in `engine`.
    FieldRig* rig = nullptr;
    FieldTrailer* trailer = nullptr;
    SceneObject* yard = nullptr;
    SceneObject* gate = nullptr;
    FieldSign* sign = nullptr;
};

// `set field` then `expect field` with the same or an equivalent value.
struct RoundTrip {
    // Becomes part of the test's name, so it must be unique within its table and hold only
    // letters, digits and underscores, as GoogleTest requires.
    const char* name;
    const char* field;
    // Written as it stands in the script, with the script's own quotes where the value contains
    // spaces or quotes.
    const char* value;
    // May be spelt differently from `value` or carry a tolerance, so the comparison is tested as
    // well as the reading.
    const char* expected;
    // Looks at the C++ member itself, so a set and an expect that were wrong in the same way would
    // still be caught. The fixture is passed for cases that compare with its objects.
    std::function<bool(const FieldScript&, const FieldRig&)> check;
};

// GoogleTest builds a new fixture for each case, so no case sees fields set by another.
class FieldRoundTrip : public FieldScript, public ::testing::WithParamInterface<RoundTrip> {};

// Only the expect line counts as passed, hence 1 for two lines. On failure the script's output is
// shown, as it holds the line with both values.
TEST_P(FieldRoundTrip, SetsTheFieldAndReadsItBack) {
    const RoundTrip& c = GetParam();
    const ScriptResult result =
        run(std::string("set field Rig FieldRig.") + c.field + " " + c.value +
            "\nexpect field Rig FieldRig." + c.field + " " + c.expected + "\n");
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.failed, 0) << out.str();
    EXPECT_EQ(result.passed, 1);
    EXPECT_TRUE(c.check(*this, *rig));
}

// Strings here pass through up to three layers of quoting: C++, the script and JSON. In JsonString
// the script line holds "\"12\"", which unquotes to the JSON string "12" and so stays text instead
// of becoming a number. Among the tolerances, 2.5 against 2.4 ±0.2 differs by 0.1, and the
// vector's 2 against 2.05 by 0.05, within its 0.1. A colour without alpha must equal the same one
// with alpha 1.
INSTANTIATE_TEST_SUITE_P(
    Types, FieldRoundTrip,
    ::testing::Values(
        RoundTrip{"Int", "gear", "3", "3", [](auto&, auto& r) { return r.gear == 3; }},
        RoundTrip{"Bool", "lit", "true", "true", [](auto&, auto& r) { return r.lit; }},
        RoundTrip{"FloatWithinTolerance", "range", "2.5", "2.4 ±0.2",
                  [](auto&, auto& r) { return r.range == 2.5f; }},
        RoundTrip{"PlainWordIsAString", "label", "\"Main gate\"", "\"Main gate\"",
                  [](auto&, auto& r) { return r.label == "Main gate"; }},
        RoundTrip{"JsonString", "label", "\"\\\"12\\\"\"", "\"\\\"12\\\"\"",
                  [](auto&, auto& r) { return r.label == "12"; }},
        RoundTrip{"Vector", "offset", "\"[1, 2, 3]\"", "[1,2.05,3] +-0.1",
                  [](auto&, auto& r) { return r.offset.y == 2.0f; }},
        RoundTrip{"RotationInDegrees", "turn", "[0,90,0]", "[0,90.01,0] ±0.1",
                  [](auto&, auto& r) { return std::abs(r.turn.euler_angles().y - 90.0f) < 1e-3f; }},
        RoundTrip{"ColourWithoutAlpha", "tint", "[1,0.5,0]", "[1,0.5,0,1]",
                  [](auto&, auto& r) { return r.tint.g == 0.5f && r.tint.a == 1.0f; }},
        RoundTrip{"ObjectByPath", "follow", "Yard/Gate", "Yard/Gate",
                  [](auto& f, auto& r) { return r.follow.get() == f.gate; }},
        RoundTrip{"ComponentByItsObject", "sign", "Yard/Sign", "Yard/Sign",
                  [](auto& f, auto& r) { return r.sign.get() == f.sign; }},
        RoundTrip{"NoObject", "follow", "null", "null",
                  [](auto&, auto& r) { return r.follow.get() == nullptr; }},
        RoundTrip{"ListOfObjects", "stops", "\"[\\\"Yard/Gate\\\", \\\"Yard\\\"]\"",
                  "\"[\\\"Yard/Gate\\\", \\\"Yard\\\"]\"",
                  [](auto& f, auto& r) {
                      // The size is checked first, so a short list fails the case instead of being
                      // indexed past its end.
                      return r.stops.size() == 2 && r.stops[0].get() == f.gate &&
                             r.stops[1].get() == f.yard;
                  }},
        RoundTrip{"EventTargetsByPath", "arrived",
                  "\"[{\\\"target\\\": \\\"Yard/Sign\\\", \\\"operation\\\": \\\"set_text\\\", "
                  "\\\"arg\\\": \\\"arrived\\\"}]\"",
                  "\"[{\\\"operation\\\": \\\"set_text\\\", \\\"target\\\": \\\"Yard/Sign\\\", "
                  "\\\"arg\\\": \\\"arrived\\\"}]\"",
                  [](auto& f, auto& r) {
                      // Invoking the event shows that the target, operation and argument were
                      // really connected. The expected JSON lists its keys in another order, so
                      // the match cannot depend on their order.
                      r.arrived.invoke();
                      return f.sign->text == "arrived";
                  }}),
    [](const auto& test) { return std::string(test.param.name); });

// Trailer carries only a FieldTrailer, yet the script names the field by the base type.
TEST_F(FieldScript, AFieldOfABaseTypeIsFoundOnADerivedComponent) {
    const ScriptResult result =
        run("set field Trailer FieldRig.gear 4\nexpect field Trailer FieldRig.gear 4\n");
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.passed, 1);
    EXPECT_EQ(trailer->gear, 4);
}

// Expectations that do not hold: the line, the target and both values.
struct Miss {
    const char* name;
    const char* script;
    // The complete output except for its final newline.
    const char* fail;
};

class FieldMiss : public FieldScript, public ::testing::WithParamInterface<Miss> {};

// A miss is counted in `failed` and leaves `error` empty, unlike the lines in FieldStop. The whole
// output is compared, so anything else printed would fail the case too.
TEST_P(FieldMiss, PrintsBothValues) {
    rig->range = 2.5f;
    rig->offset = {1.0f, 2.0f, 3.0f};
    rig->follow = gate;
    const ScriptResult result = run(GetParam().script);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.failed, 1);
    EXPECT_EQ(out.str(), std::string(GetParam().fail) + "\n");
}

// Each case misses against the values set in the test or the fixture. Z is 3 where 3.5 ±0.1 is
// expected, a gap of 0.5, and the frames line before it moves the reported number to 2. Values are
// printed in the codec's form, so [1,2,3.5] comes back with spaces. PositionInTheWorld gives
// Gate's local position on purpose and must find x at 101.
INSTANTIATE_TEST_SUITE_P(
    Expectations, FieldMiss,
    ::testing::Values(
        Miss{"Float", "expect field Rig FieldRig.range 3",
             "FAIL script:1: expected Rig FieldRig.range = 3, found 2.5"},
        Miss{"OutsideTolerance", "frames 1\nexpect field Rig FieldRig.offset [1,2,3.5] ±0.1",
             "FAIL script:2: expected Rig FieldRig.offset = [1, 2, 3.5] ±0.1, found [1, 2, 3]"},
        Miss{"OtherObject", "expect field Rig FieldRig.follow Yard",
             "FAIL script:1: expected Rig FieldRig.follow = \"Yard\", found \"Yard/Gate\""},
        Miss{"Constant", "expect constant FieldTest.watched true",
             "FAIL script:1: expected FieldTest.watched = true, found false"},
        Miss{"PositionInTheWorld", "expect position Yard/Gate 1 2 3 ±0.5",
             "FAIL script:1: expected Yard/Gate at [1, 2, 3] ±0.5 in the world, found [101, 2, "
             "3]"}),
    [](const auto& test) { return std::string(test.param.name); });

// The second line is off by 0.2 in x and 0.1 in z, both inside ±0.25; the first has no tolerance
// and matches Gate's world position.
TEST_F(FieldScript, PositionIsCheckedInTheWorld) {
    const ScriptResult result =
        run("expect position Yard/Gate 101 2 3\nexpect position Yard/Gate 101.2 2 2.9 ±0.25\n");
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.passed, 2) << out.str();
}

// Four lines give two passes, as setting is not counted. The globals are read directly at the end
// to show that the script reached them.
TEST_F(FieldScript, ConstantsAreSetAndCheckedThroughTheirCodec) {
    const ScriptResult result =
        run("set constant FieldTest.level 7\nset constant FieldTest.watched true\n"
            "expect constant FieldTest.level 7\nexpect constant FieldTest.watched true\n");
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.passed, 2);
    EXPECT_EQ(test_level, 7);
    EXPECT_TRUE(test_watched);
}

// Lines that stop the run name the line, the object and the field.
struct Stop {
    const char* name;
    const char* script;
    // Compared in full, so rewording a message in the runner or a codec means changing it here.
    const char* error;
};

class FieldStop : public FieldScript, public ::testing::WithParamInterface<Stop> {};

// The frames line put in front makes every tested line the second, which is why each expected
// error starts with script:2. The list is filled beforehand so that a refused one can be told from
// an emptied one.
TEST_P(FieldStop, NamesTheLineTheObjectAndTheField) {
    rig->stops = {gate};
    EXPECT_EQ(run(std::string("frames 1\n") + GetParam().script).error, GetParam().error);
    // A refused value sets nothing.
    EXPECT_EQ(rig->gear, 0);
    // An ASSERT, because the next line indexes the list. In MissingReference "Yard" resolves and
    // "Dock" does not, and the list must still hold only Gate: a partly read list is not stored.
    ASSERT_EQ(rig->stops.size(), 1u);
    EXPECT_EQ(rig->stops[0].get(), gate);
}

// The cases run from a malformed field name through unknown types and fields to values a codec
// refuses. BadTolerance expects 0, which gear does hold, so only the missing ± can stop it.
// WrongComponent names an object that exists but carries no FieldSign. In "\xff" the escape takes
// in any hex digits that follow, so text added right after it must not begin with one.
INSTANTIATE_TEST_SUITE_P(
    Lines, FieldStop,
    ::testing::Values(
        Stop{"NotTypeDotField", "expect field Rig gear 1",
             "script:2: expect field: expected Type.field, found \"gear\""},
        Stop{"UnknownType", "set field Rig Crane.gear 1",
             "script:2: set field: no component type is registered as \"Crane\""},
        Stop{"UnknownField", "set field Rig FieldSign.colour 1",
             "script:2: set field: FieldSign has no field \"colour\" (it has text)"},
        Stop{"TypeNotOnObject", "set field Rig FieldSign.text hi",
             "script:2: set field: \"Rig\" has no FieldSign component"},
        Stop{"NoObject", "expect field Crane FieldRig.gear 1",
             "script:2: expect field: no object at \"Crane\" in scene \"\""},
        Stop{"CodecRefuses", "set field Rig FieldRig.gear 2.5",
             "script:2: set field: Rig FieldRig.gear: expected a whole number, found 2.5"},
        Stop{"CodecRefusesExpected", "expect field Rig FieldRig.offset [1,2]",
             "script:2: expect field: Rig FieldRig.offset: expected 3 numbers in [ ], found "
             "[1,2]"},
        Stop{"MissingReference", "set field Rig FieldRig.stops \"[\\\"Yard\\\", \\\"Dock\\\"]\"",
             "script:2: set field: no object at \"Dock\" in scene \"\""},
        Stop{"WrongComponent", "set field Rig FieldRig.sign Yard/Gate",
             "script:2: set field: Rig FieldRig.sign: \"Yard/Gate\": the reference is not a "
             "FieldSign and its object has none"},
        // Not JSON, and not text either: the byte is not UTF-8.
        Stop{"ReferenceNotText", "set field Rig FieldRig.follow \xff",
             "script:2: set field: cannot read the value \"\xff\": value:1:2: invalid JSON: syntax "
             "error while parsing value - invalid string: ill-formed UTF-8 byte; last read: "
             "'\"\xff'"},
        Stop{"FileReference", "set field Rig FieldRig.follow \"{\\\"ref\\\": 1}\"",
             "script:2: set field: name objects by their path, not by {\"ref\": id}"},
        Stop{"BadTolerance", "expect field Rig FieldRig.gear 0 0.5",
             "script:2: expect field: expected a tolerance like ±0.01, found \"0.5\""},
        Stop{"UnknownConstant", "set constant FieldTest.speed 3",
             "script:2: set constant: no constant is registered as \"FieldTest.speed\" (known: "
             "FieldTest.level, FieldTest.watched)"},
        Stop{"ConstantCodec", "set constant FieldTest.level high",
             "script:2: set constant: FieldTest.level: expected a whole number, found \"high\""}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace platform
