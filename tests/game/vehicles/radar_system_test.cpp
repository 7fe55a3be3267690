/*
 * Checks the radar's placement, scaling, blips, rotation and warnings by running engine frames and
 * reading back the GUI draw calls they leave. A test sets the screen size, creates a RadarSystem,
 * writes its public fields and only then runs a frame, because the radar adapts those fields to
 * the screen during the frame. Most expected numbers rest on the reference screen of 960 x 640,
 * where the adaptation factor is 1 and a radar of Size 400 has its centre 200 px from its corner.
 * Each test gets its own engine, but the sweep angle is static and carries over from one test to
 * the next.
 */
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/vehicles/RadarSystem.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/gui/gui.h"
#include "platform/gui/gui_system.h"
#include "platform/render/render_system.h"
#include "platform/render/texture.h"
#include "platform/services/screen.h"
#include "platform/services/services.h"
#include "tests/support/status.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The signed difference lands between -180 and 180, so equal directions written differently
// compare as equal: 330 and -30 differ by 360, which gives 0. Comparing the raw angles would fail
// there.
float angle_diff(float a, float b) {
    return std::remainder(a - b, 360.0f);
}

class Radar : public ::testing::Test {
protected:
    Radar()
        : engine(platform::EngineConfig{1, std::filesystem::path(ARMY_TEST_DATA_DIR) / "scenes"}) {
        platform::install_services(engine);
        platform::install_render(engine);
        platform::install_gui(engine);
    }

    // Returns void because ASSERT_TRUE leaves the function with a bare return.
    void screen(int w, int h) {
        ASSERT_TRUE(platform::Screen::of(engine).set_resolution(w, h, true));
    }

    RadarSystem& radar(const std::string& name = "Radar") {
        return engine.create_object(name).add_component<RadarSystem>();
    }

    platform::SceneObject& tagged(const std::string& tag, platform::Vec3 position) {
        // The running number keeps object names distinct when one test makes several with the same
        // tag; the first is named, for example, "checkPoint1".
        platform::SceneObject& o = engine.create_object(tag + std::to_string(++made_));
        o.set_tag(tag);
        o.transform().set_position(position);
        return o;
    }

    static std::shared_ptr<platform::Texture> texture(const std::string& name, int w, int h) {
        return std::make_shared<platform::Texture>(name, w, h);
    }

    void frame() { engine.run_frame(kFrame); }
    // Holds the calls of the latest pass only: after two frames with two radars the list has two
    // sweeps, not four. Read it after the frame it is meant to describe.
    const std::vector<platform::GuiDrawCall>& drawn() {
        return platform::Gui::of(engine).draw_calls();
    }
    // Keeps the draw order and returns copies, so the result stays valid after further frames.
    // Calls without a texture, such as text, are skipped.
    std::vector<platform::GuiDrawCall> drawn_with(const std::string& texture_name) {
        std::vector<platform::GuiDrawCall> out;
        for (const auto& call : drawn()) {
            if (call.texture && call.texture->name() == texture_name) {
                out.push_back(call);
            }
        }
        return out;
    }

    platform::Engine engine;
    // Must stay declared after the engine, since members are built in declaration order and this
    // one is built from the engine's log.
    platform::LogRecorder log{engine.log()};
    int made_ = 0;
};

struct AlignmentCase {
    const char* name;
    int width;
    int height;
    AlignmentOfRadar alignment;
    platform::Vec2 corner;  // inposition after the first frame
};

class RadarAlignment : public Radar, public ::testing::WithParamInterface<AlignmentCase> {};

// The expected corners follow from Size and the adapted offset. RightTop at 1920 x 1080 gives x =
// 1920 - 800 + 20 = 1140, and LeftBot gives y = 1080 - 800 + 33.75 = 313.75. MiddleTop is centred,
// x = 960 - 400 + 20 = 580, but its y starts one whole radar down: 800 + 33.75 = 833.75. With a
// width of 961 the half is the whole number 480, not 480.5.
TEST_P(RadarAlignment, CornerComesFromTheTablePlusTheAdaptedOffset) {
    const AlignmentCase& c = GetParam();
    screen(c.width, c.height);
    RadarSystem& r = radar();
    r.PositionOffset = {10.0f, 20.0f};
    r.PositionAlignment = c.alignment;
    // A start value that no table row produces, so the out-of-range alignment can show that the
    // radar leaves the position alone instead of resetting it to zero.
    r.inposition = {7.0f, 7.0f};
    frame();
    EXPECT_NEAR(r.inposition.x, c.corner.x, 1e-3f);
    EXPECT_NEAR(r.inposition.y, c.corner.y, 1e-3f);
}

