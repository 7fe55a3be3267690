/*
 * Turns the path a scene file gives for a clip into an AudioClip that knows its format and length.
 * The field codec passes the path to AudioClip::open, which checks it, looks for the file, and
 * then either has read_wav_info walk the chunks of a WAV header or has SoundFile::open deal with
 * the other format. A WAV is measured from its header alone, so its samples are not read here.
 * Failures come back as error results, and the codec leaves its output untouched on them.
 */
#include "platform/audio/audio_clip.h"

#include <array>
#include <fstream>
#include <system_error>

#include "platform/core/engine.h"

namespace platform {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr std::uint32_t kMinFmtBytes = 16;

// Each byte is widened to 32 bits before its shift, since a byte of 0x80 or more moved up by 24
// would not fit a signed int. The bytes 44 AC 00 00 give 0xAC44, which is 44100.
std::uint32_t le32(const unsigned char* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}

std::uint16_t le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// A read that ends early counts as a failure, so callers never work on a half-filled buffer.
bool read_bytes(std::ifstream& in, unsigned char* out, std::size_t count) {
    in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(count));
    return in.gcount() == static_cast<std::streamsize>(count);
}

}  // namespace

Result<WavInfo> read_wav_info(const std::filesystem::path& file) {
    const auto fail = [&](const std::string& what) -> Result<WavInfo> {
        return make_error(file.string() + " is not a WAV file: " + what);
    };
    std::error_code ec;
    const std::uintmax_t file_size = std::filesystem::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    if (ec || !in) {
        return make_error("cannot read " + file.string());
    }
    std::array<unsigned char, 12> riff{};
    if (!read_bytes(in, riff.data(), riff.size()) ||
        std::string_view(reinterpret_cast<char*>(riff.data()), 4) != "RIFF" ||
        std::string_view(reinterpret_cast<char*>(riff.data()) + 8, 4) != "WAVE") {
        return fail("no RIFF/WAVE header");
    }
    std::optional<WavInfo> info;
    std::uint16_t block_align = 0;
    // Position of the next chunk header, kept in step with the stream by hand. Seeking past the
    // end of a file need not fail, so the loop relies on this count against file_size to stop.
    // With a 16-byte fmt chunk it goes 12, 20, 36, and the samples start at 44.
    std::uint64_t offset = riff.size();
    while (offset + 8 <= file_size) {
        std::array<unsigned char, 8> chunk{};
        if (!read_bytes(in, chunk.data(), chunk.size())) {
            break;
        }
        const std::string_view id(reinterpret_cast<char*>(chunk.data()), 4);
        const std::uint32_t size = le32(&chunk[4]);
        offset += 8;
        if (id == "fmt ") {
            if (size < kMinFmtBytes) {
                return fail("the fmt chunk is " + std::to_string(size) + " bytes, under 16");
            }
            std::array<unsigned char, kMinFmtBytes> fmt{};
            if (!read_bytes(in, fmt.data(), fmt.size())) {
                return fail("the fmt chunk is cut short");
            }
            const std::uint16_t format = le16(&fmt[0]);
            if (format != kFormatPcm && format != kFormatFloat && format != kFormatExtensible) {
                return fail("sample format " + std::to_string(format) +
                            " is neither PCM nor float");
            }
            WavInfo w;
            w.channels = le16(&fmt[2]);
            // A rate above the int range turns negative here and is caught by the check for <= 0
            // below.
            w.sample_rate = static_cast<int>(le32(&fmt[4]));
            block_align = le16(&fmt[12]);
            w.bits_per_sample = le16(&fmt[14]);
            if (w.channels == 0 || w.sample_rate <= 0 || block_align == 0) {
                return fail("the fmt chunk gives no channels, sample rate or block size");
            }
            info = w;
            // The first 16 bytes are already consumed, so only the rest of the chunk is skipped,
            // plus the pad byte that follows a chunk of odd size. A size of 18 skips 2 bytes; a
            // size of 17 skips 1 and the pad.
            in.seekg(static_cast<std::streamoff>(size) - kMinFmtBytes + (size & 1u), std::ios::cur);
        } else if (id == "data") {
            if (!info) {
                return fail("the data chunk comes before the fmt chunk");
            }
            if (offset + size > file_size) {
                return fail("the data chunk says " + std::to_string(size) +
                            " bytes but the file holds " + std::to_string(file_size - offset));
            }
            info->data_bytes = size;
            // The integer division drops a partial frame at the end: 10 bytes in blocks of 4 count
            // as 2 frames. The divisor is not zero, because info is only set after the fmt chunk
            // passed its checks.
            const std::uint32_t whole_frames = size / block_align;
            info->seconds = static_cast<double>(whole_frames) / info->sample_rate;
            return *info;
        } else {
            in.seekg(static_cast<std::streamoff>(size) + (size & 1u), std::ios::cur);
        }
        offset += size + (size & 1u);
    }
    return fail(info ? "no data chunk" : "no fmt chunk");
}

