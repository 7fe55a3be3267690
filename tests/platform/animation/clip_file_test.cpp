// Clip files: what a clip reads as, and the faults that make one unreadable.

#include <gtest/gtest.h>

#include <string>

#include "platform/animation/animation_clip.h"
#include "platform/animation/animation_system.h"
#include "tests/support/case_name.h"
#include "tests/support/status.h"

namespace platform {
namespace {

// Parses one clip that exercises the defaults as well as the given values: a missing path, a
// colour without alpha, an event without an argument, and no "length" key.
TEST(ClipFile, ReadsCurvesEventsAndLength) {
    const auto parsed = AnimationClip::parse(R"({"wrap": "ping_pong",
        "curves": [{"path": "Wheel/Rim", "property": "rotation",
                    "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [720, 0, 0]}]},
                   {"property": "color", "keys": [{"time": 0.5, "value": [1, 0, 0]}]}],
        "events": [{"time": 1.5, "operation": "honk", "arg": 2.5}, {"time": 0.25, "operation": "start"}]})",
                                             "wheel", "wheel.json");
    ASSERT_TRUE(test_support::succeeded(parsed));
    const std::shared_ptr<AnimationClip>& clip = parsed.value();
    EXPECT_EQ(clip->name, "wheel");
    EXPECT_EQ(clip->wrap, WrapMode::kPingPong);
    // The length is derived from the latest time in the clip: the last rotation key at 2 is later
    // than the last event at 1.5.
    EXPECT_EQ(clip->length, 2.0f);
    ASSERT_EQ(clip->curves.size(), 2u);
    EXPECT_EQ(clip->curves[0].path, "Wheel/Rim");
    // Keys are interpolated linearly: 0.5 of 2 seconds is a quarter of the way, and a quarter of
    // 720 degrees is 180. The angle is not wrapped, so a clip can describe more than one full
    // turn.
    EXPECT_EQ(clip->curves[0].sample(0.5f).x, 180.0f);
    // The colour curve has one key, at 0.5. Sampling after or before it gives that key's value,
    // and the three-element colour gains an alpha of 1.
    EXPECT_EQ(clip->curves[1].sample(2.0f), (Vec4{1, 0, 0, 1}));
    EXPECT_EQ(clip->curves[1].sample(0.0f), (Vec4{1, 0, 0, 1}));
    ASSERT_EQ(clip->events.size(), 2u);
    // Events are sorted by time on parsing: "honk" at 1.5 is written first in the text, but
    // "start" at 0.25 comes out first.
    EXPECT_EQ(clip->events[0].operation, "start");
    EXPECT_FALSE(clip->events[0].has_argument);
    EXPECT_EQ(std::get<float>(clip->events[1].argument), 2.5f);
}

// One malformed clip. The error is a fragment that must occur somewhere in the message, so the
// table can check the location and the reason without repeating the whole text.
struct BadClipCase {
    const char* name;
    const char* text;
    const char* error;
};

class BadClip : public ::testing::TestWithParam<BadClipCase> {};

TEST_P(BadClip, IsRefusedWithTheFaultAndWhere) {
    const std::string error =
        test_support::error_of(AnimationClip::parse(GetParam().text, "bad", "bad.json"));
    // The message must open with the file name passed as the last argument, so that the log leads
    // straight to the faulty file.
    EXPECT_TRUE(error.starts_with("bad.json")) << error;
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

// The 1e39 cases are valid JSON and fit in a double, but exceed the largest float, about 3.4e38.
// They must be refused when the number is narrowed, before an infinity can reach a time, a value
// or an event argument. Locations are zero-based: keys[1] is the second key. In the not_json case
// the column is 2 because the text ends after its one character.
INSTANTIATE_TEST_SUITE_P(
    Table, BadClip,
    ::testing::Values(
        BadClipCase{"not_json", "{", "bad.json:1:2: invalid JSON"},
        BadClipCase{"unknown_wrap", R"({"wrap": "bounce"})",
                    "wrap: expected \"once\", \"loop\" or \"ping_pong\""},
        BadClipCase{"unknown_key", R"({"speed": 2})", "unknown key \"speed\""},
        BadClipCase{
            "unknown_property",
            R"({"curves": [{"property": "size", "keys": [{"time": 0, "value": [1, 1, 1]}]}]})",
            "curves[0]: property: expected \"position\""},
        BadClipCase{"no_keys", R"({"curves": [{"property": "scale", "keys": []}]})",
                    "curves[0]: keys: expected an array of at least one key"},
        BadClipCase{"keys_out_of_order",
                    R"({"curves": [{"property": "scale", "keys": [{"time": 1, "value": [1, 1, 1]},
                                                                   {"time": 0.5, "value": [2, 2, 2]}]}]})",
                    "curves[0]: keys[1]: time 0.5 does not come after the key before it"},
        BadClipCase{
            "short_value",
            R"({"curves": [{"property": "position", "keys": [{"time": 0, "value": [1, 1]}]}]})",
            "keys[0]: value: expected [x, y, z]"},
        BadClipCase{
            "negative_time",
            R"({"curves": [{"property": "position", "keys": [{"time": -1, "value": [1, 1, 1]}]}]})",
            "keys[0]: time: expected seconds from 0, found -1"},
        BadClipCase{
            "key_time_out_of_range",
            R"({"curves": [{"property": "position", "keys": [{"time": 1e39, "value": [1, 1, 1]}]}]})",
            "keys[0]: time: expected seconds from 0, found 1e39"},
        BadClipCase{
            "key_value_out_of_range",
            R"({"curves": [{"property": "position", "keys": [{"time": 0, "value": [1e39, 1, 1]}]}]})",
            "keys[0]: value: element 0: number out of range for a float: 1e39"},
        BadClipCase{
            "colour_key_above_one",
            R"({"curves": [{"property": "color", "keys": [{"time": 0, "value": [1, 0, 2]}]}]})",
            "keys[0]: value: element 2: expected 0..1, found 2"},
        BadClipCase{"length_out_of_range", R"({"length": 1e39})",
                    "length: expected seconds from 0, found 1e39"},
        BadClipCase{"event_argument_out_of_range",
                    R"({"events": [{"time": 0, "operation": "x", "arg": -1e39}]})",
                    "events[0]: arg: the argument -1e39 is out of range for a float"},
        BadClipCase{"event_without_operation", R"({"events": [{"time": 1}]})",
                    "events[0]: operation: expected the name"},
        BadClipCase{"event_argument_an_array",
                    R"({"events": [{"time": 0, "operation": "x", "arg": [1]}]})",
                    "events[0]: arg: an event argument"},
        BadClipCase{"length_before_last_event",
                    R"({"length": 1, "events": [{"time": 2, "operation": "x"}]})",
                    "shorter than the last key or event"},
        BadClipCase{"repeated_key", R"({"wrap": "once", "wrap": "loop"})",
                    "key \"wrap\" appears twice"},
        BadClipCase{
            "unknown_key_in_a_key",
            R"({"curves": [{"property": "scale", "keys": [{"time": 0, "value": [1, 1, 1], "ease": 1}]}]})",
            "curves[0]: keys[0]: unknown key \"ease\""}),
    test_support::CaseName{});