// 1920 x 1080: Size 800, offset (20, 33.75). 961 x 640: Size 400.41666, offset (10.0104, 20).
INSTANTIATE_TEST_SUITE_P(
    Table, RadarAlignment,
    ::testing::Values(
        AlignmentCase{"None", 1920, 1080, AlignmentOfRadar::None, {20.0f, 33.75f}},
        AlignmentCase{"LeftTop", 1920, 1080, AlignmentOfRadar::LeftTop, {20.0f, 33.75f}},
        AlignmentCase{"RightTop", 1920, 1080, AlignmentOfRadar::RightTop, {1140.0f, 33.75f}},
        AlignmentCase{"LeftBot", 1920, 1080, AlignmentOfRadar::LeftBot, {20.0f, 313.75f}},
        AlignmentCase{"RightBot", 1920, 1080, AlignmentOfRadar::RightBot, {1140.0f, 313.75f}},
        AlignmentCase{
            "MiddleTopOneRadarDown", 1920, 1080, AlignmentOfRadar::MiddleTop, {580.0f, 833.75f}},
        AlignmentCase{"MiddleBotFlush", 1920, 1080, AlignmentOfRadar::MiddleBot, {580.0f, 313.75f}},
        AlignmentCase{"MiddleTopOddWidthHalvesWhole",
                      961,
                      640,
                      AlignmentOfRadar::MiddleTop,
                      {480.0f - 200.208333f + 10.0104167f, 400.416667f + 20.0f}},
        AlignmentCase{"OutOfRangeKeepsThePosition",
                      1920,
                      1080,
                      static_cast<AlignmentOfRadar>(9),
                      {7.0f, 7.0f}}),
    [](const ::testing::TestParamInfo<AlignmentCase>& case_info) {
        // The name becomes part of the test's name, where GoogleTest accepts only letters, digits
        // and underscores, so case names have no spaces.
        return std::string(case_info.param.name);
    });

// Expected field values after one frame at the given screen size. Size and the x offset grow with
// width / 960, the y offset with height / 640, and Scale shrinks with 960 / width. For 1024 x 768
// that is 400 * 1024 / 960 = 426.67, 20 * 768 / 640 = 24 and 960 / 1024 = 0.9375.
struct AdaptedRadar {
    int width;
    int height;
    float size;
    float scale;
    platform::Vec2 offset;
    platform::Vec2 corner;  // RightTop
};

// The scene's Size 400, Scale 1 and offset (10, 20) are for 960 x 640; the radar keeps them
// adapted to the screen at every change of its size, back and forth, and draws at once where
// they put it.
TEST_F(Radar, AdaptsItsSizeScaleAndOffsetAtEveryScreenSizeChange) {
    RadarSystem& r = radar();
    r.PositionOffset = {10.0f, 20.0f};
    r.PositionAlignment = AlignmentOfRadar::RightTop;
    r.NavBG = texture("bg", 4, 4);
    // The third row repeats the first after a different size in between, so factors that pile up
    // would show: applying the doubling twice would give a Size of 1600 instead of 800.
    const AdaptedRadar sizes[] = {
        {1920, 1080, 800.0f, 0.5f, {20.0f, 33.75f}, {1140.0f, 33.75f}},
        {1024, 768, 426.666667f, 0.9375f, {10.666667f, 24.0f}, {608.0f, 24.0f}},
        {1920, 1080, 800.0f, 0.5f, {20.0f, 33.75f}, {1140.0f, 33.75f}},
        {960, 640, 400.0f, 1.0f, {10.0f, 20.0f}, {570.0f, 20.0f}},
    };
    for (const AdaptedRadar& s : sizes) {
        SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
        screen(s.width, s.height);
        frame();
        EXPECT_NEAR(r.Size, s.size, 1e-3f);
        EXPECT_NEAR(r.Scale, s.scale, 1e-6f);
        EXPECT_NEAR(r.PositionOffset.x, s.offset.x, 1e-3f);
        EXPECT_NEAR(r.PositionOffset.y, s.offset.y, 1e-3f);
        // The rectangle is checked in the same frame as the size change, so the fields must be
        // adapted before the background is drawn, not one frame later.
        const auto bg = drawn_with("bg");
        ASSERT_EQ(bg.size(), 1u);
        EXPECT_NEAR(bg[0].rect.x, s.corner.x, 1e-3f);
        EXPECT_NEAR(bg[0].rect.y, s.corner.y, 1e-3f);
        EXPECT_NEAR(bg[0].rect.width, s.size, 1e-3f);
        EXPECT_NEAR(bg[0].rect.height, s.size, 1e-3f);
    }
}

