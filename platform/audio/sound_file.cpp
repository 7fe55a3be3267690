/*
 * Opens a WAV or OGG file through libsndfile and hands out its samples as floats. The extension
 * sets the expected format, the container found by the library must agree with it, and then the
 * reader is built from the library handle and the format data. Reading and seeking share the one
 * position kept in that handle, so read_all() also moves it for the next read(). A moved-from
 * reader has no handle: it reads 0 frames and ignores seeks.
 */
#include "platform/audio/sound_file.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace platform {

struct SoundFile::Handle {
    SNDFILE* file = nullptr;
    // Also closes the file on the error returns of open() that come after a successful sf_open.
    ~Handle() {
        if (file != nullptr) {
            sf_close(file);
        }
    }
};

Result<SoundFormat> sound_format_of(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".wav") {
        return SoundFormat::kWav;
    }
    if (ext == ".ogg") {
        return SoundFormat::kOgg;
    }
    return make_error(file.string() + " is not a sound file the game plays (.wav or .ogg)");
}

Result<SoundFile> SoundFile::open(const std::filesystem::path& file) {
    Result<SoundFormat> format = sound_format_of(file);
    if (!format) {
        return make_error(format.error());
    }
    SF_INFO sf_info{};
    auto handle = std::make_unique<Handle>();
    handle->file = sf_open(file.c_str(), SFM_READ, &sf_info);
    if (handle->file == nullptr) {
        // A failed open leaves no handle to ask, so the error text is fetched with null.
        return make_error("cannot decode " + file.string() + ": " + sf_strerror(nullptr));
    }
    const int major = sf_info.format & SF_FORMAT_TYPEMASK;
    // A .wav file may carry the plain or the extensible header, which libsndfile reports as
    // separate types.
    const bool matches = format.value() == SoundFormat::kWav
                             ? (major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX)
                             : major == SF_FORMAT_OGG;
    if (!matches) {
        return make_error(file.string() + " does not hold what its extension says");
    }
    // Both are divisors: the channel count in read(), the rate in the length below.
    if (sf_info.channels <= 0 || sf_info.samplerate <= 0) {
        return make_error(file.string() + " has no channels or no sample rate");
    }
    SoundInfo info;
    info.format = format.value();
    info.channels = sf_info.channels;
    info.sample_rate = sf_info.samplerate;
    info.frames = sf_info.frames;
    // Cast before dividing to keep the fraction: 66150 frames at 44100 Hz give 1.5 seconds.
    info.seconds = static_cast<double>(sf_info.frames) / sf_info.samplerate;
    return SoundFile(std::move(handle), info);
}

SoundFile::SoundFile(std::unique_ptr<Handle> handle, SoundInfo info)
    : handle_(std::move(handle)), info_(info) {}
// Defaulted here because Handle is complete here, which unique_ptr needs to delete it.
SoundFile::SoundFile(SoundFile&&) noexcept = default;
SoundFile& SoundFile::operator=(SoundFile&&) noexcept = default;
SoundFile::~SoundFile() = default;

std::int64_t SoundFile::read(std::span<float> out) {
    const auto channels = static_cast<std::size_t>(info_.channels);
    // Rounds down to whole frames: 1025 floats of stereo take 512 frames and the last float stays
    // untouched.
    const auto frames = static_cast<sf_count_t>(out.size() / channels);
    if (!handle_ || frames == 0) {
        return 0;
    }
    return sf_readf_float(handle_->file, out.data(), frames);
}

void SoundFile::seek(std::int64_t frame) {
    if (handle_) {
        sf_seek(handle_->file, std::clamp<std::int64_t>(frame, 0, info_.frames), SEEK_SET);
    }
}

std::vector<float> SoundFile::read_all() {
    seek(0);
    std::vector<float> samples(static_cast<std::size_t>(info_.frames) *
                               static_cast<std::size_t>(info_.channels));
    const std::int64_t got = read(samples);
    // Drops the unfilled tail when fewer frames were decoded than the header announced.
    samples.resize(static_cast<std::size_t>(got) * static_cast<std::size_t>(info_.channels));
    return samples;
}

}  // namespace platform
