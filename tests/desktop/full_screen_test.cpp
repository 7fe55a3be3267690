// F11 and the game's Screen agree on full screen: the key switches the window and the Screen
// says so; what the game asks of the Screen reaches the window.

#include <SDL.h>

#include "tests/desktop/desktop_fixture.h"

namespace platform {
namespace {

class FullScreenTest : public DesktopTest {
protected:
    void press_f11() {
        for (const bool down : {true, false}) {
            SDL_Event event{};
            event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.scancode = SDL_SCANCODE_F11;
            event.key.keysym.sym = SDLK_F11;
            SDL_PushEvent(&event);
        }
        presenter().window().poll_events();
    }

    void expect_full_screen(bool full, const char* after) {
        EXPECT_EQ(presenter().window().full_screen(), full) << "the window, after " << after;
        EXPECT_EQ(Screen::of(engine()).full_screen(), full) << "the Screen, after " << after;
    }
};

// At a resolution of the game's own the Screen no longer follows the window's size, so nothing
// but the key itself can tell the Screen.
TEST_F(FullScreenTest, F11AndTheGamesRequestsSwitchTheWindowAndTheScreenAlike) {
    Screen::of(engine()).set_resolution(kWidth / 2, kHeight / 2, false);
    frame();
    press_f11();
    frame();
    expect_full_screen(true, "F11");
    Screen::of(engine()).set_full_screen(false);
    frame();
    expect_full_screen(false, "the game asked for a window");
    press_f11();
    frame();
    expect_full_screen(true, "F11 again");
    press_f11();
    frame();
    expect_full_screen(false, "F11 once more");
    EXPECT_EQ(Screen::of(engine()).width(), kWidth / 2) << "the game's resolution stays";
}

}  // namespace
}  // namespace platform