TEST_F(Radar, AScaleOfZeroOrLessBecomesOne) {
    // At the reference width the adaptation multiplies by 1, so the value seen afterwards is the
    // replacement itself.
    screen(960, 640);
    RadarSystem& r = radar();
    r.Scale = -2.0f;
    frame();
    EXPECT_FLOAT_EQ(r.Scale, 1.0f);
}

TEST_F(Radar, SceneShowsNearbyTaggedObjectsNorthUpInDrawOrder) {
    screen(960, 640);
    engine.scenes().set_build_list(
        {{"Radar", std::filesystem::path(ARMY_TEST_DATA_DIR) / "scenes" / "Radar.json"}});
    ASSERT_TRUE(test_support::succeeded(engine.scenes().load_now("Radar")));
    // Once for the load, once so that on_first_frame and on_frame have run before the pass.
    frame();
    frame();
    // RightTop with offset (10, 20) on the reference screen: corner (570, 20), centre (770, 220).
    const auto& calls = drawn();
    ASSERT_EQ(calls.size(), 5u);
    const std::vector<std::string> order = {"textures/radar_bg.png", "textures/blip.png",
                                            "textures/soldier.png", "textures/compass.png",
                                            "textures/sweep.png"};
    for (std::size_t i = 0; i < order.size(); ++i) {
        ASSERT_TRUE(calls[i].texture);
        EXPECT_EQ(calls[i].texture->file().generic_string(), order[i]) << i;
        EXPECT_EQ(calls[i].tint, (platform::Color{1, 1, 1, 1}));
    }
    // The rectangles below are the blip's centre minus half its picture. "Ahead" is centred on
    // (770, 190), so a 16 px picture starts at (762, 182); "Right" is centred on (810, 220), so an
    // 8 px picture starts at (806, 216).
    EXPECT_EQ(calls[0].rect, (platform::GuiRect{570, 20, 400, 400}));
    // "Ahead" is 30 m further north (its height ignored): 30 px above the centre.
    EXPECT_EQ(calls[1].rect, (platform::GuiRect{762, 182, 16, 16}));
    // "Right" is 40 m east: 40 px right of the centre.
    EXPECT_EQ(calls[2].rect, (platform::GuiRect{806, 216, 8, 8}));
    // The compass at its texture size on the reference screen, centred.
    EXPECT_EQ(calls[3].rect, (platform::GuiRect{754, 208, 32, 24}));
    EXPECT_EQ(calls[4].rect, (platform::GuiRect{570, 20, 400, 400}));
    EXPECT_EQ(calls[4].clip, (platform::GuiRect{0, 0, 960, 640}));
}

// One object placed relative to the player. The start of the name matters too: names beginning
// with "Range" get the short Distance in the test body.
struct RangeCase {
    const char* name;
    platform::Vec3 offset;  // from the player
    bool shown;
};

class RadarRange : public Radar, public ::testing::WithParamInterface<RangeCase> {};

// Size 400 (radius 200 px), Scale 1, Distance 100 unless the case's offset needs more room; the
// blip is 16 px wide, so it fits while its centre is less than 192 px out.
TEST_P(RadarRange, DrawsOnlyWithinRangeAndWithTheWholeBlipInsideTheCircle) {
    const RangeCase& c = GetParam();
    screen(960, 640);
    RadarSystem& r = radar();
    // Large enough that only the circle can hide the blip; the "Range" cases lower it to 100 so
    // that only the distance can.
    r.Distance = 1000.0f;
    if (std::string(c.name).starts_with("Range")) {
        r.Distance = 100.0f;
    }
    r.EnemyTag = {"checkPoint"};
    r.Navtexture = {texture("blip", 16, 16)};
    // The player stands away from the origin, so a range measured from the origin instead of from
    // the player would fail the edge cases.
    r.transform().set_position({5.0f, 0.0f, -5.0f});
    tagged("checkPoint", platform::Vec3{5.0f, 0.0f, -5.0f} + c.offset);
    frame();
    EXPECT_EQ(drawn_with("blip").size(), c.shown ? 1u : 0u);
}

