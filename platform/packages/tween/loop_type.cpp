/*
 * Reads a loop type from a scene field by exact, case-sensitive match against the two names that
 * write() produces.
 */
#include "platform/packages/tween/loop_type.h"

namespace platform {

Status FieldCodec<LoopType>::read(const FieldValue& v, LoopType& out, LoadContext& /*context*/) {
    if (v.kind() == FieldValue::Kind::kString) {
        if (v.as_string() == "Restart") {
            out = LoopType::kRestart;
            return {};
        }
        if (v.as_string() == "Yoyo") {
            out = LoopType::kYoyo;
            return {};
        }
    }
    // Wrong kinds and unknown names both end here, with `out` left as it was.
    return make_error("expected a loop type (Restart, Yoyo), found " + v.describe());
}

}  // namespace platform
