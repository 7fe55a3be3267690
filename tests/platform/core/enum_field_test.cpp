// Enum fields read and written by name, and the message for a name the field does not take.

#include "platform/core/enum_field.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "tests/support/case_name.h"

namespace platform {
namespace {

// Checks how enum fields are read, written and reported when a table pairs their values with
// names. The parameterised cases parse a JSON text into a field value, read that into a Gear and
// compare either the value or the whole error message. The two plain tests call the message
// builder, the writer and the two lookups directly, without any JSON. The order of kGearNames
// matters, because an error lists the names in table order.
enum class Gear { kLow, kHigh, kReverse, kNeutral };

// kNeutral has no name: files cannot give it, and it is written as null.
constexpr EnumName<Gear> kGearNames[] = {
    {Gear::kLow, "low"}, {Gear::kHigh, "high"}, {Gear::kReverse, "reverse"}};

struct ReadCase {
    const char* name;
    const char* json;
    std::optional<Gear> gear;
    const char* error;
};

class EnumFieldRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(EnumFieldRead, TakesTheNamesOfItsTableAndListsThemForAnyOtherValue) {
    const ReadCase& c = GetParam();
    const Result<std::shared_ptr<const FieldValue>> value = parse_field_value(c.json);
    ASSERT_TRUE(value.ok()) << value.error();
    // kNeutral is the one value the table cannot give, so finding it after a failed read shows
    // that nothing was stored.
    Gear gear = Gear::kNeutral;
    const Status read = read_enum_field(*value.value(), gear, kGearNames);
    // A failed read becomes nullopt, so one comparison serves both outcomes: "low" gives kLow and
    // "High" gives nullopt.
    EXPECT_EQ(read ? std::optional<Gear>(gear) : std::nullopt, c.gear);
    EXPECT_EQ(read ? std::string() : read.error(), c.error);
    if (!read) {
        EXPECT_EQ(gear, Gear::kNeutral) << "a failed read leaves the field alone";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, EnumFieldRead,
    ::testing::Values(ReadCase{"first", R"("low")", Gear::kLow, ""},
                      ReadCase{"last", R"("reverse")", Gear::kReverse, ""},
                      ReadCase{"other_case", R"("High")", std::nullopt,
                               R"(expected "low", "high" or "reverse", found "High")"},
                      ReadCase{"unknown", R"("neutral")", std::nullopt,
                               R"(expected "low", "high" or "reverse", found "neutral")"},
                      ReadCase{"number", "1", std::nullopt,
                               R"(expected "low", "high" or "reverse", found 1)"},
                      ReadCase{"null", "null", std::nullopt,
                               R"(expected "low", "high" or "reverse", found null)"}),
    test_support::CaseName{});

TEST(EnumField, ListsOneOrTwoNamesWithoutCommas) {
    constexpr EnumName<Gear> kOne[] = {{Gear::kLow, "low"}};
    constexpr EnumName<Gear> kTwo[] = {{Gear::kLow, "low"}, {Gear::kHigh, "high"}};
    // The second argument lands in the message as it stands, without added quotes: 3 reads as
    // found 3.
    EXPECT_EQ(unknown_enum_name(kOne, "nothing"), R"(expected "low", found nothing)");
    EXPECT_EQ(unknown_enum_name(kTwo, "3"), R"(expected "low" or "high", found 3)");
}

TEST(EnumField, WritesTheNameAsAStringAndNullForAValueWithoutOne) {
    EXPECT_EQ(write_enum_field(Gear::kHigh, kGearNames), R"("high")");
    EXPECT_EQ(write_enum_field(Gear::kNeutral, kGearNames), "null");
    EXPECT_EQ(enum_name(Gear::kReverse, kGearNames), "reverse");
    EXPECT_EQ(enum_from_name("reverse", kGearNames), Gear::kReverse);
    // Lookup by name is case-sensitive, as reading a field is.
    EXPECT_EQ(enum_from_name("Reverse", kGearNames), std::nullopt);
}

}  // namespace
}  // namespace platform
