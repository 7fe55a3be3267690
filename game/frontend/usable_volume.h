#pragma once

// The music and effects volumes the sound managers read from the store.

#include <string_view>

namespace platform {
class Engine;
}  // namespace platform

// The volume stored under `key`, or `fallback` when none is. A stored volume outside 0..1 is
// reported in the name of `owner` and brought into range for this run; the store keeps what it
// holds.
float usable_volume(platform::Engine& engine, std::string_view owner, std::string_view key,
                    float fallback);
