// What --list-components prints.

#include "app/runner/component_listing.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/core/component_registry.h"

namespace platform {
namespace {

TEST(ComponentListing, ShowsEachTypeWithItsSortedFieldsThenOperations) {
    std::ostringstream out;
    list_components(ComponentRegistry::global(), out);
    const std::string text = out.str();
    // One unbroken block, so a further type sorting between TestLabel and TestToggle would break
    // the match, while types before or after it do not matter. TestProbe has operations but no
    // fields, TestSlider fields but no operations, and TestStick neither, so its name stands
    // alone.
    EXPECT_NE(text.find("TestLabel\n"
                        "  text: string\n"
                        "  set_text(string)\n"
                        "TestProbe\n"
                        "  count_up()\n"
                        "  fail()\n"
                        "  hide(object)\n"
                        "  quit()\n"
                        "  report_flag(bool)\n"
                        "  report_place_of(object)\n"
                        "  report_time()\n"
                        "  report_value(float)\n"
                        "  say(string)\n"
                        "  skip(int)\n"
                        "  slow_down(float)\n"
                        "TestSlider\n"
                        "  changed: event\n"
                        "  max: float\n"
                        "  min: float\n"
                        "  value: float\n"
                        "TestStick\n"
                        "TestToggle\n"),
              std::string::npos)
        << text;
}

TEST(ComponentListing, SaysSoWhenNothingIsRegistered) {
    // A registry of its own, as the global one holds the test components registered in this
    // program.
    const ComponentRegistry empty;
    std::ostringstream out;
    list_components(empty, out);
    // Compared whole: the message is all that is printed.
    EXPECT_EQ(out.str(), "no component types are registered\n");
}

}  // namespace
}  // namespace platform
