// The reader of JSON content files: parse errors, the key check and what messages quote.

#include "platform/core/detail/content_json.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/status.h"

namespace platform::detail {
namespace {

using test_support::error_of;

// The position counts from one: on the second line the closing brace comes after two spaces, the
// quoted b, a colon and a space, which puts it in column 8.
TEST(ContentJson, ParseErrorsNameTheLineColumnAndReason) {
    const std::string error = error_of(parse_json("{\"a\": 1,\n  \"b\": }", "f.json"));
    EXPECT_TRUE(error.starts_with("f.json:2:8: invalid JSON: ")) << error;
    EXPECT_NE(error.find("unexpected '}'"), std::string::npos) << error;
}

// The brackets nest 100000 deep, far past the limit of 512, so the reader must give up early with
// an ordinary error. The text has no line break, so the reported line is 1.
TEST(ContentJson, DeepNestingIsRefusedWithoutWalkingIt) {
    const std::string text = "{\"a\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    const std::string error = error_of(parse_json(text, "deep.json"));
    EXPECT_NE(error.find("deep.json:1:"), std::string::npos) << error;
    EXPECT_NE(error.find("nested deeper than 512 levels"), std::string::npos) << error;
}

TEST(ContentJson, AnEmptyKeyIsAKeyLikeAnyOther) {
    const auto doc = parse_json(R"({"": 1})", "f.json");
    ASSERT_TRUE(test_support::succeeded(doc));
    EXPECT_EQ(error_of(check_keys(doc.value().root(), {JsonKey{"a"}}, "f.json", "")),
              R"(f.json: unknown key "" (allowed: a))");
}

struct KeyCase {
    const char* name;
    const char* text;
    const char* error;  // nullptr: the keys are fine
};

class KeyCheck : public ::testing::TestWithParam<KeyCase> {};

// The parser accepts all of these texts, even the repeated key and the bare array, so the refusal
// has to come from check_keys. Messages are compared whole: file, then "A/B", then the "curves[1]:
// " prefix, then the reason.
TEST_P(KeyCheck, RefusesUnknownRepeatedMissingAndMistypedKeys) {
    const auto doc = parse_json(GetParam().text, "f.json");
    ASSERT_TRUE(test_support::succeeded(doc));
    // Only id is required. The key any gives no type, so the Good case can pass an array for it,
    // while list never occurs in the texts and shows up only in the allowed list, which keeps the
    // order given here.
    const Status status =
        check_keys(doc.value().root(),
                   {JsonKey{"id", JsonType::kInt, true}, JsonKey{"name", JsonType::kString},
                    JsonKey{"list", JsonType::kArray}, JsonKey{"any"}},
                   "f.json", "A/B", "curves[1]: ");
    if (GetParam().error == nullptr) {
        EXPECT_TRUE(test_support::succeeded(status));
    } else {
        EXPECT_EQ(error_of(status), GetParam().error);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeyCheck,
    ::testing::Values(
        KeyCase{"Good", R"({"id": 1, "name": "x", "any": [{}]})", nullptr},
        KeyCase{"Unknown", R"({"id": 1, "colour": 2})",
                R"(f.json: A/B: curves[1]: unknown key "colour" (allowed: id, name, list, any))"},
        KeyCase{"Repeated", R"({"id": 1, "name": "a", "name": "b"})",
                R"(f.json: A/B: curves[1]: key "name" appears twice)"},
        KeyCase{"Missing", R"({"name": "a"})", R"(f.json: A/B: curves[1]: missing "id")"},
        KeyCase{"WrongType", R"({"id": 1.5})",
                "f.json: A/B: curves[1]: id: expected a whole number, found 1.5"},
        KeyCase{"NotAnObject", R"([1])", "f.json: A/B: curves[1]: expected an object, found [1]"},
        KeyCase{
            "ControlCharacterInKey", "{\"id\": 1, \"a\\nb\": 0}",
            R"(f.json: A/B: curves[1]: unknown key "a\u000ab" (allowed: id, name, list, any))"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The first k7 and its repeat stand almost a thousand keys apart, so comparing neighbours would
// not find the pair. Parsing keeps both entries; check_unique_keys is what refuses them.
TEST(ContentJson, ARepeatedKeyIsFoundInALargeObject) {
    std::string text = "{";
    for (int i = 0; i < 1000; ++i) {
        text += "\"k" + std::to_string(i) + "\": 0, ";
    }
    text += "\"k7\": 1}";
    const auto doc = parse_json(text, "f.json");
    ASSERT_TRUE(test_support::succeeded(doc));
    EXPECT_EQ(error_of(check_unique_keys(doc.value().root(), "f.json", "")),
              R"(f.json: key "k7" appears twice)");
}

// The limit of 64 characters includes the quotes and the dots, so a shortened text still ends with
// a closing quote. The function shown escapes control characters in the same way but adds no
// quotes.
TEST(ContentJson, QuotedTextIsEscapedAndShortened) {
    EXPECT_EQ(quoted_text("a\"b\\c\nd"), R"("a\"b\\c\u000ad")");
    const std::string long_text = quoted_text(std::string(100'000, 'x'));
    EXPECT_LE(long_text.size(), 64u);
    EXPECT_TRUE(long_text.ends_with("...\"")) << long_text;
    EXPECT_EQ(shown("Truck\r\nWheel"), "Truck\\u000d\\u000aWheel");
}

}  // namespace
}  // namespace platform::detail
