#pragma once

// Key codes as scene fields: scene files write the key's name as scripts do ("Space", "M").

#include <string>

#include "platform/core/field_codec.h"
#include "platform/core/input.h"

namespace platform {

template <>
struct FieldCodec<Key> {
    static std::string type_name() { return "key"; }
    static Status read(const FieldValue& v, Key& out, LoadContext& context);
    static std::string write(Key value) { return detail::write_string(key_name(value)); }
};

}  // namespace platform
