/*
 * Reads and writes the radar alignment as a name or a number, using a table indexed by enum value,
 * so names and enumerators must stay in the same order.
 */
#include "game/vehicles/AlignmentOfRadar.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 7> kNames = {"None",     "LeftTop",   "RightTop", "LeftBot",
                                                    "RightBot", "MiddleTop", "MiddleBot"};

}  // namespace

platform::Status platform::FieldCodec<AlignmentOfRadar>::read(const FieldValue& v,
                                                              AlignmentOfRadar& out, LoadContext&) {
    if (v.kind() == FieldValue::Kind::kInt) {
        const std::int64_t n = v.as_int();
        // Only the int range is checked, because the enum is stored as an int: 9 is kept as it is,
        // while 3000000000 is an error.
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) {
            out = static_cast<AlignmentOfRadar>(n);
            return {};
        }
    } else if (v.kind() == FieldValue::Kind::kString) {
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            // The match is exact, including case: "lefttop" is refused.
            if (v.as_string() == kNames[i]) {
                out = static_cast<AlignmentOfRadar>(i);
                return {};
            }
        }
    }
    return platform::make_error(
        "expected None, LeftTop, RightTop, LeftBot, RightBot, MiddleTop, MiddleBot or a "
        "number, found " +
        v.describe());
}

std::string platform::FieldCodec<AlignmentOfRadar>::write(AlignmentOfRadar value) {
    const auto n = static_cast<int>(value);
    // The sign is tested first, since -1 cast to size_t would be a huge index.
    if (n >= 0 && static_cast<std::size_t>(n) < kNames.size()) {
        return detail::write_string(kNames[static_cast<std::size_t>(n)]);
    }
    // Unnamed values are written as numbers, so that read accepts them again: 9 goes out as 9 and
    // comes back as 9.
    return std::to_string(n);
}
