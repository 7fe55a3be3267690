// The ads stand above everything the game draws, its GUI pass too: a GUI drawing that covers the
// whole screen, seen through the pixels of offscreen frames, is hidden wherever an ad is.

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/gui/gui.h"
#include "platform/services/ads/ad_simulator.h"
#include "platform/services/ads/ad_types.h"
#include "tests/desktop/desktop_fixture.h"

namespace platform {
namespace {

constexpr double kLatency = 0.5;
constexpr Color kRed{1, 0, 0, 1};

// A red scrollbar thumb over `area`, as the radar draws over its corner of the screen.
class RedGuiDrawing : public Component {
public:
    GuiRect area;

    void on_gui() override {
        Gui& gui = Gui::of(engine());
        gui.set_tint(kRed);
        gui.horizontal_scrollbar(area, 0.0f, 1.0f, 0.0f, 1.0f);
    }
};

struct Probe {
    const char* name;
    // From the bottom-left corner, on the 160 x 120 frame.
    int x;
    int y;
};

class AdsOverGuiTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        camera({0, 0, 0, 1});
        engine().create_object("Radar").add_component<RedGuiDrawing>().area = {
            0, 0, static_cast<float>(kWidth), static_cast<float>(kHeight)};
        AdSimulatorSettings settings;
        settings.clock = AdClock::kManual;
        settings.latency_seconds = kLatency;
        settings.interstitial_close_delay_seconds = 0.0;
        settings.close_shown_ads = false;
        sim_ = &install_ad_simulator(engine(), settings);
    }

    template <typename Ad>
    void show(Ad& ad) {
        ad.load(AdRequest());
        sim_->advance(kLatency);
        ad.show();
        sim_->settle();
        frame();
        frame();
    }

    AdSimulator* sim_ = nullptr;
};

TEST_F(AdsOverGuiTest, AnInterstitialHidesTheGuiPassItsCloseButtonToo) {
    const Probe probes[] = {{"the backdrop", 2, 60},
                            {"the close button", 150, 110},
                            {"the art", 80, 60},
                            {"the title", 80, 10}};
    frame();
    for (const Probe& p : probes) {
        EXPECT_TRUE(reddish(pixel(p.x, p.y))) << "no GUI drawing under " << p.name;
    }
    std::unique_ptr<InterstitialAd> ad = sim_->create_interstitial("unit-i");
    show(*ad);
    ASSERT_TRUE(sim_->house_ad());
    for (const Probe& p : probes) {
        EXPECT_FALSE(reddish(pixel(p.x, p.y)))
            << "the GUI pass over " << p.name << ": " << pixel(p.x, p.y);
    }
    EXPECT_TRUE(near_color(pixel(2, 60), {0.04f, 0.06f, 0.04f, 1}, 0.03f)) << pixel(2, 60);
}

}  // namespace
}  // namespace platform
