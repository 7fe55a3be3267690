/*
 * Reads and writes loop type fields through one name table, so both directions use the same
 * spelling.
 */
#include "platform/packages/tween/loop_type.h"

#include "platform/core/enum_field.h"

namespace platform {

namespace {

// A new LoopType needs a row here; no assertion counts them.
constexpr EnumName<LoopType> kLoopTypeNames[] = {{LoopType::kRestart, "Restart"},
                                                 {LoopType::kYoyo, "Yoyo"}};

}  // namespace

Status FieldCodec<LoopType>::read(const FieldValue& v, LoopType& out, LoadContext& /*context*/) {
    return read_enum_field(v, out, kLoopTypeNames);
}

std::string FieldCodec<LoopType>::write(LoopType value) {
    return write_enum_field(value, kLoopTypeNames);
}

}  // namespace platform
