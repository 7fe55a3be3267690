#pragma once

// Command-line values read strictly: decimal numbers only (no hex, no "inf"), nothing empty.
// Each reader returns "" or what is wrong, for "army-transport: --NAME: WHAT".

#include <string>
#include <string_view>

namespace platform {

// A decimal number from `low` to `high`; `unit` follows the range in a message (" seconds").
std::string read_option_number(std::string_view text, double low, double high, double& out,
                               std::string_view unit = {});
// A decimal whole number from `low` to `high`.
std::string read_option_whole(std::string_view text, long long low, long long high, int& out);
// Any text but an empty one.
std::string check_option_text(std::string_view text);

}  // namespace platform
