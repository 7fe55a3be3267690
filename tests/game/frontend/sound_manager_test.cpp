// The settings panel's sound manager and its slider binder: their own volume defaults, which
// music the music slider changes where, and the stored volumes they log.

#include <string>

#include <gtest/gtest.h>

#include "game/levelflow/StoredKeys.h"
#include "tests/game/frontend/sound_test_scene.h"

namespace {

using sound_test::SoundScene;

// Adds nothing to SoundScene; the derived name just groups these tests. Each test gets its own
// engine, store and log from it.
class PanelSoundTest : public SoundScene {};

TEST_F(PanelSoundTest, AFreshInstallStartsAt04And08BesideTheOtherManagersDefaults) {
    load("Main_Menu");
    EXPECT_EQ(panel_manager().musicValue, 0.4f);
    EXPECT_EQ(panel_manager().soundValue, 0.8f);
    EXPECT_EQ(manager().musicValue, 0.8f);
    EXPECT_EQ(manager().soundValue, 0.6f);
    // The binder shows the volumes and starts the menu music before the first frame.
    EXPECT_EQ(slider("Panel/Music").value(), 0.4f);
    EXPECT_EQ(slider("Panel/Effects").value(), 0.8f);
    EXPECT_TRUE(source("Panel Sound/Menu Music").is_playing());
    EXPECT_EQ(heard_volume("Panel Sound/Menu Music"), 0.4f);
    EXPECT_TRUE(log.contains("0.4 0.8"));
    // Showing the defaults must not write them. The two managers disagree on defaults, so a 0.4
    // stored here would become the other manager's music volume on the next load.
    EXPECT_FALSE(engine.store().has_key(keys::MusicValue));
    EXPECT_FALSE(engine.store().has_key(keys::FXValue));
}

TEST_F(PanelSoundTest, StoredVolumesAreReadByBothManagersAlike) {
    // Stored before the load because the managers read the store while the scene loads.
    engine.store().set_float(keys::MusicValue, 0.25f);
    engine.store().set_float(keys::FXValue, 0.5f);
    load("Main_Menu");
    EXPECT_EQ(panel_manager().musicValue, 0.25f);
    EXPECT_EQ(panel_manager().soundValue, 0.5f);
    EXPECT_EQ(manager().musicValue, 0.25f);
    EXPECT_EQ(manager().soundValue, 0.5f);
    EXPECT_TRUE(log.contains("0.25 0.5"));
}

TEST_F(PanelSoundTest,
       TheMusicSliderChangesTheGameplayMusicInAGameplaySceneAndTheMenuMusicElsewhere) {
    // The slider drives the source at follows; the one at keeps must stay at its earlier loudness.
    struct Case {
        const char* scene;
        const char* follows;
        const char* keeps;
    };
    const Case cases[] = {
        {"Main_Menu", "Panel Sound/Menu Music", "Panel Sound/Gameplay Music"},
        {"Garage", "Panel Sound/Menu Music", "Panel Sound/Gameplay Music"},
        {"GamePlay", "Panel Sound/Gameplay Music", "Panel Sound/Menu Music"},
        {"Level1", "Panel Sound/Menu Music", "Panel Sound/Gameplay Music"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // The previous pass stored 0.3. Left in place, it would start the slider at 0.3, and the
        // drag to 0.3 would no longer prove a change.
        engine.store().delete_key(keys::MusicValue);
        load(c.scene);
        // The gameplay music starts on its own when its source is enabled (at the scene's 1).
        const float before = heard_volume(c.keeps);

        slider("Panel/Music").drag_to(0.3f);

        EXPECT_EQ(heard_volume(c.follows), 0.3f);
        EXPECT_EQ(heard_volume(c.keeps), before);
        EXPECT_EQ(panel_manager().musicValue, 0.3f);
        // The fallback of -1 is no valid volume, so a missing key cannot pass for a stored one.
        EXPECT_EQ(engine.store().get_float(keys::MusicValue, -1.0f), 0.3f);
    }
}

TEST_F(PanelSoundTest, TheEffectsSliderSetsTheNextClick) {
    load("Main_Menu");
    at<UIHandler>("Panel").ButtonClicked();
    EXPECT_EQ(heard_volume("Panel Sound/Click"), 0.8f);

    slider("Panel/Effects").drag_to(0.1f);
    // The slider leaves the click voice at its old 0.8 and only stores 0.1. The new volume reaches
    // the voice when the next ButtonClicked plays the click.
    EXPECT_EQ(heard_volume("Panel Sound/Click"), 0.8f);
    EXPECT_EQ(engine.store().get_float(keys::FXValue, -1.0f), 0.1f);

    at<UIHandler>("Panel").ButtonClicked();
    EXPECT_TRUE(source("Panel Sound/Click").is_playing());
    EXPECT_EQ(heard_volume("Panel Sound/Click"), 0.1f);
}

TEST_F(PanelSoundTest, EachManagerSeesTheOthersChangeOnlyAfterTheNextLoad) {
    load("Main_Menu");
    slider("Panel/Music").drag_to(0.3f);
    slider("Settings/Effects").drag_to(0.2f);
    EXPECT_EQ(manager().musicValue, 0.8f);
    EXPECT_EQ(panel_manager().soundValue, 0.8f);

    load("Main_Menu");
    EXPECT_EQ(manager().musicValue, 0.3f);
    EXPECT_EQ(manager().soundValue, 0.2f);
    EXPECT_EQ(panel_manager().musicValue, 0.3f);
    EXPECT_EQ(panel_manager().soundValue, 0.2f);
}

TEST_F(PanelSoundTest, TheStoredVolumesAreLoggedWhenEnabledAndWhenDestroyed) {
    load("Main_Menu");
    // Loading has already logged this line once, so the log is emptied to make the count cover
    // just the disable and enable pair.
    log.clear();
    panel_manager().set_enabled(false);
    panel_manager().set_enabled(true);
    EXPECT_EQ(log.count("0.4 0.8"), 1u);

    slider("Panel/Music").drag_to(0.3f);
    slider("Panel/Effects").drag_to(0.7f);
    // The line logged on destruction carries the dragged values, 0.3 and 0.7, not those read at
    // load.
    engine.destroy_immediate(*engine.find("Panel Sound"));
    EXPECT_TRUE(log.contains("0.3 0.7"));
}

// An out-of-range value is limited in memory alone: 2 is used as 1, while the store still holds 2
// afterwards.
TEST_F(PanelSoundTest, AStoredVolumeOutOfRangeIsReportedAndKept) {
    engine.store().set_float(keys::MusicValue, 2.0f);
    load("Main_Menu");
    EXPECT_EQ(panel_manager().musicValue, 1.0f);
    EXPECT_TRUE(log.contains(
        "SoundManager: stored \"MusicValue\" is 2, not a volume from 0 to 1; using 1"));
    EXPECT_EQ(engine.store().get_float(keys::MusicValue), 2.0f);
}

}  // namespace
