/*
 * Plays a full-screen video from the first frame, waits in a coroutine until it is over, then
 * loads the configured scene.
 */
#include "game/frontend/SplashVideo.h"

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/services/video_player.h"

namespace {

const auto registration = platform::register_component<SplashVideo>("SplashVideo")
                              .field("sceneToLoad", &SplashVideo::sceneToLoad);

}  // namespace

void SplashVideo::on_first_frame() {
    start_sequence(play());
}

platform::Sequence SplashVideo::play() {
    platform::VideoOptions options;
    options.background = platform::Color{0.0f, 0.0f, 0.0f, 1.0f};
    // Lets the touch passed on by pointer_down() end the video, and with it the wait below, so a
    // skipped video also goes on to the scene load.
    options.cancel_on_touch = true;
    co_await platform::VideoPlayer::of(engine()).play_full_screen(kVideoFile, options);
    engine().scenes().load(sceneToLoad);
    engine().log().write("Loading..." + sceneToLoad);
}

void SplashVideo::pointer_down() {
    platform::VideoPlayer::of(engine()).touch();
}
