#pragma once

// Helpers shared by the store tests: a scratch folder and exact comparison of stored values.

#include <stdlib.h>
#include "tests/support/temp_dir.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <system_error>

#include "platform/core/key_value_store.h"

namespace platform::store_test {

using TempDir = test_support::TempDir;

// Floats compare by their bits, so -0.0 and 0.0 differ and a NaN equals itself.
inline bool same_value(const StoredValue& a, const StoredValue& b) {
    if (a.index() != b.index()) {
        return false;
    }
    if (const float* fa = std::get_if<float>(&a)) {
        const float fb = std::get<float>(b);
        return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(fb);
    }
    return a == b;
}

inline std::string describe(const StoredValue& value) {
    return std::string(stored_type_name(value)) + " " + format_stored_value(value);
}

inline std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace platform::store_test
