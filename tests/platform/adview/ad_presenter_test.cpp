/*
 * Shows simulated ads over a small game and checks what is on screen, who receives input and what
 * is drawn above what. Ad time moves when a test calls advance on the simulator, while engine
 * frames let the presenter bring its "HouseAds" objects in line with the simulator's state, so a
 * test usually advances first and then runs a frame. The game beneath is one button filling the
 * screen, so its click count tells whether a tap got through. The last group repeats a single
 * drawing-order test for each ad format.
 */
#include "platform/adview/ad_presenter.h"

#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/gui/gui.h"
#include "platform/runtime/runtime.h"
#include "platform/services/ads/ad_simulator.h"
#include "platform/services/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "tests/support/case_name.h"

namespace platform {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kLatency = 0.5;
constexpr double kShowSeconds = 3.0;
constexpr double kCloseDelay = 1.5;

// The manual clock makes the delays exact, and close_shown_ads = false keeps an ad on screen until
// the test closes it. Otherwise the tests of the close control and the back key would have nothing
// left to act on.
AdSimulatorSettings player_closes() {
    AdSimulatorSettings settings;
    settings.clock = AdClock::kManual;
    settings.latency_seconds = kLatency;
    settings.show_seconds = kShowSeconds;
    settings.interstitial_close_delay_seconds = kCloseDelay;
    settings.close_shown_ads = false;
    return settings;
}

// The game under the ads: a canvas with one full-screen button that counts its clicks.
class AdPresenterTest : public ::testing::Test {
protected:
    AdPresenterTest() {
        install_runtime(engine);
        sim = &install_ad_simulator(engine, player_closes());
        Screen::of(engine).set_resolution(1280, 720, false);
        SceneObject& game = engine.create_object("Game");
        game.add_component<RectTransform>();
        game.add_component<Canvas>();
        SceneObject& play = engine.create_object("Play", &game);
        RectTransform& rect = play.add_component<RectTransform>();
        // Anchors at opposite corners with a zero size delta stretch the button over the whole
        // canvas at any resolution, so a tap anywhere counts unless something above takes it.
        rect.set_anchor_min({0, 0});
        rect.set_anchor_max({1, 1});
        rect.set_size_delta({});
        play.add_component<Image>();
        play.add_component<Button>().on_click().add_listener(
            [this](const Argument&) { ++game_clicks; });
        engine.create_object("Ears").add_component<AudioListener>();
        frames(1);
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine.run_frame(kFrame);
        }
    }
    // Pressed and released at a screen point, as a touch or the mouse does.
    void tap(Vec2 point) {
        route_pointer_down(engine, 0, point);
        route_pointer_up(engine, 0, point);
    }
    // Corners 0 and 2 are diagonally opposite, so their mean is the middle. It also works for an
    // object that is inactive, which lets a test find the close control's spot before the control
    // appears.
    Vec2 centre_of(const std::string& path) {
        SceneObject* object = engine.find(path);
        EXPECT_NE(object, nullptr) << path;
        const auto corners = object->get_component<RectTransform>()->canvas_corners();
        return (corners[0] + corners[2]) * 0.5f;
    }
    // An object that was never made counts as inactive, so the same check serves before the first
    // ad and after one has gone.
    bool active(const std::string& path) {
        SceneObject* object = engine.find(path);
        return object != nullptr && object->active_in_hierarchy();
    }
    // The order matters: the load fills only once the latency has passed, settle lets the
    // simulator finish the show, and the frame lets the presenter build its objects. The ad is
    // handed back so that the caller keeps it alive while checking it.
    template <typename Ad>
    std::unique_ptr<Ad> show(std::unique_ptr<Ad> ad) {
        ad->load(AdRequest());
        sim->advance(kLatency);
        ad->show();
        sim->settle();
        frames(1);
        return ad;
    }
    // Did the game see a tap of `key`?
    bool game_sees(Key key) {
        engine.input().tap_key(key);
        engine.run_frame(kFrame);
        const bool seen = engine.input().key_down(key);
        engine.run_frame(kFrame);
        return seen;
    }

