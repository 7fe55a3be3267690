// Clip lengths from WAV headers, and the faults of files that are not WAV.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio_fixture.h"
#include "platform/audio/audio_clip.h"
#include "tests/support/case_name.h"
#include "tests/support/status.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

// One WAV file as bytes, with the length and channel count its header must yield.
struct WavCase {
    const char* name;
    std::string bytes;
    double seconds;
    int channels;
};

class WavLength : public ::testing::TestWithParam<WavCase> {};

// The bytes go through a real file because read_wav_info takes a path. The channel count is
// compared as well, so a length that came out right from a wrong format still fails.
TEST_P(WavLength, ComesFromTheDataChunkAndFormat) {
    const test_support::TempDir scratch;
    const std::filesystem::path& dir = scratch.path();
    write_file(dir / "sounds/a.wav", GetParam().bytes);
    const Result<WavInfo> info = read_wav_info(dir / "sounds/a.wav");
    ASSERT_TRUE(test_support::succeeded(info));
    EXPECT_DOUBLE_EQ(info.value().seconds, GetParam().seconds);
    EXPECT_EQ(info.value().channels, GetParam().channels);
}

// Length is data bytes divided by rate times bytes per frame. Stereo at 22050 has 44100 frames of
// 4 bytes, and 176400 / 88200 gives 2.0. With other chunks first, 4000 / (8000 * 2) gives 0.25,
// but only if the reader also skips the pad byte after the 7-byte LIST body. Float samples take 4
// bytes each, so 4000 / (1000 * 4) gives 1.0.
INSTANTIATE_TEST_SUITE_P(
    Table, WavLength,
    ::testing::Values(
        WavCase{"mono", wav(1.5), 1.5, 1}, WavCase{"stereo at 22050", wav(2.0, 2, 22050), 2.0, 2},
        WavCase{"other chunks first",
                riff(chunk("LIST", "INFOabc") + fmt_chunk(1, 1, 8000, 16) +
                     chunk("data", std::string(4000, '\0'))),
                0.25, 1},
        WavCase{"float samples",
                riff(fmt_chunk(3, 1, 1000, 32) + chunk("data", std::string(4000, '\0'))), 1.0, 1}),
    test_support::CaseName{});

// `error` is a fragment of the expected message, not the whole of it.
struct BadWavCase {
    const char* name;
    std::string bytes;
    const char* error;
};

class BadWav : public ::testing::TestWithParam<BadWavCase> {};

