// The shipped front-end scenes laid out on a 4:3, a 16:10, a 16:9 and a 21:9 screen: every text,
// image and control of every panel, opened one at a time, lies wholly inside its canvas, and on
// the menu's panels, which the top banner stands over, none but the backdrops is under it. The
// level row scrolls, so only its viewport is held to that, not the buttons inside it.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/ads/AdMobManager.h"
#include "platform/core/engine.h"
#include "platform/runtime/runtime.h"
#include "platform/services/ads/ad_simulator.h"
#include "platform/services/analytics/analytics_sink.h"
#include "platform/services/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "tests/game/frontend/menu_engine.h"
#include "tests/support/case_name.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/screen_areas.h"

namespace {

// Canvas units; rounding of anchored layouts stays far below this.
constexpr float kSlack = 0.5f;

struct ScreenCase {
    const char* name;
    int width;
    int height;
};

// A scene and the panels to open in it, one at a time; the first entry of each list is shown
// and the others of the list hidden while it is checked.
struct PanelCase {
    std::string scene;
    std::vector<std::string> show;
    std::vector<std::string> hide;
    // The top banner is up: the menu shows it; the consent dialog comes before any ad.
    bool banner = true;
};

const std::vector<PanelCase> kPanels = {
    {"Consent", {"Canvas/Consent/Dialog"}, {}, false},
    {"Main_Menu", {"Canvas/MainMenu"}, {}},
    {"Main_Menu", {"Canvas/LevelSelection"}, {"Canvas/MainMenu"}},
    {"Main_Menu", {"Canvas/Settings"}, {}},
    {"Main_Menu", {"Canvas/AboutUs"}, {}},
    {"Main_Menu", {"Canvas/RateUs/Dialog"}, {}},
    {"Main_Menu", {"Canvas/VideoNotAvailable"}, {}},
    {"Main_Menu", {"Canvas/Loading"}, {}},
    {"Main_Menu",
     {"VehicleSelection", "VehicleSelection/Panel/Locked", "VehicleSelection/Panel/Previous",
      "VehicleSelection/Panel/Loading"},
     {"Canvas/MainMenu"}},
};

class MenuLayout : public test_support::EngineFixture,
                   public ::testing::WithParamInterface<ScreenCase> {
protected:
    MenuLayout() : EngineFixture(ARMY_CONTENT_DIR, 3) {
        frontend_test::set_up_menu_engine(engine, scratch.path());
    }

    static bool drawn_or_control(const platform::SceneObject& object) {
        return object.get_component<platform::Image>() != nullptr ||
               object.get_component<platform::Text>() != nullptr ||
               object.get_component<platform::Button>() != nullptr ||
               object.get_component<platform::Slider>() != nullptr;
    }

    // An image stretched over the whole of its parent: a background or a dialog's dimming.
    static bool backdrop(const platform::SceneObject& object, const platform::RectTransform& rt) {
        return object.get_component<platform::Image>() != nullptr &&
               object.get_component<platform::Text>() == nullptr &&
               object.get_component<platform::Button>() == nullptr &&
               object.get_component<platform::ScrollView>() == nullptr &&
               rt.anchor_min() == platform::Vec2{0.0f, 0.0f} &&
               rt.anchor_max() == platform::Vec2{1.0f, 1.0f};
    }

    // Every active element under `object` that lies outside its canvas, or under the top banner
    // when `banner`, with where it lies.
    void collect_misplaced(const platform::SceneObject& object, bool banner,
                           std::vector<std::string>& out) {
        if (!object.active_in_hierarchy()) {
            return;
        }
        const auto* rt = object.get_component<platform::RectTransform>();
        if (rt != nullptr && rt->canvas() != nullptr && drawn_or_control(object)) {
            const platform::Vec2 size = rt->canvas()->size();
            for (const platform::Vec2 corner : rt->canvas_corners()) {
                if (corner.x < -kSlack || corner.y < -kSlack || corner.x > size.x + kSlack ||
                    corner.y > size.y + kSlack) {
                    out.push_back(object.path() + " has a corner at (" + std::to_string(corner.x) +
                                  ", " + std::to_string(corner.y) + ") on a canvas of " +
                                  std::to_string(size.x) + " x " + std::to_string(size.y));
                    break;
                }
            }
            const platform::Rect top_banner = test_support::top_banner_on(*rt->canvas());
            const platform::Rect bounds = test_support::bounds_of(*rt);
            if (banner && !backdrop(object, *rt) &&
                !test_support::apart(bounds, top_banner, kSlack)) {
                out.push_back(object.path() + " at " + test_support::describe(bounds) +
                              " is under the top banner at " + test_support::describe(top_banner));
            }
        }
        if (object.get_component<platform::ScrollView>() != nullptr) {
            return;
        }
        for (std::size_t i = 0; i < object.child_count(); ++i) {
            collect_misplaced(object.child(i), banner, out);
        }
    }
};

TEST_P(MenuLayout, EveryPanelKeepsEveryElementInsideTheCanvasAndClearOfTheBanner) {
    const ScreenCase& screen = GetParam();
    ASSERT_TRUE(platform::Screen::of(engine).set_resolution(screen.width, screen.height, false));
    for (const PanelCase& panel : kPanels) {
        SCOPED_TRACE(panel.scene + ": " + panel.show.front());
        ASSERT_TRUE(load_scene(panel.scene));
        frames(1);
        for (const std::string& path : panel.hide) {
            find(path).set_active(false);
        }
        for (const std::string& path : panel.show) {
            find(path).set_active(true);
        }
        // Long enough for every panel's opening tween to settle.
        for (int i = 0; i < 90; ++i) {
            frames(1);
        }
        std::vector<std::string> misplaced;
        const platform::Scene& scene = engine.scenes().current();
        for (std::size_t i = 0; i < scene.root_count(); ++i) {
            collect_misplaced(scene.root(i), panel.banner, misplaced);
        }
        for (const std::string& line : misplaced) {
            ADD_FAILURE() << line;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, MenuLayout,
                         ::testing::Values(ScreenCase{"four_by_three", 1024, 768},
                                           ScreenCase{"sixteen_by_ten", 1280, 800},
                                           ScreenCase{"sixteen_by_nine", 1280, 720},
                                           ScreenCase{"twenty_one_by_nine", 2560, 1080}),
                         test_support::CaseName{});

}  // namespace