    Engine engine;
    // Points at the simulator installed in the engine; the fixture does not own it.
    AdSimulator* sim = nullptr;
    int game_clicks = 0;
};

// Presenter objects are made on demand, so a game that shows no ads has nothing extra in its scene
// and keeps its taps.
TEST_F(AdPresenterTest, NothingIsMadeUntilAnAdIsOnScreen) {
    EXPECT_EQ(engine.find("HouseAds"), nullptr);
    tap({640, 360});
    EXPECT_EQ(game_clicks, 1);
}

TEST_F(AdPresenterTest, AnInterstitialsCloseControlIsNotThereBeforeItsDelay) {
    auto ad = show(sim->create_interstitial("unit-i"));
    ASSERT_TRUE(active("HouseAds/Interstitial"));
    EXPECT_FALSE(active("HouseAds/Interstitial/Close"));
    const Vec2 close_spot = centre_of("HouseAds/Interstitial/Close");

    // Stops at 1.4 s of the 1.5 s delay, where a tap on the future control, the back key and a
    // direct close call must all be refused. The remaining 0.1 s then brings the control up.
    sim->advance(kCloseDelay - 0.1);
    frames(1);
    EXPECT_FALSE(active("HouseAds/Interstitial/Close"));
    tap(close_spot);
    engine.input().tap_key(Key::kEscape);
    frames(2);
    EXPECT_TRUE(active("HouseAds/Interstitial")) << "neither a tap nor the back key closes it yet";
    EXPECT_FALSE(AdPresenter::of(engine)->close(engine));

    sim->advance(0.1);
    frames(1);
    ASSERT_TRUE(active("HouseAds/Interstitial/Close"));
    tap(centre_of("HouseAds/Interstitial/Close"));
    // No frame runs between the tap and this check, so the close must take effect at once.
    EXPECT_FALSE(active("HouseAds/Interstitial"));
    EXPECT_FALSE(sim->house_ad());
    // The button lies under both tapped points, so zero shows that the ad swallowed the early tap
    // as well as the closing one.
    EXPECT_EQ(game_clicks, 0);
}

TEST_F(AdPresenterTest, InputDoesNotReachTheGameUnderAFullScreenAdAndComesBackAfterIt) {
    AudioSystem& audio = AudioSystem::of(engine);
    audio.set_listener_gain(0.8f);
    auto ad = show(sim->create_rewarded("unit-r"));
    ASSERT_TRUE(AdPresenter::of(engine)->covering());

    tap({200, 200});
    EXPECT_EQ(game_clicks, 0);
    EXPECT_FALSE(game_sees(Key::kW));
    // The duck multiplies the game's own gain instead of replacing it, so the game's setting
    // survives underneath.
    EXPECT_FLOAT_EQ(audio.listener_state().gain, 0.8f * AdPresenter::kDuckedGain);
    // The game changes its own volume meanwhile; the close gives it back as the game left it.
    audio.set_listener_gain(0.5f);

    // The back key works here without any wait because a rewarded video has its close control from
    // the start, unlike the interstitial.
    engine.input().tap_key(Key::kEscape);
    frames(1);
    EXPECT_FALSE(active("HouseAds/RewardedVideo"));
    EXPECT_FALSE(AdPresenter::of(engine)->covering());
    // The gain is read one frame after the close. It must be the 0.5 set during the ad; going back
    // to a value saved when the ad opened would give 0.8.
    frames(1);
    EXPECT_FLOAT_EQ(audio.listener_state().gain, 0.5f);
    EXPECT_TRUE(game_sees(Key::kW));
    tap({200, 200});
    EXPECT_EQ(game_clicks, 1);
}

// The seconds left are rounded up: after 1.2 s of 3 there are 1.8 left, shown as 2. Another 1.8 s
// reaches the full show time and the text changes to the earned message.
TEST_F(AdPresenterTest, ARewardedVideoCountsDownThenSaysTheRewardIsEarned) {
    auto ad = show(sim->create_rewarded("unit-r"));
    ASSERT_TRUE(active("HouseAds/RewardedVideo/Close")) << "it can be closed early, for nothing";
    const auto countdown = [&] {
        return engine.find("HouseAds/RewardedVideo/Countdown")->get_component<Text>()->text();
    };
    EXPECT_EQ(countdown(), "Reward in 3 s");
    sim->advance(1.2);
    frames(1);
    EXPECT_EQ(countdown(), "Reward in 2 s");
    sim->advance(1.8);
    frames(1);
    EXPECT_EQ(countdown(), "Reward earned");
}

