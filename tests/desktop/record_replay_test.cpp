// Runs played offscreen through the window's events, recorded, and replayed headless: a drive
// on a test yard, where the truck ends where the played run left it, and a session of the
// shipped game played with clicks and a touch, from the splash to a drive in level 1, that the
// replay takes to the same place.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/desktop_start.h"
#include "app/runner/game_runner.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/packages/vehicle/vehicle_controller.h"
#include "platform/services/screen.h"
#include "platform/ui/device_pointer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_clock.h"

namespace platform {
namespace {

const std::filesystem::path kContent = ARMY_RUNNER_TEST_DIR;
const std::filesystem::path kShippedContent = ARMY_CONTENT_DIR;

GameRunOptions drive_options(const test_support::TempDir& dir) {
    GameRunOptions options;
    options.content_dir = kContent;
    options.build_list = kContent / "drive_scenes" / "build_list.json";
    options.data_dir = dir.path() / "data";
    options.seed = 7;
    options.fps = 60;
    return options;
}

// A file that cannot be opened gives an empty string, so a missing recording shows up as a failed
// search in the text.
std::string read_file(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// SDL copies the event into its queue, so a local one is enough. Only the scancode names the key;
// the keycode stays zero.
void push_key(SDL_Scancode code, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = code;
    SDL_PushEvent(&event);
}

// A short drive's keys, at its frames counted from its start: the throttle held for two seconds,
// steering right for half a second in the middle of them.
void push_drive_keys(int frame) {
    const struct {
        int at;
        SDL_Scancode code;
        bool down;
    } presses[] = {{0, SDL_SCANCODE_W, true},
                   {60, SDL_SCANCODE_D, true},
                   {90, SDL_SCANCODE_D, false},
                   {120, SDL_SCANCODE_W, false}};
    for (const auto& p : presses) {
        if (frame == p.at) {
            push_key(p.code, p.down);
        }
    }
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
        push_drive_keys(frame++ - 30);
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
    EXPECT_NE(script.find("\n\nset resolution 1280 720\nframes 31\nhold Up\nframes 60\nhold Right\n"
                          "frames 30\nlet Right\nframes 30\nlet Up\nframes 89\n"),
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

// The mouse in window pixels, y down; the window is the screen's size.
void push_mouse(Uint32 type, int x, int y, bool held) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = x;
        event.motion.y = y;
        event.motion.state = held ? SDL_BUTTON_LMASK : 0;
    } else {
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
    }
    SDL_PushEvent(&event);
}

// A finger, at a share of the window's width and height from its top-left corner.
void push_finger(Uint32 type, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = 5;
    event.tfinger.x = x;
    event.tfinger.y = y;
    SDL_PushEvent(&event);
}

// Where a session ended: the scene, every active object, and each active vehicle's position.
struct Place {
    std::string scene;
    std::vector<std::string> active;
    std::vector<std::pair<std::string, Vec3>> vehicles;
    std::uint64_t frames = 0;
};

void note_active(const SceneObject& object, Place& place) {
    if (!object.active_in_hierarchy()) {
        return;
    }
    place.active.push_back(object.path());
    if (object.get_component<VehicleController>() != nullptr) {
        place.vehicles.emplace_back(object.path(), object.transform().position());
    }
    for (std::size_t i = 0; i < object.child_count(); ++i) {
        note_active(object.child(i), place);
    }
}

Place place_of(Engine& engine) {
    Place place;
    place.scene = engine.scenes().current().name();
    for (const Scene* scene : {&engine.scenes().current(), &engine.scenes().persistent()}) {
        for (std::size_t i = 0; i < scene->root_count(); ++i) {
            note_active(scene->root(i), place);
        }
    }
    place.frames = engine.time().frame_count();
    return place;
}

// Plays the shipped game through the window's events as a player would: the splash skipped
// with a click, "Yes" on the consent dialog, the menu's play button and level 1's button, every
// ad's close button once it shows, the objective's OK with a finger, then a drive with the keys.
// Each tap waits until its control has stood still on the screen for half a second.
class Player {
public:
    explicit Player(Engine*& engine) : engine_(engine) {}

    // Before every frame; false once the session is over.
    bool next_frame() {
        ++frame_;
        if (engine_ == nullptr || frame_ > kMostFrames) {
            return false;
        }
        Engine& engine = *engine_;
        if (release_) {
            release_();
            release_ = {};
            return true;
        }
        if (frame_ == 1) {
            // The mouse passes over the screen with no button held: not part of the recording.
            push_mouse(SDL_MOUSEMOTION, 100, 100, false);
            return true;
        }
        // An ad covers everything below it: nothing else is tapped while one is up.
        for (const std::string ad : {"HouseAds/AppOpen", "HouseAds/Interstitial"}) {
            const SceneObject* shown = engine.find(ad);
            if (shown != nullptr && shown->active_in_hierarchy()) {
                if (steady(engine, ad + "/Close")) {
                    tap(engine, ad + "/Close", false);
                    ++ads_closed;
                }
                return true;
            }
        }
        if (step_ == 0 && engine.scenes().current().name() == "Splash" && frame_ > 30) {
            const Screen& screen = Screen::of(engine);
            push_mouse(SDL_MOUSEBUTTONDOWN, screen.width() / 2, screen.height() / 2, false);
            release_ = [&screen] {
                push_mouse(SDL_MOUSEBUTTONUP, screen.width() / 2, screen.height() / 2, false);
            };
            ++step_;
            return true;
        }
        const char* const taps[] = {"Canvas/Consent/Dialog/Yes", "Canvas/MainMenu/Play",
                                    "Canvas/LevelSelection/Scroll/Content/Level1",
                                    "GameplayHUD/Canvas/ObjectiveDialog/Panel/OK"};
        constexpr int kTaps = 4;
        if (step_ >= 1 && step_ <= kTaps) {
            const char* path = taps[step_ - 1];
            if (steady(engine, path)) {
                tap(engine, path, step_ == kTaps);
                ++step_;
            }
            return true;
        }
        if (step_ == kTaps + 1) {
            if (drive_frame_ == 0) {
                const Place start = place_of(engine);
                drive_start_ = start.vehicles.empty() ? Vec3{} : start.vehicles[0].second;
            }
            push_drive_keys(drive_frame_);
            return ++drive_frame_ < 240;
        }
        return true;
    }

    bool drove() const { return drive_frame_ >= 240; }
    Vec3 vehicle_at_drive_start() const { return drive_start_; }
    int ads_closed = 0;

private:
    static constexpr int kMostFrames = 60 * 120;
    static constexpr int kSteadyFrames = 30;

    struct Watch {
        Vec2 at;
        int frames = 0;
    };

    // The object is up and has not moved on the screen for kSteadyFrames frames.
    bool steady(Engine& engine, const std::string& path) {
        const SceneObject* object = engine.find(path);
        const std::optional<Vec2> at = object != nullptr && object->active_in_hierarchy()
                                           ? screen_centre(*object)
                                           : std::nullopt;
        Watch& watch = watched_[path];
        const Vec2 now = at.value_or(Vec2{-1.0f, -1.0f});
        if (!at || now.x != watch.at.x || now.y != watch.at.y) {
            watch = {now, 0};
            return false;
        }
        return ++watch.frames >= kSteadyFrames;
    }

    // Down now, up at the next frame after a small move while held: a mouse click, or a finger's
    // tap.
    void tap(Engine& engine, const std::string& path, bool finger) {
        const Vec2 at = *screen_centre(*engine.find(path));
        const Screen& screen = Screen::of(engine);
        const auto w = static_cast<float>(screen.width());
        const auto h = static_cast<float>(screen.height());
        const int x = static_cast<int>(at.x);
        const int y = screen.height() - static_cast<int>(at.y);
        if (finger) {
            push_finger(SDL_FINGERDOWN, at.x / w, 1.0f - at.y / h);
            release_ = [=] {
                push_finger(SDL_FINGERMOTION, (at.x + 2.0f) / w, 1.0f - at.y / h);
                push_finger(SDL_FINGERUP, (at.x + 2.0f) / w, 1.0f - at.y / h);
            };
        } else {
            push_mouse(SDL_MOUSEBUTTONDOWN, x, y, false);
            release_ = [=] {
                push_mouse(SDL_MOUSEMOTION, x + 2, y, true);
                push_mouse(SDL_MOUSEBUTTONUP, x + 2, y, false);
            };
        }
        watched_.clear();
    }

    Engine*& engine_;
    int frame_ = 0;
    int step_ = 0;
    int drive_frame_ = 0;
    Vec3 drive_start_;
    std::function<void()> release_;
    std::map<std::string, Watch> watched_;
};

// The first few paths of `wanted` that `found` lacks.
std::string missing_from(const std::vector<std::string>& found,
                         const std::vector<std::string>& wanted) {
    std::string out;
    int shown = 0;
    for (const std::string& path : wanted) {
        if (std::find(found.begin(), found.end(), path) == found.end() && shown++ < 10) {
            out += "\n  " + path;
        }
    }
    return out;
}

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// The shipped game with ads that wait for the player to close them, as a window's do.
GameRunOptions shipped_options(const std::filesystem::path& data) {
    GameRunOptions options;
    options.content_dir = kShippedContent;
    options.data_dir = data;
    options.seed = 7;
    options.fps = 60;
    options.ads_wait_for_close = true;
    return options;
}

TEST(RecordAndReplay, ASessionOfClicksAndTouchesReplaysHeadlessToTheSamePlace) {
    test_support::TempDir dir;
    const std::filesystem::path recording = dir.path() / "session.script";
    GameRunOptions played = shipped_options(dir.path() / "played");
    TestClock clock;
    played.clock = &clock;
    Engine* engine = nullptr;
    played.install_presentation = [&engine](Engine& e) { engine = &e; };
    Player player(engine);
    played.keep_running = [&player] { return player.next_frame(); };
    Place at_end;
    played.finished = [&at_end](Engine& e) { at_end = place_of(e); };
    std::ostringstream out;
    std::ostringstream err;
    const int code = run_desktop(played, true, out, err, recording);
    if (code == 2 && err.str().find("OpenGL") != std::string::npos) {
        GTEST_SKIP() << "no offscreen OpenGL 3.3 context: " << err.str();
    }
    ASSERT_EQ(code, 0) << err.str();
    ASSERT_TRUE(player.drove()) << "the session stopped short in scene " << at_end.scene << ":\n"
                                << read_file(recording);
    EXPECT_GE(player.ads_closed, 1);
    ASSERT_EQ(at_end.scene, "Level1");
    ASSERT_EQ(at_end.vehicles.size(), 1u);
    const Vec3 moved = at_end.vehicles[0].second - player.vehicle_at_drive_start();
    EXPECT_GT(std::sqrt(moved.x * moved.x + moved.z * moved.z), 2.0f)
        << "the keys reached " << at_end.vehicles[0].first;

    const std::string script = read_file(recording);
    EXPECT_NE(script.find("--ads-wait-for-close --script THIS_FILE\n\nset resolution 1280 720\n"),
              std::string::npos)
        << script.substr(0, 400);
    const std::size_t mouse_taps = static_cast<std::size_t>(player.ads_closed) + 4;
    EXPECT_EQ(count_of(script, "\npointer down 0 "), mouse_taps);
    EXPECT_EQ(count_of(script, "\npointer move 0 "), mouse_taps - 1)
        << "moves while held; none for the splash's click, nor the mouse passing over";
    EXPECT_EQ(count_of(script, "\npointer up 0 "), mouse_taps);
    EXPECT_EQ(count_of(script, "\npointer down "), mouse_taps + 1) << "and one finger";
    EXPECT_EQ(count_of(script, "\npointer move "), mouse_taps);

    // From the data folder as it was when the session began: a fresh one.
    GameRunOptions replayed = shipped_options(dir.path() / "replayed");
    replayed.script = recording;
    Place replayed_end;
    replayed.finished = [&replayed_end](Engine& e) { replayed_end = place_of(e); };
    std::ostringstream replay_out;
    std::ostringstream replay_err;
    ASSERT_EQ(run_game(replayed, replay_out, replay_err), 0) << replay_err.str();
    EXPECT_EQ(replayed_end.frames, at_end.frames);
    EXPECT_EQ(replayed_end.scene, at_end.scene);
    EXPECT_TRUE(replayed_end.active == at_end.active)
        << "active only when played:" << missing_from(replayed_end.active, at_end.active)
        << "\nactive only when replayed:" << missing_from(at_end.active, replayed_end.active);
    ASSERT_EQ(replayed_end.vehicles.size(), at_end.vehicles.size());
    for (std::size_t i = 0; i < at_end.vehicles.size(); ++i) {
        const auto& [path, played_at] = at_end.vehicles[i];
        const auto& [replayed_path, replayed_at] = replayed_end.vehicles[i];
        EXPECT_EQ(replayed_path, path);
        EXPECT_NEAR(replayed_at.x, played_at.x, 1e-3f) << path;
        EXPECT_NEAR(replayed_at.y, played_at.y, 1e-3f) << path;
        EXPECT_NEAR(replayed_at.z, played_at.z, 1e-3f) << path;
    }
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