// Height counts for the range though not for the place on the map: (0, 99, 20) is 101 m away,
// beyond 100, while its flat distance is 20. The diagonal (140, 140) is about 198 px out, past the
// 192 px limit, although neither axis alone reaches it.
INSTANTIATE_TEST_SUITE_P(
    Edges, RadarRange,
    ::testing::Values(RangeCase{"RangeExactlyAtDistance", {0.0f, 0.0f, 100.0f}, true},
                      RangeCase{"RangeJustBeyond", {0.0f, 0.0f, 100.01f}, false},
                      RangeCase{"RangeCountsHeight", {0.0f, 99.0f, 20.0f}, false},
                      RangeCase{"CircleBlipInside", {0.0f, 0.0f, 191.9f}, true},
                      RangeCase{"CircleBlipCrossing", {0.0f, 0.0f, 192.1f}, false},
                      RangeCase{"CircleDiagonalCrossing", {140.0f, 0.0f, 140.0f}, false}),
    [](const ::testing::TestParamInfo<RangeCase>& case_info) {
        return std::string(case_info.param.name);
    });

TEST_F(Radar, BlipsShrinkWithScaleAboveOneAndGrowWithTheIndicator) {
    screen(960, 640);
    RadarSystem& r = radar();
    r.Scale = 2.0f;
    r.ScaleIndicator = 3.0f;
    r.EnemyTag = {"Soldier"};
    r.Navtexture = {texture("soldier", 8, 6)};
    tagged("Soldier", {20.0f, 0.0f, 0.0f});
    frame();
    const auto calls = drawn_with("soldier");
    ASSERT_EQ(calls.size(), 1u);
    // 20 m at 2 m per pixel: 10 px east of the centre (200, 200); 3 * 8 / 2 by 3 * 6 / 2.
    EXPECT_EQ(calls[0].rect, (platform::GuiRect{210 - 6, 200 - 4.5f, 12, 9}));
}

