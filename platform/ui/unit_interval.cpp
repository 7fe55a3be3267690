/*
 * Brings fractions into 0..1, clamping values set by code and refusing out-of-range ones read from
 * a file.
 */
#include "platform/ui/unit_interval.h"

#include <algorithm>
#include <cmath>

namespace platform {

float clamp_unit(float value) {
    // Needed because std::clamp would hand NaN back unchanged.
    if (std::isnan(value)) {
        return 0.0f;
    }
    return std::clamp(value, 0.0f, 1.0f);
}

Status FieldCodec<UnitInterval>::read(const FieldValue& v, UnitInterval& out,
                                      LoadContext& context) {
    float number = 0.0f;
    if (Status read = FieldCodec<float>::read(v, number, context); !read) {
        return read;
    }
    // Written as a negation so that NaN, which fails both comparisons, is refused.
    if (!(number >= 0.0f && number <= 1.0f)) {
        return make_error("expected a number from 0 to 1, found " + v.describe());
    }
    out.value = number;
    return {};
}

}  // namespace platform