TEST_F(AdPresenterTest, TheAppOpenAdHasItsCloseControlAtOnce) {
    std::unique_ptr<AppOpenAd> app_open;
    // This format hands over its ad through a callback, which runs during the advance below; the
    // local variable it fills is still alive then.
    sim->load_app_open("unit-a", ScreenOrientation::kLandscapeLeft, AdRequest(),
                       [&](std::unique_ptr<AppOpenAd> loaded, const std::optional<AdError>&) {
                           app_open = std::move(loaded);
                       });
    sim->advance(kLatency);
    ASSERT_TRUE(app_open);
    app_open->show();
    sim->settle();
    frames(1);
    ASSERT_TRUE(active("HouseAds/AppOpen/Close"));
    tap(centre_of("HouseAds/AppOpen/Close"));
    EXPECT_FALSE(sim->house_ad());
    EXPECT_FALSE(active("HouseAds/AppOpen"));
}

TEST_F(AdPresenterTest, ABannerShowsWhereItsRectangleSaysAndGoesWhenDestroyed) {
    Screen::of(engine).set_resolution(2560, 1080, false);
    auto banner = sim->create_banner("unit-b", BannerSize::standard(), BannerPosition::kTop);
    banner->load(AdRequest());
    frames(1);
    EXPECT_FALSE(active("HouseAds/Banners/Banner1")) << "not before its load has filled";
    sim->advance(kLatency);
    frames(1);
    ASSERT_TRUE(active("HouseAds/Banners/Banner1"));
    const auto corners =
        engine.find("HouseAds/Banners/Banner1")->get_component<RectTransform>()->canvas_corners();
    // The banner is 960 x 150 px, centred across 2560 and touching the top edge: (800 + 1760) / 2
    // = 1280. Screen y grows upwards here, so the top is 1080.
    EXPECT_EQ(corners[0], (Vec2{800, 930}));
    EXPECT_EQ(corners[2], (Vec2{1760, 1080}));
    EXPECT_FALSE(AdPresenter::of(engine)->covering()) << "a banner leaves the game its input";

    // (1280, 1000) lies inside the banner's rectangle and (1280, 500) below it, so only the second
    // tap may reach the button.
    tap({1280, 1000});
    EXPECT_EQ(game_clicks, 0) << "the banner takes a tap on itself";
    tap({1280, 500});
    EXPECT_EQ(game_clicks, 1);

    banner->destroy();
    frames(1);
    EXPECT_FALSE(active("HouseAds/Banners/Banner1"));
}

// Whatever the game draws on its GUI pass goes on being drawn, under the ad.
class GuiDrawing : public Component {
public:
    void on_gui() override { Gui::of(engine()).label({0, 0, 1280, 720}, "radar"); }
};

// Declared ahead because the two types need each other: OnScreen takes a reference to the fixture,
// and the fixture's base class takes OnScreen as its parameter.
class AdsOverTheGame;

struct OnScreen {
    const char* name;
    // The full-screen ad's object; null for a banner, which covers nothing but its place.
    const char* covering;
    // Puts one ad of its format on screen and returns it.
    std::shared_ptr<void> (*show)(AdsOverTheGame& test);
};