TEST_F(Radar, HeadingUpTurnsTheMapButNotTheMarker) {
    screen(960, 640);
    RadarSystem& r = radar();
    r.MapRotation = true;
    r.NavBG = texture("bg", 4, 4);
    r.NavCompass = texture("compass", 4, 4);
    r.EnemyTag = {"checkPoint"};
    r.Navtexture = {texture("blip", 4, 4)};
    r.ColorMult = {1.0f, 0.5f, 0.25f, 0.8f};
    // No Player is set, so the radar's own object serves as the player and its yaw is the heading.
    r.transform().set_euler_angles({0.0f, 30.0f, 0.0f});
    tagged("checkPoint", {0.0f, 0.0f, 50.0f});
    frame();
    ASSERT_EQ(drawn().size(), 3u);
    // The map turns against the heading, so a yaw of 30 draws background and blips at -30, while
    // the compass marker stays upright.
    EXPECT_NEAR(angle_diff(drawn_with("bg")[0].rotation, -30.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(angle_diff(drawn_with("blip")[0].rotation, -30.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(angle_diff(drawn_with("compass")[0].rotation, 0.0f), 0.0f, 1e-3f);
    // The turn is about the centre (200, 200): the centre itself stays put.
    const platform::Vec2 c = drawn_with("bg")[0].transform.apply({200.0f, 200.0f});
    EXPECT_NEAR(c.x, 200.0f, 1e-3f);
    EXPECT_NEAR(c.y, 200.0f, 1e-3f);
    for (const auto& call : drawn()) {
        EXPECT_EQ(call.tint, r.ColorMult);
    }
    // The pass after the radar is back to the GUI's own transform and tint.
    EXPECT_EQ(platform::Gui::of(engine).transform(), platform::GuiTransform{});
    EXPECT_EQ(platform::Gui::of(engine).tint(), (platform::Color{1, 1, 1, 1}));
}

TEST_F(Radar, NorthUpTurnsTheMarkerWithTheHeading) {
    screen(960, 640);
    RadarSystem& r = radar();
    r.NavBG = texture("bg", 4, 4);
    r.NavCompass = texture("compass", 4, 4);
    r.radarRotate = texture("sweep", 4, 4);
    r.transform().set_euler_angles({0.0f, 30.0f, 0.0f});
    // Read before the frame instead of assuming zero, because the static angle may already have
    // been moved by another test in the same process.
    const int before = RadarSystem::rotationAngle;
    frame();
    EXPECT_NEAR(angle_diff(drawn_with("bg")[0].rotation, 0.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(angle_diff(drawn_with("compass")[0].rotation, 30.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(angle_diff(drawn_with("sweep")[0].rotation, 30.0f), 0.0f, 1e-3f);
    EXPECT_EQ(RadarSystem::rotationAngle, before) << "the sweep turned without MapRotation";
}

TEST_F(Radar, TheSweepAngleIsSharedByEveryRadarAndGrowsOncePerPass) {
    screen(960, 640);
    RadarSystem& first = radar("First");
    RadarSystem& second = radar("Second");
    for (RadarSystem* r : {&first, &second}) {
        r->MapRotation = true;
        r->radarRotate = texture("sweep", 4, 4);
    }
    const int before = RadarSystem::rotationAngle;
    frame();
    frame();
    // Each radar adds 1 in each pass, so two radars over two frames add 4. The draw calls left are
    // those of the second frame, where the first radar draws at before + 3 and the second at
    // before + 4.
    EXPECT_EQ(RadarSystem::rotationAngle, before + 4);
    const auto sweeps = drawn_with("sweep");
    ASSERT_EQ(sweeps.size(), 2u);
    EXPECT_NEAR(angle_diff(sweeps[0].rotation, static_cast<float>(before + 3)), 0.0f, 1e-3f);
    EXPECT_NEAR(angle_diff(sweeps[1].rotation, static_cast<float>(before + 4)), 0.0f, 1e-3f);
}

TEST_F(Radar, HiddenDrawsNothingButStillFollowsItsAlignment) {
    screen(960, 640);
    RadarSystem& r = radar();
    r.Show = false;
    r.NavBG = texture("bg", 4, 4);
    frame();
    EXPECT_TRUE(drawn().empty());
    r.PositionAlignment = AlignmentOfRadar::RightBot;
    frame();
    EXPECT_TRUE(drawn().empty());
    // The corner moved while hidden: 960 - 400 = 560 and 640 - 400 = 240, with no offset. A radar
    // shown again is therefore already in its new place.
    EXPECT_EQ(r.inposition, (platform::Vec2{560.0f, 240.0f}));
}

TEST_F(Radar, WithoutAPlayerTheRadarCentresOnItself) {
    screen(960, 640);
    RadarSystem& r = radar();
    // Before the first frame no player has been chosen yet, and the conversion answers (0, 0)
    // instead of failing.
    EXPECT_EQ(r.ConvertToNavPosition({5, 5, 5}), (platform::Vec2{0, 0}));
    r.transform().set_position({100.0f, 0.0f, 100.0f});
    frame();
    EXPECT_EQ(r.Player.get(), &r.object());
    // 10 m east adds 10 to x. 10 m south also adds 10 to y, since screen y grows downwards while
    // north is up. The height of 3 has no effect.
    EXPECT_EQ(r.ConvertToNavPosition({110.0f, 3.0f, 90.0f}), (platform::Vec2{210.0f, 210.0f}));
}

TEST_F(Radar, MoreTagsThanPicturesIsReportedOnce) {
    screen(960, 640);
    RadarSystem& r = radar();
    // Tags and pictures pair up by index, so the second tag is the one left without a picture. The
    // second frame shows that the warning is not written again on each pass.
    r.EnemyTag = {"checkPoint", "Soldier"};
    r.Navtexture = {texture("blip", 4, 4)};
    frame();
    frame();
    EXPECT_EQ(log.count("RadarSystem on Radar: EnemyTag \"Soldier\" has no Navtexture (1 given "
                        "for 2 tags)"),
              1u);
}

}  // namespace
