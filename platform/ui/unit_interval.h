#pragma once

// A fraction from 0 to 1 as a scene file gives it: fill amounts, scroll positions, blends.
// The file must give a number within the range; a value set from code is clamped instead
// (see clamp_unit).

#include <string>

#include "platform/core/field_codec.h"

namespace platform {

struct UnitInterval {
    float value = 0.0f;
};

// Clamped to 0..1; NaN reads as 0. std::clamp returns the bound itself, so anything at or past
// an end becomes exactly 0 or exactly 1.
float clamp_unit(float value);

template <>
struct FieldCodec<UnitInterval> {
    static std::string type_name() { return "float 0..1"; }
    static Status read(const FieldValue& v, UnitInterval& out, LoadContext& context);
    static std::string write(UnitInterval value) { return detail::write_number(value.value); }
};

}  // namespace platform
