// A run played offscreen through the window's events, recorded, and replayed headless: the
// truck ends where the played run left it.

#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "app/desktop_start.h"
#include "app/runner/game_runner.h"
#include "platform/core/engine.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_clock.h"

namespace platform {
namespace {

const std::filesystem::path kContent = ARMY_RUNNER_TEST_DIR;

GameRunOptions drive_options(const test_support::TempDir& dir) {
    GameRunOptions options;
    options.content_dir = kContent;
    options.build_list = kContent / "drive_scenes" / "build_list.json";
    options.data_dir = dir.path() / "data";
    options.seed = 7;
    options.fps = 60;
    return options;
}

std::string read_file(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void push_key(SDL_Scancode code, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = code;
    SDL_PushEvent(&event);
}

TEST(RecordAndReplay, ADriveRecordedOffscreenReplaysHeadlessToTheSamePlace) {
    test_support::TempDir dir;
    const std::filesystem::path recording = dir.path() / "drive.script";

    // Played: W held from frame 30 to 150, D from 90 to 120, of 240 frames.
    GameRunOptions played = drive_options(dir);
    played.seconds = 4.0;
    TestClock clock;
    played.clock = &clock;
    int frame = 0;
    played.keep_running = [&frame] {
        const struct {
            int at;
            SDL_Scancode code;
            bool down;
        } presses[] = {{30, SDL_SCANCODE_W, true},
                       {90, SDL_SCANCODE_D, true},
                       {120, SDL_SCANCODE_D, false},
                       {150, SDL_SCANCODE_W, false}};
        for (const auto& p : presses) {
            if (frame == p.at) {
                push_key(p.code, p.down);
            }
        }
        ++frame;
        return true;
    };
    std::optional<Vec3> played_at;
    played.finished = [&played_at](Engine& engine) {
        if (SceneObject* truck = engine.find("Truck")) {
            played_at = truck->transform().position();
        }
    };
    std::ostringstream out;
    std::ostringstream err;
    const int code = run_desktop(played, true, out, err, recording);
    if (code == 2 && err.str().find("OpenGL") != std::string::npos) {
        GTEST_SKIP() << "no offscreen OpenGL 3.3 context: " << err.str();
    }
    ASSERT_EQ(code, 0) << err.str();
    ASSERT_TRUE(played_at.has_value());
    EXPECT_GT(played_at->z, 5.0f) << "the keys reached the truck through the window's events";
    EXPECT_GT(played_at->x, 0.3f) << "and it turned right";

    const std::string script = read_file(recording);
    EXPECT_NE(script.find("--headless --seed 7 --fps 60"), std::string::npos) << script;
    // An event pushed before frame 31 (index 30) is handled in that frame and sampled by the
    // next: the replay queues it after 31 frames. D steers by driving Right.
    EXPECT_NE(script.find("\n\nframes 31\nhold Up\nframes 60\nhold Right\nframes 30\nlet Right\n"
                          "frames 30\nlet Up\nframes 89\n"),
              std::string::npos)
        << script;

    GameRunOptions replayed = drive_options(dir);
    replayed.script = recording;
    std::optional<Vec3> replayed_at;
    std::uint64_t replayed_frames = 0;
    replayed.finished = [&](Engine& engine) {
        if (SceneObject* truck = engine.find("Truck")) {
            replayed_at = truck->transform().position();
        }
        replayed_frames = engine.time().frame_count();
    };
    std::ostringstream replay_out;
    std::ostringstream replay_err;
    ASSERT_EQ(run_game(replayed, replay_out, replay_err), 0) << replay_err.str() << script;
    EXPECT_EQ(replayed_frames, 240u);
    ASSERT_TRUE(replayed_at.has_value());
    EXPECT_NEAR(replayed_at->x, played_at->x, 1e-4f) << script;
    EXPECT_NEAR(replayed_at->y, played_at->y, 1e-4f);
    EXPECT_NEAR(replayed_at->z, played_at->z, 1e-4f);
}

TEST(DesktopRun, ClosingTheWindowEndsTheRunAfterThatFrame) {
    test_support::TempDir dir;
    for (const bool scripted : {true, false}) {
        GameRunOptions options = drive_options(dir);
        TestClock clock;
        options.clock = &clock;
        if (scripted) {
            options.script = dir.write("long.script", "advance 100\nexpect scene Nowhere\n");
        } else {
            options.seconds = 100.0;
        }
        std::uint64_t frames = 0;
        options.finished = [&frames](Engine& engine) { frames = engine.time().frame_count(); };
        // Closed during the tenth frame; a scripted run asks no keep_running, so there the close
        // is pushed as the scene's load is logged, before the first frame.
        int asked = 0;
        options.keep_running = [&asked] {
            if (++asked == 10) {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
            return true;
        };
        if (scripted) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            options.configure_runtime = [quit](Engine& engine, RuntimeSettings&) mutable {
                engine.log().add_sink([quit](std::string_view line) mutable {
                    if (line.find("loaded") != std::string_view::npos) {
                        SDL_PushEvent(&quit);
                    }
                });
            };
        }
        std::ostringstream out;
        std::ostringstream err;
        const int code = run_desktop(options, true, out, err);
        if (code == 2 && err.str().find("OpenGL") != std::string::npos) {
            GTEST_SKIP() << "no offscreen OpenGL 3.3 context: " << err.str();
        }
        EXPECT_EQ(code, 0) << err.str() << out.str();
        EXPECT_EQ(frames, scripted ? 1u : 10u) << out.str();
        EXPECT_EQ(out.str().find("FAIL"), std::string::npos) << "the script stopped at its line";
    }
}

}  // namespace
}  // namespace platform
