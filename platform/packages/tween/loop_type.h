#pragma once

// How a looping tween repeats: from the start each time, or back and forth (each backward
// cycle plays the forward one in reverse). Scene files write "Restart" or "Yoyo".

#include <string>

#include "platform/core/field_codec.h"

namespace platform {

enum class LoopType { kRestart, kYoyo };

template <>
struct FieldCodec<LoopType> {
    static std::string type_name() { return "loop type"; }
    static Status read(const FieldValue& v, LoopType& out, LoadContext& context);
    static std::string write(LoopType value);
};

}  // namespace platform
