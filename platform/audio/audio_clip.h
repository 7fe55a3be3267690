#pragma once

// A sound file under the content folder, named in scene files by its path:
// "clip": "sounds/click.wav" or "music/theme.ogg". Its format and length come from the file
// (the WAV header, or the OGG stream through libsndfile); a clip whose file does not exist yet
// has no length of its own, and the backend gives it a default one. A clip longer than
// kStreamLongerThan is streamed by a backend that decodes: read a block at a time while it
// plays instead of decoded whole when it is first played.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/audio/sound_file.h"
#include "platform/core/field_codec.h"
#include "platform/core/result.h"

namespace platform {

struct WavInfo {
    int channels = 0;
    int sample_rate = 0;
    int bits_per_sample = 0;
    std::uint64_t data_bytes = 0;
    // data_bytes / (block align * sample rate).
    double seconds = 0.0;
};

// The format and length of a RIFF/WAVE file (PCM, float or extensible), or what is wrong when it
// is not one.
Result<WavInfo> read_wav_info(const std::filesystem::path& file);

class AudioClip {
public:
    // Seconds.
    static constexpr double kStreamLongerThan = 10.0;

    // No clip.
    AudioClip() = default;
    // A clip without a file (length from the backend's default).
    explicit AudioClip(std::string path) : path_(std::move(path)) {}
    AudioClip(std::string path, const SoundInfo& info) : path_(std::move(path)), info_(info) {}

    // Reads the format of `path` under `content_dir`. A missing file gives a clip without a
    // length; a path that is not .wav or .ogg, a file that cannot be decoded as what its
    // extension says, or a path that leaves the content folder is an error.
    static Result<AudioClip> open(const std::filesystem::path& content_dir,
                                  const std::string& path);

    bool empty() const { return path_.empty(); }
    // Relative to the content folder.
    const std::string& path() const { return path_; }
    // Seconds, from the file; nullopt when the file does not exist.
    std::optional<double> length() const {
        return info_ ? std::optional<double>(info_->seconds) : std::nullopt;
    }
    const std::optional<SoundInfo>& info() const { return info_; }
    bool streamed() const { return info_ && info_->seconds > kStreamLongerThan; }

    bool operator==(const AudioClip& o) const { return path_ == o.path_; }

private:
    std::string path_;
    std::optional<SoundInfo> info_;
};

// A path under the content folder, or null for none. A path whose file does not exist is
// accepted and logged once as it is read.
template <>
struct FieldCodec<AudioClip> {
    static std::string type_name() { return "audio_clip"; }
    static Status read(const FieldValue& v, AudioClip& out, LoadContext& context);
    static std::string write(const AudioClip& value) {
        return value.path().empty() ? "null" : detail::write_string(value.path());
    }
};

}  // namespace platform
