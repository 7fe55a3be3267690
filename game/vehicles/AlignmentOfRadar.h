#pragma once

// Where on the screen the radar square sticks. Scene files give the name or the number; a number
// outside 0..6 is kept and leaves the radar where it was.

#include <string>

#include "platform/core/field_codec.h"

enum class AlignmentOfRadar {
    None = 0,
    LeftTop = 1,
    RightTop = 2,
    LeftBot = 3,
    RightBot = 4,
    MiddleTop = 5,
    MiddleBot = 6
};

template <>
struct platform::FieldCodec<AlignmentOfRadar> {
    static std::string type_name() { return "AlignmentOfRadar"; }
    static Status read(const FieldValue& v, AlignmentOfRadar& out, LoadContext& context);
    static std::string write(AlignmentOfRadar value);
};