// Parsing 80000 nested arrays by unbounded recursion could exhaust the stack, so depth has to be
// reported as an ordinary error. The brackets are balanced, which leaves the parser no syntax
// error to report in place of the depth.
TEST(ClipFile, DeepNestingIsRefusedWithTheLine) {
    // The newline after the key puts the brackets on the second line, which is what the
    // "deep.json:2:" check below relies on.
    const std::string text =
        "{\"wrap\":\n" + std::string(80000, '[') + std::string(80000, ']') + "}";
    const std::string error =
        test_support::error_of(AnimationClip::parse(text, "deep", "deep.json"));
    EXPECT_NE(error.find("deep.json:2:"), std::string::npos) << error;
    EXPECT_NE(error.find("nested deeper than"), std::string::npos) << error;
}

struct NameCase {
    const char* name;
    const char* text;
    bool ok;
};

class ContentName : public ::testing::TestWithParam<NameCase> {};

// Checks the name alone; no file is created or opened. The text is printed on failure because the
// result is just true or false.
TEST_P(ContentName, StaysInsideTheContentFolder) {
    EXPECT_EQ(check_content_name(GetParam().text).ok(), GetParam().ok) << GetParam().text;
}

// Forward slashes may separate folders, and spaces, dots, dashes and underscores may appear within
// a part. A part that is empty or is ".." is refused, as are a leading slash and a backslash,
// which Windows would treat as a separator. The dots in "v1.2-open_gate" show that a dot by itself
// is no reason to refuse.
INSTANTIATE_TEST_SUITE_P(Table, ContentName,
                         ::testing::Values(NameCase{"plain", "CheckpostAnim", true},
                                           NameCase{"folder_and_space", "traffic/wheel spin", true},
                                           NameCase{"dots_and_dashes", "v1.2-open_gate", true},
                                           NameCase{"empty", "", false},
                                           NameCase{"parent_folder", "../secrets", false},
                                           NameCase{"empty_part", "a//b", false},
                                           NameCase{"absolute", "/etc/passwd", false},
                                           NameCase{"backslash", "a\\b", false}),
                         test_support::CaseName{});

}  // namespace
}  // namespace platform
