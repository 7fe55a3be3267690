#pragma once

// The ad simulator's house ads as the player sees them: UI objects on an overlay canvas, drawn
// over every other and over the immediate-mode GUI pass (Canvas::overlay), under the persistent
// root "HouseAds", made the first time an ad is on screen and kept.
//
//     HouseAds/Banners/Banner1, Banner2, ...  one per banner on screen, where banner_rect() says
//     HouseAds/Interstitial, RewardedVideo, AppOpen   drawn over the banners
//         Art, Title, Badge, Countdown (rewarded videos only), Close (with its Label)
//
// Every frame (step 9, after the simulator has followed the clock in step 7) the objects follow
// AdSimulator::house_ad() and banners(): a format's object is active while that ad is up, its
// Close only once the ad says its close button has appeared. Clicking Close (a touch, a mouse,
// a script's click, or the keys: Close takes the focus and answers the back action,
// focus_navigator.h) closes the ad through AdSimulator::close_house_ad(), so the SDK's events
// are the simulator's own: a rewarded video closed before its countdown grants nothing.
// Clicking a banner taps it; the keys leave banners alone, which nothing needs to go on.
//
// While a full-screen ad is up the game gets no input and its sound is ducked: its backdrop
// takes every press before the canvases below it, the keys are captured (Input::set_captured),
// and the audio system's overlay gain is kDuckedGain. The close gives both back at once.
//
// An engine without an AdSimulator, or one that never shows an ad, gets no objects at all.

#include <cstdint>
#include <vector>

#include "platform/core/engine_system.h"
#include "platform/core/handle.h"
#include "platform/services/ads/ad_types.h"
#include "platform/ui/canvas.h"

namespace platform {

class AdSimulator;
class Engine;
class Image;
class RectTransform;
class SceneObject;
class Text;

class AdPresenter : public EngineSystem {
public:
    static constexpr int kSortOrder = Canvas::kOverlaySortOrder;
    static constexpr float kDuckedGain = 0.2f;

    // nullptr when the engine has none.
    static AdPresenter* of(Engine& engine);

    void render(Engine& engine) override;

    // Brings the objects up to date with the simulator now; render() does this every frame.
    void refresh(Engine& engine);
    // The player's close of the full-screen ad; false when there is none or its close button
    // has not appeared yet.
    bool close(Engine& engine);

    // Whether a full-screen ad covers the game.
    bool covering() const { return covering_; }
    // The Close of the full-screen ad that is up, once it has appeared: what a player taps to
    // close it. nullptr otherwise.
    SceneObject* close_button() const;

private:
    struct FullScreen {
        AdFormat format = AdFormat::kInterstitial;
        Handle<SceneObject> object;
        Handle<RectTransform> art;
        Handle<RectTransform> title;
        Handle<RectTransform> badge;
        Handle<RectTransform> close;
        Handle<Text> countdown;
    };
    struct BannerSlot {
        Handle<SceneObject> object;
        std::uint64_t ad_id = 0;
    };

    void build(Engine& engine);
    void layout_full_screen(FullScreen& screen, float density);
    BannerSlot& banner_slot(Engine& engine, std::size_t index);
    void cover(Engine& engine, bool on);

    Handle<SceneObject> root_;
    Handle<Canvas> canvas_;
    Handle<SceneObject> banner_parent_;
    std::vector<FullScreen> full_screens_;
    std::vector<BannerSlot> banners_;
    bool covering_ = false;
};

// Adds the presenter to `engine` (install_runtime does) and returns it; a second call returns
// the first.
AdPresenter& install_ad_presenter(Engine& engine);

}  // namespace platform
