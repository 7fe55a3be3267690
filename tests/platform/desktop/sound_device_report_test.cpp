// A machine whose sound system has no device to give: the player reads one line, and nothing
// that the sound libraries would write on their own. A test executable of its own, because
// OpenAL Soft reads its environment once per process, when it is first called.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/headless_audio_backend.h"
#include "platform/desktop/audio/openal_audio_backend.h"

namespace platform {
namespace {

// What the process writes to its standard error while `run` runs.
template <typename Run>
std::string standard_error_of(Run run) {
    std::FILE* capture = std::tmpfile();
    EXPECT_NE(capture, nullptr);
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    dup2(fileno(capture), STDERR_FILENO);
    run();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::string text;
    std::rewind(capture);
    for (int c = std::fgetc(capture); c != EOF; c = std::fgetc(capture)) {
        text += static_cast<char>(c);
    }
    std::fclose(capture);
    return text;
}

TEST(SoundDeviceReport, NoDeviceIsOneLineAndTheSoundLibrariesSayNothing) {
    // ALSA with an empty configuration, and OpenAL Soft held to it: no device on any machine.
    setenv("ALSA_CONFIG_PATH", "/dev/null", 1);
    setenv("ALSOFT_DRIVERS", "alsa", 1);
    unsetenv("ALSOFT_LOGLEVEL");
    std::vector<std::string> reported;
    std::unique_ptr<AudioBackend> backend;
    const std::string written = standard_error_of([&] {
        backend =
            make_desktop_audio_backend([&](std::string_view line) { reported.emplace_back(line); });
    });
    EXPECT_EQ(written, "");
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], "no sound: no sound device could be opened; playing silently");
    EXPECT_NE(dynamic_cast<HeadlessAudioBackend*>(backend.get()), nullptr);
}

}  // namespace
}  // namespace platform
