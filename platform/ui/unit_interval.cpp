#include "platform/ui/unit_interval.h"

#include <algorithm>
#include <cmath>

namespace platform {

float clamp_unit(float value) {
    if (std::isnan(value)) {
        return 0.0f;
    }
    return std::clamp(value, 0.0f, 1.0f);
}

std::string FieldCodec<UnitInterval>::read(const FieldValue& v, UnitInterval& out,
                                           LoadContext& context) {
    float number = 0.0f;
    if (std::string error = FieldCodec<float>::read(v, number, context); !error.empty()) {
        return error;
    }
    if (!(number >= 0.0f && number <= 1.0f)) {
        return "expected a number from 0 to 1, found " + v.describe();
    }
    out.value = number;
    return {};
}

}  // namespace platform
