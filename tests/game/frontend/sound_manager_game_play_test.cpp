// The sound manager of the menu and gameplay scenes: its volume defaults, what its sliders
// change where, and which sound plays at each moment of the game.

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/levelflow/StoredKeys.h"
#include "tests/game/frontend/sound_test_scene.h"

namespace {

using sound_test::SoundScene;

// The tests load a scene, call the sound manager's operations or drag its sliders, then compare
// the volume heard from each source and the set of sources playing. Volumes come from the store
// when the scene loads, and a source takes its volume when it is started; the music slider also
// reaches some sources already playing, while the effects slider waits for the next start. This
// list is what playing() looks through, so a source left out of it could sound unnoticed in the
// exact comparisons.
const std::vector<std::string> kSources = {"Sound/Main Menu Music", "Sound/Heli Sound",
                                           "Sound/Selection Music", "Sound/Gameplay Music",
                                           "Sound/Click",           "Sound/Objective Dialog",
                                           "Sound/Level Complete",  "Sound/Level Fail"};

class GameplaySoundTest : public SoundScene {
protected:
    std::set<std::string> playing() {
        std::set<std::string> out;
        for (const std::string& path : kSources) {
            if (source(path).is_playing()) {
                out.insert(path);
            }
        }
        return out;
    }
    // Starts all four music sources together, the menu music bringing the helicopter sound with
    // it. They take the current music volume, which gives a later slider change something to
    // differ from.
    void play_everything_once() {
        manager().PlayMainMenuMusic();
        manager().PlaySelectionScreenMusic();
        manager().playGp(true);
    }
};

// The helicopter sound follows the music volume, 0.8, not the effects volume. Exact comparison
// works because these values are only handed on, with no arithmetic to round them.
TEST_F(GameplaySoundTest, AFreshInstallPlaysMusicAt08AndEffectsAt06) {
    load("Main_Menu");
    EXPECT_EQ(manager().musicValue, 0.8f);
    EXPECT_EQ(manager().soundValue, 0.6f);
    EXPECT_EQ(slider("Settings/Music").value(), 0.8f);
    EXPECT_EQ(slider("Settings/Effects").value(), 0.6f);

    manager().PlayMainMenuMusic();
    manager().playButtonClickedSound();
    EXPECT_EQ(heard_volume("Sound/Main Menu Music"), 0.8f);
    EXPECT_EQ(heard_volume("Sound/Heli Sound"), 0.8f);
    EXPECT_EQ(heard_volume("Sound/Click"), 0.6f);
    // Showing the volumes on the sliders stores nothing: the defaults stay each reader's own.
    EXPECT_FALSE(engine.store().has_key(keys::MusicValue));
    EXPECT_FALSE(engine.store().has_key(keys::FXValue));
}

// A stored 0 is a real choice of silence and must not be taken for a missing key, which is what
// the "both silent" row checks. Where a row stores nothing for a key, the float beside it is
// unused.
TEST_F(GameplaySoundTest, StoredVolumesReplaceTheDefaultsKeyByKey) {
    struct Case {
        const char* name;
        bool store_music;
        float music;
        bool store_effects;
        float effects;
        float want_music;
        float want_effects;
    };
    const Case cases[] = {
        {"music only", true, 0.3f, false, 0.0f, 0.3f, 0.6f},
        {"effects only", false, 0.0f, true, 0.1f, 0.8f, 0.1f},
        {"both silent", true, 0.0f, true, 0.0f, 0.0f, 0.0f},
        {"both full", true, 1.0f, true, 1.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store outlives a scene load, so a key written in one round would still be there in
        // the next and hide the default.
        engine.store().delete_key(keys::MusicValue);
        engine.store().delete_key(keys::FXValue);
        if (c.store_music) {
            engine.store().set_float(keys::MusicValue, c.music);
        }
        if (c.store_effects) {
            engine.store().set_float(keys::FXValue, c.effects);
        }
        load("Main_Menu");
        EXPECT_EQ(manager().musicValue, c.want_music);
        EXPECT_EQ(manager().soundValue, c.want_effects);
        EXPECT_EQ(slider("Settings/Music").value(), c.want_music);
        EXPECT_EQ(slider("Settings/Effects").value(), c.want_effects);
    }
}

// Each value is brought to the nearer end of the range for use, 1.5 to 1 and -0.25 to 0, and the
// log names the key, the value found and the one used. The store keeps what it had, so the same
// report can be expected at the next load.
TEST_F(GameplaySoundTest, AStoredVolumeOutOfRangeIsReportedAndKept) {
    engine.store().set_float(keys::MusicValue, 1.5f);
    engine.store().set_float(keys::FXValue, -0.25f);
    load("Main_Menu");
    EXPECT_EQ(manager().musicValue, 1.0f);
    EXPECT_EQ(manager().soundValue, 0.0f);
    EXPECT_TRUE(log.contains(
        "soundManagerGamePlay: stored \"MusicValue\" is 1.5, not a volume from 0 to 1; using 1"));
    EXPECT_TRUE(log.contains(
        "soundManagerGamePlay: stored \"FXValue\" is -0.25, not a volume from 0 to 1; using 0"));
    EXPECT_EQ(engine.store().get_float(keys::MusicValue), 1.5f);
    EXPECT_EQ(engine.store().get_float(keys::FXValue), -0.25f);
}

TEST_F(GameplaySoundTest, OnlyTheMenuSetsTheSlidersFromTheVolumes) {
    for (const char* scene : {"Level1", "GamePlay"}) {
        SCOPED_TRACE(scene);
        load(scene);
        // 0.5 differs from both defaults, 0.8 and 0.6, so it shows that the manager left these
        // sliders alone even though it did read its own volumes.
        EXPECT_EQ(slider("Settings/Music").value(), 0.5f);
        EXPECT_EQ(slider("Settings/Effects").value(), 0.5f);
        EXPECT_EQ(manager().musicValue, 0.8f);
    }
}

// In every scene the drag updates musicValue and the store; the scene decides only which playing
// sources follow at once. The others keep the 0.8 they were started with.
TEST_F(GameplaySoundTest, TheMusicSliderChangesTheMenuMusicInTheMenuAndOnlyTheGameplayMusicInGame) {
    struct Case {
        const char* scene;
        std::vector<std::string> follow;
        std::vector<std::string> keep;
    };
    const Case cases[] = {
        {"Main_Menu",
         {"Sound/Main Menu Music", "Sound/Heli Sound", "Sound/Selection Music"},
         {"Sound/Gameplay Music"}},
        {"Level1",
         {"Sound/Gameplay Music"},
         {"Sound/Main Menu Music", "Sound/Heli Sound", "Sound/Selection Music"}},
        // Only "Level1" counts as the gameplay scene for this manager.
        {"GamePlay",
         {"Sound/Main Menu Music", "Sound/Heli Sound", "Sound/Selection Music"},
         {"Sound/Gameplay Music"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // The round before stored 0.3. Left in place, it would be read by the next load, every
        // source would start at 0.3 and the ones meant to stay at 0.8 would fail.
        engine.store().delete_key(keys::MusicValue);
        load(c.scene);
        play_everything_once();

        slider("Settings/Music").drag_to(0.3f);

        // At once, while playing, without waiting for a frame.
        for (const std::string& path : c.follow) {
            EXPECT_EQ(heard_volume(path), 0.3f) << path;
        }
        for (const std::string& path : c.keep) {
            EXPECT_EQ(heard_volume(path), 0.8f) << path;
        }
        EXPECT_EQ(manager().musicValue, 0.3f);
        // The fallback of -1 lies outside the volume range, so a key that was never written cannot
        // pass for a stored one.
        EXPECT_EQ(engine.store().get_float(keys::MusicValue, -1.0f), 0.3f);
    }
}

// The click already playing stays at 0.6 even after a frame has passed, though 0.2 is stored at
// once. Starting the same source again is what makes it take the new volume, and the other three
// effects follow the same rule.
TEST_F(GameplaySoundTest, TheEffectsSliderChangesNothingPlayingAndTheNextClickUsesIt) {
    load("Main_Menu");
    manager().playButtonClickedSound();
    slider("Settings/Effects").drag_to(0.2f);
    frames(1);
    EXPECT_TRUE(source("Sound/Click").is_playing());
    EXPECT_EQ(heard_volume("Sound/Click"), 0.6f);
    EXPECT_EQ(engine.store().get_float(keys::FXValue, -1.0f), 0.2f);

    manager().playButtonClickedSound();
    manager().dialogueBoxSound();
    manager().playLevelComplete();
    manager().playLevelFail();
    for (const char* path :
         {"Sound/Click", "Sound/Objective Dialog", "Sound/Level Complete", "Sound/Level Fail"}) {
        EXPECT_EQ(heard_volume(path), 0.2f) << path;
    }
}

// Which sound plays when: each moment is the manager's operations its callers run then, and
// afterwards exactly the listed sources play.
struct Moment {
    const char* moment;
    // Plain function pointers, so the lambdas in the tables must not capture anything; the manager
    // is passed in on each call.
    std::vector<void (*)(soundManagerGamePlay&)> operations;
    std::set<std::string> playing;
};

// The scene is loaded once and the moments build on one another, so their order matters: the last
// row expects the menu music and helicopter sound only because the row before it left them
// playing.
TEST_F(GameplaySoundTest, WhichSoundPlaysWhenInTheMenu) {
    load("Main_Menu");
    const std::vector<Moment> moments = {
        {"menu scene starts",
         {[](soundManagerGamePlay& m) { m.PlayMainMenuMusic(); }},
         {"Sound/Main Menu Music", "Sound/Heli Sound"}},
        {"level selection opened",
         {[](soundManagerGamePlay& m) { m.StopMainMenuMusic(); },
          [](soundManagerGamePlay& m) { m.PlaySelectionScreenMusic(); }},
         {"Sound/Selection Music"}},
        {"back from level selection",
         {[](soundManagerGamePlay& m) { m.PlayMainMenuMusic(); },
          [](soundManagerGamePlay& m) { m.StopSelectionScreenMusic(); }},
         {"Sound/Main Menu Music", "Sound/Heli Sound"}},
        {"a button",
         {[](soundManagerGamePlay& m) { m.playButtonClickedSound(); }},
         {"Sound/Main Menu Music", "Sound/Heli Sound", "Sound/Click"}},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.moment);
        for (auto* operation : m.operations) {
            operation(manager());
        }
        EXPECT_EQ(playing(), m.playing);
    }
    // The first and third moments start the menu music and the second stops it, hence two and one.
    EXPECT_EQ(log.count("PlayMainMenuMusic "), 2u);
    EXPECT_EQ(log.count("StopMainMenuMusic "), 1u);
    EXPECT_EQ(heard_volume("Sound/Selection Music"), 0.8f);
}

// Each ending gets a fresh load, so the jingle of one cannot still be playing when the next is
// checked.
TEST_F(GameplaySoundTest, WhichSoundPlaysWhenInTheGameplayScene) {
    struct Case {
        const char* ending;
        void (*operation)(soundManagerGamePlay&);
        const char* jingle;
    };
    const Case endings[] = {
        {"level complete", [](soundManagerGamePlay& m) { m.playLevelComplete(); },
         "Sound/Level Complete"},
        {"level failed or time up", [](soundManagerGamePlay& m) { m.playLevelFail(); },
         "Sound/Level Fail"},
    };
    for (const Case& c : endings) {
        SCOPED_TRACE(c.ending);
        load("Level1");
        manager().playGp(true);
        EXPECT_EQ(playing(), (std::set<std::string>{"Sound/Gameplay Music"})) << "gameplay starts";
        EXPECT_EQ(heard_volume("Sound/Gameplay Music"), 0.8f);

        manager().playGp(false);
        EXPECT_EQ(playing(), std::set<std::string>{}) << "pause";
        // playGp(false) pauses the source and does not stop it: it is missing from playing() yet
        // still reports itself as paused.
        EXPECT_TRUE(source("Sound/Gameplay Music").is_paused());

        manager().playGp(true);
        EXPECT_EQ(playing(), (std::set<std::string>{"Sound/Gameplay Music"})) << "resume";

        manager().playGp(false);
        // The music is paused before the jingle starts, as the manager's ending operation is not
        // what silences it in this sequence. The jingle then plays alone, at the effects volume of
        // 0.6.
        c.operation(manager());
        EXPECT_EQ(playing(), (std::set<std::string>{c.jingle}));
        EXPECT_TRUE(source("Sound/Gameplay Music").is_paused());
        EXPECT_EQ(heard_volume(c.jingle), 0.6f);
    }
}

TEST_F(GameplaySoundTest, EveryResumeStartsTheGameplayMusicAgainAtTheCurrentVolume) {
    load("Level1");
    manager().playGp(true);
    frames(30);
    // The music must be well past its start here, or the time of 0 expected after the resume would
    // prove nothing.
    ASSERT_GT(source("Sound/Gameplay Music").time(), 0.4);
    manager().playGp(false);
    frames(30);
    EXPECT_TRUE(source("Sound/Gameplay Music").is_paused());

    // A music change made while paused is heard on resume, which starts from the top.
    slider("Settings/Music").drag_to(0.4f);
    manager().playGp(true);
    EXPECT_TRUE(source("Sound/Gameplay Music").is_playing());
    // Read before any frame runs, so the position is exactly 0. Continuing from the pause would
    // show more than 0.4 s instead.
    EXPECT_EQ(source("Sound/Gameplay Music").time(), 0.0);
    EXPECT_EQ(heard_volume("Sound/Gameplay Music"), 0.4f);
}

}  // namespace