// The show methods are public because the lambdas in the parameter table call them from outside
// the class.
class AdsOverTheGame : public AdPresenterTest, public ::testing::WithParamInterface<OnScreen> {
public:
    std::shared_ptr<void> show_interstitial() { return show(sim->create_interstitial("unit-i")); }
    std::shared_ptr<void> show_rewarded() { return show(sim->create_rewarded("unit-r")); }
    std::shared_ptr<void> show_app_open() {
        std::shared_ptr<AppOpenAd> app_open;
        sim->load_app_open("unit-a", ScreenOrientation::kLandscapeLeft, AdRequest(),
                           [&](std::unique_ptr<AppOpenAd> loaded, const std::optional<AdError>&) {
                               app_open = std::move(loaded);
                           });
        sim->advance(kLatency);
        // Returns null if the load delivered nothing; the test body asserts on the result, since
        // ASSERT macros can't be used in a function that returns a value.
        if (app_open) {
            app_open->show();
            sim->settle();
            frames(1);
        }
        return app_open;
    }
    // A banner needs no show call: it appears in the first frame after its load has filled.
    std::shared_ptr<void> show_banner() {
        std::shared_ptr<BannerView> banner =
            sim->create_banner("unit-b", BannerSize::standard(), BannerPosition::kTop);
        banner->load(AdRequest());
        sim->advance(kLatency);
        frames(1);
        return banner;
    }
};

// The runtime's one rule of what stands above what: the GUI pass over the game's canvases, even
// the highest of them, and every ad over the GUI pass. A full-screen ad hides the whole game
// behind an opaque backdrop, so nothing of the GUI pass shows through it.
TEST_P(AdsOverTheGame, EveryAdIsDrawnOverTheGamesGuiPass) {
    SceneObject& high = engine.create_object("High");
    high.add_component<RectTransform>();
    // One below the overlay order is the closest a canvas can come while still being drawn under
    // the GUI pass.
    high.add_component<Canvas>().set_sort_order(Canvas::kOverlaySortOrder - 1);
    engine.create_object("Radar").add_component<GuiDrawing>();
    const std::shared_ptr<void> ad = GetParam().show(*this);
    ASSERT_TRUE(ad);

    const CanvasLayers layers = canvas_layers(engine);
    ASSERT_EQ(layers.over_gui.size(), 1u);
    EXPECT_EQ(&layers.over_gui.front()->object(), engine.find("HouseAds"));
    // The lower layer lists canvases from back to front, so "Game" comes before "High".
    ASSERT_EQ(layers.under_gui.size(), 2u);
    EXPECT_EQ(layers.under_gui[0]->object().name(), "Game");
    EXPECT_EQ(layers.under_gui[1]->object().name(), "High");
    ASSERT_EQ(Gui::of(engine).draw_calls().size(), 1u);
    EXPECT_EQ(Gui::of(engine).draw_calls().front().text, "radar");

    const char* covering = GetParam().covering;
    // A banner has no covering object, so for it the presenter must report false and the checks of
    // the backdrop are skipped.
    EXPECT_EQ(AdPresenter::of(engine)->covering(), covering != nullptr);
    if (covering != nullptr) {
        ASSERT_TRUE(active(covering));
        const SceneObject& shown = *engine.find(covering);
        // Full alpha together with corners at (0, 0) and (1280, 720) is what hides the GUI text;
        // the text is still drawn, as the single call above shows.
        EXPECT_FLOAT_EQ(shown.get_component<Image>()->color().a, 1.0f);
        const auto corners = shown.get_component<RectTransform>()->canvas_corners();
        EXPECT_EQ(corners[0], (Vec2{0, 0}));
        EXPECT_EQ(corners[2], (Vec2{1280, 720}));
    }
}

// The lambdas capture nothing, which is what lets them convert to the plain function pointer in
// OnScreen.
INSTANTIATE_TEST_SUITE_P(
    Formats, AdsOverTheGame,
    ::testing::Values(OnScreen{"Interstitial", "HouseAds/Interstitial",
                               [](AdsOverTheGame& ads) { return ads.show_interstitial(); }},
                      OnScreen{"RewardedVideo", "HouseAds/RewardedVideo",
                               [](AdsOverTheGame& ads) { return ads.show_rewarded(); }},
                      OnScreen{"AppOpen", "HouseAds/AppOpen",
                               [](AdsOverTheGame& ads) { return ads.show_app_open(); }},
                      OnScreen{"Banner", nullptr,
                               [](AdsOverTheGame& ads) { return ads.show_banner(); }}),
    test_support::CaseName{});

}  // namespace
}  // namespace platform
