/*
 * Builds WAV files in memory and writes them to disk. Numbers become little-endian bytes, bodies
 * are wrapped in chunks with an id and size, and the chunks are joined under a RIFF header. A
 * whole silent file is made from the same pieces, which tests also combine by hand to get unusual
 * or broken files.
 */
#pragma once

// WAV files written into a test's folder.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace platform {

inline std::string le(std::uint32_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((v >> (8 * i)) & 0xff);
    }
    return out;
}

inline std::string chunk(const std::string& id, const std::string& body) {
    std::string out = id + le(static_cast<std::uint32_t>(body.size()), 4) + body;
    // Chunks start at even offsets, but the size leaves out the pad: a 7-byte body says 7 and
    // takes 8.
    if (body.size() % 2 == 1) {
        out += '\0';
    }
    return out;
}

inline std::string fmt_chunk(int format, int channels, int rate, int bits) {
    // Bytes per frame: 2 channels of 16 bits give 4.
    const int align = channels * bits / 8;
    return chunk("fmt ", le(static_cast<std::uint32_t>(format), 2) +
                             le(static_cast<std::uint32_t>(channels), 2) +
                             le(static_cast<std::uint32_t>(rate), 4) +
                             le(static_cast<std::uint32_t>(rate * align), 4) +
                             le(static_cast<std::uint32_t>(align), 2) +
                             le(static_cast<std::uint32_t>(bits), 2));
}

// The extra 4 counts the "WAVE" tag.
inline std::string riff(const std::string& chunks) {
    return "RIFF" + le(static_cast<std::uint32_t>(4 + chunks.size()), 4) + "WAVE" + chunks;
}

// Silence of `seconds` at 16-bit PCM.
inline std::string wav(double seconds, int channels = 1, int rate = 8000) {
    const auto frames = static_cast<std::size_t>(seconds * rate);
    return riff(fmt_chunk(1, channels, rate, 16) +
                chunk("data", std::string(frames * static_cast<std::size_t>(channels) * 2, '\0')));
}

inline void write_file(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

}  // namespace platform
