#pragma once

// Command-line values read strictly: decimal numbers only (no hex, no "inf"), nothing empty.
// Each reader's error says what is wrong, for "army-transport: --NAME: WHAT".

#include <string_view>

#include "platform/core/result.h"

namespace platform {

// A decimal number from `low` to `high`; `unit` follows the range in a message (" seconds").
Result<double> read_option_number(std::string_view text, double low, double high,
                                  std::string_view unit = {});
// A decimal whole number from `low` to `high`, which lie within int's range.
Result<int> read_option_whole(std::string_view text, long long low, long long high);
// Any text but an empty one.
Status check_option_text(std::string_view text);

}  // namespace platform
