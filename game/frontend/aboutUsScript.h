#pragma once

// The about panel's links: the maker's social pages and developer page (with a click) and the
// store pages of four other games (without). The panel itself is shown and hidden by the menu
// controller. Main thread.

#include <string_view>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

class aboutUsScript : public platform::Component {
public:
    platform::Handle<platform::AudioSource> ButtonClick;

    void facebookButtonClicked();
    void twitterButtonClicked();
    void gPlusButtonClicked();
    void youtubeButtonClicked();
    void moreButtonClicked();
    void game1Clicked();
    void game2Clicked();
    void game3Clicked();
    void game4Clicked();
    // Bound in the scene and deliberately empty: the menu controller opens and closes the panel.
    void crossButtonClicked() {}
    void aboutUsButtonClicked() {}

private:
    void click_and_open(std::string_view address);
    void open(std::string_view address);
};
