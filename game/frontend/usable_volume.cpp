/*
 * Reads one stored volume and, given a fallback within 0..1, returns a number in that range.
 */
#include "game/frontend/usable_volume.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/key_value_store.h"

float usable_volume(platform::Engine& engine, std::string_view owner, std::string_view key,
                    float fallback) {
    const float stored = engine.store().get_float(key, fallback);
    // NaN fails both comparisons and so falls through to the repair.
    if (stored >= 0.0f && stored <= 1.0f) {
        return stored;
    }
    // clamp() would pass NaN on, hence the fallback; 1.7 becomes 1.0.
    const float used = std::isnan(stored) ? fallback : std::clamp(stored, 0.0f, 1.0f);
    engine.log().write(std::string(owner) + ": stored \"" + std::string(key) + "\" is " +
                       platform::format_stored_value(stored) +
                       ", not a volume from 0 to 1; using " + platform::format_stored_value(used));
    return used;
}
