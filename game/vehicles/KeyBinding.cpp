/*
 * Looks up a scene value's key name and yields its key code; a non-string or unknown name leaves
 * the output untouched.
 */
#include "game/vehicles/KeyBinding.h"

namespace platform {

Status FieldCodec<Key>::read(const FieldValue& v, Key& out, LoadContext& /*context*/) {
    if (v.kind() == FieldValue::Kind::kString) {
        if (const auto key = key_from_name(v.as_string())) {
            out = *key;
            return {};
        }
    }
    return make_error("expected a key name (Space, A, M, Up, ...), found " + v.describe());
}

}  // namespace platform
