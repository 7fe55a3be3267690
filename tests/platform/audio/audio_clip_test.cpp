// Clip lengths from WAV headers, and the faults of files that are not WAV.

#include <gtest/gtest.h>

#include "audio_fixture.h"
#include "platform/audio/audio_clip.h"
#include "tests/support/case_name.h"

namespace platform {
namespace {

struct WavCase {
    const char* name;
    std::string bytes;
    double seconds;
    int channels;
};

class WavLength : public ::testing::TestWithParam<WavCase> {};

TEST_P(WavLength, ComesFromTheDataChunkAndFormat) {
    const auto dir = fresh_audio_content();
    write_file(dir / "sounds/a.wav", GetParam().bytes);
    std::string error;
    const auto info = read_wav_info(dir / "sounds/a.wav", error);
    ASSERT_TRUE(info.has_value()) << error;
    EXPECT_DOUBLE_EQ(info->seconds, GetParam().seconds);
    EXPECT_EQ(info->channels, GetParam().channels);
}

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

struct BadWavCase {
    const char* name;
    std::string bytes;
    const char* error;
};

class BadWav : public ::testing::TestWithParam<BadWavCase> {};

TEST_P(BadWav, IsRefusedWithTheFault) {
    const auto dir = fresh_audio_content();
    write_file(dir / "sounds/bad.wav", GetParam().bytes);
    std::string error;
    EXPECT_FALSE(read_wav_info(dir / "sounds/bad.wav", error).has_value());
    EXPECT_NE(error.find("is not a WAV file: "), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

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

TEST(AudioClipOpen, AMissingFileGivesAClipWithoutALength) {
    const auto dir = fresh_audio_content();
    std::string error;
    const auto clip = AudioClip::open(dir, "sounds/not_made_yet.wav", error);
    ASSERT_TRUE(clip.has_value()) << error;
    EXPECT_EQ(clip->path(), "sounds/not_made_yet.wav");
    EXPECT_FALSE(clip->length().has_value());
}

TEST(AudioClipOpen, PathsStayInsideTheContentFolder) {
    const auto dir = fresh_audio_content();
    std::string error;
    EXPECT_FALSE(AudioClip::open(dir, "../x.wav", error).has_value());
    EXPECT_NE(error.find("leaves the content folder"), std::string::npos);
    EXPECT_FALSE(AudioClip::open(dir, "/tmp/x.wav", error).has_value());
    EXPECT_NE(error.find("relative to the content folder"), std::string::npos);
}

}  // namespace
}  // namespace platform
