// The vehicle-selection panel as shipped, in a small scene with a stand-in main menu.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "game/frontend/test.h"
#include "game/levelflow/StoredKeys.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/game_services.h"

namespace {

const std::filesystem::path kScenes =
    std::filesystem::path(ARMY_TEST_DATA_DIR) / "scenes" / "selection";
// Ends in a slash so that a child's path can be appended directly, as in kPanel + "Locked/Price".
const std::string kPanel = "VehicleSelection/Panel/";

class VehicleSelection : public test_support::EngineFixture {
protected:
    VehicleSelection() : EngineFixture(ARMY_CONTENT_DIR) {
        platform::install_runtime(engine);
        // Has to come before open(), which loads "Selection" by its name in this list.
        test_support::read_build_list(engine, kScenes / "build_list.json");
    }

    // Stores the balance before the scene loads, so the panel finds it there on its first frame. A
    // test may call this again to start over with another balance, but other keys keep what the
    // previous round stored.
    void open(int xp) {
        engine.store().set_int(keys::XP, xp);
        ASSERT_TRUE(load_scene("Selection"));
        frames(1);
    }
    std::string text(const std::string& path) {
        return find(path).require_component<platform::Text>().text();
    }
    bool interactable(const std::string& path) {
        return find(path).require_component<platform::Button>().interactable();
    }
    test& panel() { return find("VehicleSelection").require_component<test>(); }
    // The showcase change drops this flag when it starts and raises it again about a second later,
    // when the truck is shown, so it tells whether a change is in its first half.
    bool button_parameter() {
        return find("VehicleSelection").require_component<platform::Animator>().get_bool("Button");
    }
    // The test scene's click source has no clip: each play of the click logs this line.
    std::size_t clicks() { return log.count("AudioSource on Sound/Click has no clip to play"); }
    // Reads an absent key as -1, which keeps "never written" apart from a stored 0.
    int stored(std::string_view key) { return engine.store().get_int(key, -1); }
};

TEST(VehicleSelectionFormat, N0GroupsThousandsWithCommas) {
    // Groups are counted from the right and the sign stays outside them. The last case is the
    // lowest int, whose positive counterpart does not fit an int, so a formatter that simply
    // negated its argument would overflow. It is spelled as a subtraction because 2147483648 is no
    // int literal.
    const std::map<int, std::string> cases = {{0, "0"},
                                              {999, "999"},
                                              {1000, "1,000"},
                                              {1500, "1,500"},
                                              {1234567, "1,234,567"},
                                              {-1500, "-1,500"},
                                              {-2147483647 - 1, "-2,147,483,648"}};
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(test::format_n0(value), expected) << value;
    }
}

TEST_F(VehicleSelection, TheShowroomCameraFramesTheTruckOnShowWhichTurnsAtFifteenDegreesASecond) {
    open(0);
    const auto& camera =
        find("VehicleSelection/Showroom Camera").require_component<platform::Camera>();
    ASSERT_TRUE(camera.is_active_and_enabled());
    const platform::Vec3 truck = find("VehicleSelection/Trucks/Truck 0").transform().position();
    const platform::Vec3 seen = camera.world_to_screen_point(truck);
    const platform::PixelRect screen = camera.pixel_rect();
    // A positive z means the truck is in front of the camera; without this check a point behind it
    // could still project inside the bounds below.
    EXPECT_GT(seen.z, 0.0f);
    EXPECT_GT(seen.x, 0.3f * static_cast<float>(screen.width));
    EXPECT_LT(seen.x, 0.7f * static_cast<float>(screen.width));
    // Above the bottom row of controls and the price notice.
    EXPECT_GT(seen.y, 0.3f * static_cast<float>(screen.height));
    EXPECT_LT(seen.y, 0.8f * static_cast<float>(screen.height));

    const platform::Transform& turntable = find("VehicleSelection/Trucks").transform();
    const float before = turntable.local_euler_angles().y;
    advance(2.0);
    // Adding 360 before the remainder keeps the difference right when the angle wraps: from 350 to
    // 20 degrees gives 20 - 350 + 360 = 30.
    const float turned = std::fmod(turntable.local_euler_angles().y - before + 360.0f, 360.0f);
    // Two seconds at 15 degrees each make 30; the tolerance of one degree leaves room for whole
    // frames.
    EXPECT_NEAR(turned, 30.0f, 1.0f);
}