TEST_P(BadWav, IsRefusedWithTheFault) {
    const test_support::TempDir scratch;
    const std::filesystem::path& dir = scratch.path();
    write_file(dir / "sounds/bad.wav", GetParam().bytes);
    const std::string error = test_support::error_of(read_wav_info(dir / "sounds/bad.wav"));
    // The shared prefix and the case's own fragment are checked apart, so a file refused for the
    // wrong reason fails the test.
    EXPECT_NE(error.find("is not a WAV file: "), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

// Each case breaks one rule and keeps the bytes before it valid, so that the reader gets as far as
// the rule under test. "short" is a 5-byte fmt body, under the 16 needed. The last case spells out
// its data chunk by hand because chunk() would write the true size: here the header says 1000 and
// 2 bytes follow.
INSTANTIATE_TEST_SUITE_P(
    Table, BadWav,
    ::testing::Values(
        BadWavCase{"not_riff", "OggS....", "no RIFF/WAVE header"},
        BadWavCase{"short_fmt", riff(chunk("fmt ", "short")), "under 16"},
        BadWavCase{"data_before_fmt", riff(chunk("data", "abcd") + fmt_chunk(1, 1, 8000, 16)),
                   "before the fmt chunk"},
        BadWavCase{"unknown_format", riff(fmt_chunk(2, 1, 8000, 4) + chunk("data", "ab")),
                   "neither PCM nor float"},
        BadWavCase{"no_channels", riff(fmt_chunk(1, 0, 8000, 16) + chunk("data", "ab")),
                   "no channels"},
        BadWavCase{"no_data", riff(fmt_chunk(1, 1, 8000, 16)), "no data chunk"},
        BadWavCase{"data_longer_than_file",
                   riff(fmt_chunk(1, 1, 8000, 16) + "data" + le(1000, 4) + "ab"),
                   "says 1000 bytes but the file holds 2"}),
    test_support::CaseName{});

// A missing file is not an error: open() succeeds and keeps the path, and the absent length is
// what tells callers that there was nothing to read.
TEST(AudioClipOpen, AMissingFileGivesAClipWithoutALength) {
    const test_support::TempDir scratch;
    const std::filesystem::path& dir = scratch.path();
    const Result<AudioClip> clip = AudioClip::open(dir, "sounds/not_made_yet.wav");
    ASSERT_TRUE(test_support::succeeded(clip));
    EXPECT_EQ(clip.value().path(), "sounds/not_made_yet.wav");
    EXPECT_FALSE(clip.value().length().has_value());
}

// Neither file is created here. Since a missing file alone would open successfully, these errors
// must come from the path itself: one climbs out through "..", the other is absolute.
TEST(AudioClipOpen, PathsStayInsideTheContentFolder) {
    const test_support::TempDir scratch;
    const std::filesystem::path& dir = scratch.path();
    EXPECT_NE(
        test_support::error_of(AudioClip::open(dir, "../x.wav")).find("leaves the content folder"),
        std::string::npos);
    EXPECT_NE(test_support::error_of(AudioClip::open(dir, "/tmp/x.wav"))
                  .find("relative to the content folder"),
              std::string::npos);
}

// A tone written by libsndfile: OGG Vorbis, or 16-bit WAV.
void write_tone(const std::filesystem::path& file, bool ogg, int channels, int rate,
                double seconds) {
    // sf_open does not create folders, so the parent must exist first.
    std::filesystem::create_directories(file.parent_path());
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = ogg ? (SF_FORMAT_OGG | SF_FORMAT_VORBIS) : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    // ASSERT_NE returns from the function it stands in, which is why this helper returns void.
    // With no handle to ask, sf_strerror(nullptr) describes the failed open.
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    ASSERT_NE(out, nullptr) << sf_strerror(nullptr);
    const auto frames = static_cast<std::size_t>(seconds * rate);
    std::vector<float> samples(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Samples are interleaved, so the channels of a frame share one index and carry the same
        // value. At 0.05 radians a frame, one period is about 126 frames.
        const std::size_t frame = i / static_cast<std::size_t>(channels);
        samples[i] = 0.5f * std::sin(static_cast<float>(frame) * 0.05f);
    }
    // The count is in frames, not in single floats as samples.size() would be.
    sf_writef_float(out, samples.data(), static_cast<sf_count_t>(frames));
    // Closing finishes the file, so it must come before a test reads it back.
    sf_close(out);
}

// The clip is checked first for what open() reports, then the same file is decoded through
// SoundFile.
TEST(AudioClipOpen, AnOggClipHasItsLengthAndDecodes) {
    const test_support::TempDir scratch;
    const std::filesystem::path& dir = scratch.path();
    write_tone(dir / "music/theme.ogg", true, 2, 22050, 12.0);
    const Result<AudioClip> clip = AudioClip::open(dir, "music/theme.ogg");
    ASSERT_TRUE(test_support::succeeded(clip));
    ASSERT_TRUE(clip.value().length().has_value());
    EXPECT_NEAR(*clip.value().length(), 12.0, 1e-3);
    EXPECT_EQ(clip.value().info()->format, SoundFormat::kOgg);
    EXPECT_EQ(clip.value().info()->channels, 2);
    EXPECT_TRUE(clip.value().streamed());

    Result<SoundFile> file = SoundFile::open(dir / "music/theme.ogg");
    ASSERT_TRUE(file) << file.error();
    // Room for 4096 stereo frames. read() counts frames, so a full block returns 4096 although
    // 8192 floats were filled.
    std::vector<float> block(std::size_t{4096} * 2);
    EXPECT_EQ(file.value().read(block), 4096);
    float peak = 0.0f;
    for (float v : block) {
        peak = std::max(peak, std::abs(v));
    }
    // Vorbis is lossy, hence the wide tolerance. 4096 frames span some 32 periods, enough to meet
    // the tone's 0.5 peak.
    EXPECT_NEAR(peak, 0.5f, 0.05f);
    // The full 529200 floats are expected although a block was already read, so read_all() must
    // start from the beginning of the file.
    EXPECT_EQ(file.value().read_all().size(), static_cast<std::size_t>(12 * 22050 * 2));
}

// 0.5 s at 8000 gives 4000 frames, and with one channel the decoded floats number the same. Unlike
// the 12-second clip, this one must not be streamed.
TEST(AudioClipOpen, AShortWavIsDecodedWholeAndItsFramesCounted) {
    const test_support::TempDir scratch;
    const std::filesystem::path& dir = scratch.path();
    write_tone(dir / "sounds/click.wav", false, 1, 8000, 0.5);
    const Result<AudioClip> clip = AudioClip::open(dir, "sounds/click.wav");
    ASSERT_TRUE(test_support::succeeded(clip));
    EXPECT_EQ(clip.value().info()->frames, 4000);
    EXPECT_FALSE(clip.value().streamed());
    Result<SoundFile> file = SoundFile::open(dir / "sounds/click.wav");
    ASSERT_TRUE(file) << file.error();
    EXPECT_EQ(file.value().read_all().size(), 4000u);
}

// The extension in `path` is part of the case, since it decides how the bytes are judged.
struct BadSoundCase {
    const char* name;
    const char* path;
    std::string bytes;
    const char* error;
};

class BadSound : public ::testing::TestWithParam<BadSoundCase> {};

TEST_P(BadSound, IsRefusedWithTheFault) {
    const test_support::TempDir scratch;
    const std::filesystem::path& dir = scratch.path();
    write_file(dir / GetParam().path, GetParam().bytes);
    const std::string error = test_support::error_of(AudioClip::open(dir, GetParam().path));
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

// The three faults differ in kind: an extension that is not accepted, an accepted one whose bytes
// do not decode, and a valid WAV under an .ogg name, where only the mismatch is wrong.
INSTANTIATE_TEST_SUITE_P(
    Table, BadSound,
    ::testing::Values(
        BadSoundCase{"Mp3", "music/theme.mp3", "ID3", "is not a sound file the game plays"},
        BadSoundCase{"OggNotOgg", "music/theme.ogg", "not a stream at all", "cannot decode"},
        BadSoundCase{"WavInOgg", "music/theme.ogg", wav(0.5), "does not hold what its extension"}),
    [](const ::testing::TestParamInfo<BadSoundCase>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace platform