Result<AudioClip> AudioClip::open(const std::filesystem::path& content_dir,
                                  const std::string& path) {
    const std::filesystem::path relative(path);
    if (path.empty() || relative.is_absolute()) {
        return make_error("an audio clip is a path relative to the content folder, not \"" + path +
                          "\"");
    }
    // The test is on whole path components, so "a/../b.wav" is refused even though it would end up
    // inside the folder, while a name such as "..b.wav" is allowed.
    for (const auto& part : relative) {
        if (part == "..") {
            return make_error("the audio clip path " + path + " leaves the content folder");
        }
    }
    // The format is settled before the file is looked for, so an unsupported extension is an error
    // even when the file is missing.
    const Result<SoundFormat> format = sound_format_of(relative);
    if (!format) {
        return make_error(format.error());
    }
    const std::filesystem::path file = content_dir / relative;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        return AudioClip(path);
    }
    if (format.value() == SoundFormat::kWav) {
        const Result<WavInfo> read = read_wav_info(file);
        if (!read) {
            return make_error(read.error());
        }
        const WavInfo& wav = read.value();
        SoundInfo info{SoundFormat::kWav, wav.channels, wav.sample_rate, 0, wav.seconds};
        // For 16-bit stereo this is 2 * 2 = 4 bytes, so 176400 data bytes make 44100 frames. Fewer
        // than 8 bits per sample gives 0 here, and the frame count then stays 0 instead of
        // dividing by zero.
        const std::uint64_t frame_bytes = static_cast<std::uint64_t>(wav.channels) *
                                          static_cast<std::uint64_t>(wav.bits_per_sample / 8);
        info.frames = frame_bytes > 0 ? static_cast<std::int64_t>(wav.data_bytes / frame_bytes) : 0;
        return AudioClip(path, info);
    }
    Result<SoundFile> decoded = SoundFile::open(file);
    if (!decoded) {
        return make_error(decoded.error());
    }
    return AudioClip(path, decoded.value().info());
}

Status FieldCodec<AudioClip>::read(const FieldValue& v, AudioClip& out, LoadContext& context) {
    if (v.kind() == FieldValue::Kind::kNull) {
        out = AudioClip();
        return {};
    }
    if (v.kind() != FieldValue::Kind::kString) {
        return make_error("expected the path of a sound file, found " + v.describe());
    }
    Result<AudioClip> clip = AudioClip::open(context.content_dir(), v.as_string());
    if (!clip) {
        return make_error(clip.error());
    }
    // This asks whether a length is known, not whether it is zero: a file that exists but holds no
    // samples has length 0.0 and is not logged.
    if (!clip.value().length()) {
        context.engine().log().write("audio clip " + clip.value().path() +
                                     " has no file under the content folder; it plays as silence "
                                     "of the default length");
    }
    out = std::move(clip).value();
    return {};
}

}  // namespace platform