TEST_F(VehicleSelection, FirstVisitShowsTruckZeroOwnedAndTheBalanceAfterThreeSpaces) {
    open(12500);
    // The unlock keys count trucks from one while truckNo counts from zero, so truck 0 is stored
    // under unLockTruck(1).
    EXPECT_EQ(stored(keys::unLockTruck(1)), 1);
    EXPECT_EQ(text(kPanel + "XP"), "   12,500");
    EXPECT_TRUE(active(kPanel + "Select"));
    EXPECT_FALSE(active(kPanel + "Locked"));
    EXPECT_EQ(panel().truckNo, 0);
}

TEST_F(VehicleSelection, ALockedTruckStatesItsPriceAndCannotBeBoughtShort) {
    open(1000);
    panel().OnNextButton();
    EXPECT_EQ(text(kPanel + "Locked/Price"), "You Need 1500 XPs to Buy This Truck.");
    EXPECT_TRUE(active(kPanel + "Locked"));
    EXPECT_FALSE(active(kPanel + "Select"));
    // A balance of 1000 against a price of 1500: the refusal must leave the balance, the unlock
    // key and the panel exactly as they were.
    panel().BuyButtonClicked();
    EXPECT_EQ(stored(keys::XP), 1000);
    EXPECT_EQ(stored(keys::unLockTruck(2)), -1);
    EXPECT_TRUE(active(kPanel + "Locked"));
    EXPECT_EQ(text(kPanel + "XP"), "   1,000");
}

TEST_F(VehicleSelection, BuyingAtTheExactPriceLeavesZeroAndShowsSelectAtOnce) {
    struct Case {
        int balance;
        bool bought;
    };
    // The third truck costs 3000, so the two balances sit on the price and one below it.
    for (const Case c : {Case{3000, true}, Case{2999, false}}) {
        SCOPED_TRACE(c.balance);
        // The first case stores the truck as owned. Without this deletion the second case would
        // open with it already unlocked and prove nothing.
        engine.store().delete_key(keys::unLockTruck(3));
        open(c.balance);
        panel().OnNextButton();
        panel().OnNextButton();
        panel().BuyButtonClicked();
        EXPECT_EQ(stored(keys::XP), c.bought ? 0 : c.balance);
        EXPECT_EQ(stored(keys::unLockTruck(3)), c.bought ? 1 : -1);
        // No frame runs between the purchase and these checks, so the panel has to be refreshed
        // inside BuyButtonClicked itself.
        EXPECT_EQ(active(kPanel + "Select"), c.bought);
        EXPECT_EQ(active(kPanel + "Locked"), !c.bought);
        // The balance carries one leading space once a purchase has rewritten it, but three when
        // the panel opened with it.
        EXPECT_EQ(text(kPanel + "XP"), c.bought ? " 0" : "   2,999");
    }
}

TEST_F(VehicleSelection, NextAtTheLastTruckDoesNothingAtAll) {
    open(0);
    panel().OnNextButton();
    panel().OnNextButton();
    // Outlasts the two-second change, so the flag is up and Next takes presses again. A further
    // change would lower both, which is how the last checks would notice it.
    advance(2.1);
    EXPECT_FALSE(active(kPanel + "Next"));
    EXPECT_TRUE(active(kPanel + "Previous"));
    const std::size_t plays = clicks();
    panel().OnNextButton();
    EXPECT_EQ(panel().truckNo, 2);
    EXPECT_EQ(clicks(), plays);
    EXPECT_TRUE(button_parameter());
    EXPECT_TRUE(interactable(kPanel + "Next"));
}

TEST_F(VehicleSelection, BackAtTheFirstTruckReplaysItsShowcaseChange) {
    open(0);
    panel().OnBackButton();
    EXPECT_EQ(log.count("back butn click"), 1u);
    // The index cannot go below 0, yet the change still runs: both arrows lock at once, the truck
    // is shown after one second and the arrows return after two.
    EXPECT_EQ(panel().truckNo, 0);
    EXPECT_FALSE(button_parameter());
    EXPECT_FALSE(interactable(kPanel + "Next"));
    EXPECT_FALSE(interactable(kPanel + "Previous"));
    advance(1.05);
    EXPECT_TRUE(button_parameter());
    EXPECT_TRUE(active("VehicleSelection/Trucks/Truck 0"));
    EXPECT_FALSE(interactable(kPanel + "Next"));
    advance(1.0);
    EXPECT_TRUE(interactable(kPanel + "Next"));
    EXPECT_TRUE(interactable(kPanel + "Previous"));
}

