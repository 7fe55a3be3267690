#pragma once

// A sound file opened for decoding: WAV or OGG Vorbis (through libsndfile). The desktop
// backend decodes short clips whole and streams long ones a block at a time; the clip model
// reads only the format and length. Samples come out as 32-bit floats, -1..1, interleaved by
// channel. Not thread-safe: one reader per thread.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/result.h"

namespace platform {

enum class SoundFormat { kWav, kOgg };

struct SoundInfo {
    SoundFormat format = SoundFormat::kWav;
    int channels = 0;
    int sample_rate = 0;
    // Per channel.
    std::int64_t frames = 0;
    // frames / sample_rate.
    double seconds = 0.0;
};

// The format of a file by its extension (".wav" or ".ogg", any case); an error naming the
// file otherwise.
Result<SoundFormat> sound_format_of(const std::filesystem::path& file);

class SoundFile {
public:
    // An error naming the file and what is wrong with it when it cannot be decoded.
    static Result<SoundFile> open(const std::filesystem::path& file);

    SoundFile(SoundFile&&) noexcept;
    SoundFile& operator=(SoundFile&&) noexcept;
    ~SoundFile();

    const SoundInfo& info() const { return info_; }
    // Fills `out` with whole frames from the read position on; the number of frames read,
    // fewer than asked at the end (0 there).
    std::int64_t read(std::span<float> out);
    // Moves the read position to `frame` (clamped to the file).
    void seek(std::int64_t frame);
    // Every frame from the start.
    std::vector<float> read_all();

private:
    struct Handle;
    SoundFile(std::unique_ptr<Handle> handle, SoundInfo info);

    std::unique_ptr<Handle> handle_;
    SoundInfo info_;
};

}  // namespace platform