TEST_F(VehicleSelection, NextShowsTheNewTruckOneSecondLaterAndKeepsBackUsable) {
    open(0);
    panel().OnNextButton();
    EXPECT_FALSE(interactable(kPanel + "Next"));
    // Next locks itself alone, unlike Back, which locks both arrows.
    EXPECT_TRUE(interactable(kPanel + "Previous"));
    EXPECT_TRUE(active(kPanel + "Previous"));
    // The steps of 0.95 and 0.1 seconds fall on either side of the one-second swap.
    advance(0.95);
    EXPECT_TRUE(active("VehicleSelection/Trucks/Truck 0"));
    advance(0.1);
    EXPECT_TRUE(active("VehicleSelection/Trucks/Truck 1"));
    EXPECT_FALSE(active("VehicleSelection/Trucks/Truck 0"));
}

TEST_F(VehicleSelection, AnArrowLooksGreyedForAsLongAsItIgnoresPresses) {
    const auto drawn = [&](const char* arrow) {
        return find(kPanel + arrow).require_component<platform::Image>().drawn_color();
    };
    // How far from grey: 0 for a grey, 1 for a pure hue.
    const auto saturation = [](platform::Color c) {
        // Spread of the channels over the brightest one: (0.8, 0.6, 0.4) gives 0.4 / 0.8 = 0.5.
        // Black has no brightest channel to divide by and counts as grey.
        const float high = std::max({c.r, c.g, c.b});
        const float low = std::min({c.r, c.g, c.b});
        return high > 0.0f ? (high - low) / high : 0.0f;
    };
    open(0);
    const platform::Color usable = drawn("Next");
    EXPECT_GT(saturation(usable), 0.5f);
    EXPECT_FLOAT_EQ(usable.a, 1.0f);

    panel().OnNextButton();
    const platform::Color ignoring = drawn("Next");
    EXPECT_LT(saturation(ignoring), 0.05f);
    EXPECT_LE(ignoring.a, 0.7f);
    EXPECT_EQ(drawn("Previous"), usable) << "the other arrow still takes presses";
    // Together with the 0.1 below this brackets the two-second lock: still grey at 1.95, back to
    // the usable colour at 2.05.
    advance(1.95);
    EXPECT_EQ(drawn("Next"), ignoring);
    advance(0.1);
    EXPECT_EQ(drawn("Next"), usable);

    // Moves on to the last truck and waits out the lock, so that the grey seen after Back comes
    // from Back alone.
    panel().OnNextButton();
    advance(2.05);
    panel().OnBackButton();
    EXPECT_EQ(drawn("Next"), ignoring);
    EXPECT_EQ(drawn("Previous"), ignoring);
    advance(2.05);
    EXPECT_EQ(drawn("Next"), usable);
    EXPECT_EQ(drawn("Previous"), usable);
}

TEST_F(VehicleSelection, SelectStoresTheTruckPlaysTheClickTwiceAndLoadsLevel1) {
    open(0);
    const std::size_t plays = clicks();
    panel().SelectButton();
    // One press gives two clicks.
    EXPECT_EQ(clicks(), plays + 2);
    EXPECT_EQ(stored(keys::TruckSelected), 0);
    EXPECT_TRUE(active("Main Menu"));
    EXPECT_FALSE(active("VehicleSelection"));
    EXPECT_EQ(log.count("BackButtonPressed Free mode"), 1u);
    // The panel has already given way to the menu inside SelectButton, but the scene switch needs
    // a frame to take effect, so the checks above still see the old scene.
    frames(1);
    EXPECT_EQ(engine.scenes().current().name(), "Level1");
}

TEST_F(VehicleSelection, TheVideoRewardNeedsAWatchVideoPressFirst) {
    open(100);
    panel().onRewardedVideoAdShownEvent();
    EXPECT_EQ(stored(keys::XP), 100);
    EXPECT_EQ(text(kPanel + "XP"), "   100");

    panel().WatchVideoClicked();
    EXPECT_EQ(log.count("watch vedio click"), 1u);
    EXPECT_EQ(log.count("Zumo Plugin::RewardedAd Called"), 1u);
    EXPECT_EQ(stored(keys::XP), 100);
    // The press arms one reward of 300: 100 becomes 400, and the second shown event below finds
    // nothing armed and leaves it there.
    panel().onRewardedVideoAdShownEvent();
    EXPECT_EQ(stored(keys::XP), 400);
    EXPECT_EQ(text(kPanel + "XP"), " 400");
    panel().onRewardedVideoAdShownEvent();
    EXPECT_EQ(stored(keys::XP), 400);
}

}  // namespace
