// The consent dialog: quality level by memory, the first-run question, and the menu 1 s of real
// time after the ads are initialised.

#include "game/ads/ConsentScript.h"

#include <gtest/gtest.h>

#include "ads_test_support.h"
#include "game/levelflow/StoredKeys.h"
#include "platform/services/device.h"
#include "platform/services/screen.h"
#include "platform/store/open_store.h"
#include "platform/store/store_location.h"
#include "tests/platform/store/store_test_support.h"
#include "tests/support/status.h"

namespace {

using ads_test::AdsTest;
using ads_test::kFrame;
using ads_test::kTestDir;

// Takes the consent component from its first frame to the menu scene, watching the scene name, the
// log, the store and the dialog. SetUp loads the consent scene and adds an ad manager; each test
// then sets any stored answer before adding the consent object, because the component acts on it
// in its first frame. An answer, whether given now or found in the store, initialises the ads, and
// the scene changes one real second later.
class ConsentScriptTest : public AdsTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(test_support::succeeded(
            engine.scenes().read_build_list(kTestDir / "scenes" / "build_list.json")));
        ASSERT_TRUE(load_scene("0"));
        add_manager();
    }

    // The consent object with its dialog as the first child, as the consent scene has it.
    ConsentScript& add_consent() {
        platform::SceneObject& consent = engine.create_object("Consent");
        engine.create_object("Dialog", &consent);
        // A second child, so that the dialog is told apart by its position and is not simply the
        // only child.
        engine.create_object("Title", &consent);
        return consent.add_component<ConsentScript>();
    }
    platform::SceneObject& dialog() { return *engine.find("Consent/Dialog"); }
    const std::string& scene() { return engine.scenes().current().name(); }
    // Frames until the scene changes, at most `limit`; the real time that took.
    double seconds_until_scene_changes(int limit = 600) {
        // A copy, because scene() returns a reference to the current scene's name and the loop
        // runs until that name changes.
        const std::string start = scene();
        const double from = engine.time().real_time();
        for (int i = 0; i < limit && scene() == start; ++i) {
            frames(1);
        }
        // Running into the limit also returns the elapsed time, so callers check the scene name as
        // well.
        return engine.time().real_time() - from;
    }
};

TEST_F(ConsentScriptTest, TheQualityLevelFollowsTheSystemMemory) {
    struct Case {
        int megabytes;
        int level;
    };
    // The cases sit on both sides of each step: 2048 MB is still level 0 and 2049 is level 1, 6144
    // is still level 1 and 6145 is level 2.
    for (const Case& c : {Case{512, 0}, Case{2048, 0}, Case{2049, 1}, Case{6144, 1}, Case{6145, 2},
                          Case{16384, 2}}) {
        SCOPED_TRACE(c.megabytes);
        EXPECT_EQ(ConsentScript::quality_level_for_memory(c.megabytes), c.level);
    }
    platform::Device::of(engine).set_system_memory_mb(2049);
    // Starts from a different level, so the 1 expected below has to come from the component.
    platform::Screen::of(engine).set_quality_level(2);
    add_consent();
    frames(1);
    EXPECT_EQ(platform::Screen::of(engine).quality_level(), 1);
}

TEST_F(ConsentScriptTest, AFirstRunWaitsForAnAnswerWithTheDialogShown) {
    add_consent();
    frames(1);
    EXPECT_TRUE(dialog().active_self());
    // However many frames pass, an unanswered question must not change the scene, start the ads or
    // store anything.
    frames(600);
    EXPECT_EQ(scene(), "Consent_Start");
    EXPECT_EQ(count("Zumo Plugin::Initialize Calling"), 0u);
    EXPECT_FALSE(engine.store().has_key(keys::ConsentAccepted));
    EXPECT_TRUE(sim.requests().empty());
}

TEST_F(ConsentScriptTest, EitherAnswerInitialisesPersonalisedAdsAndLoadsTheMenuASecondLater) {
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        ASSERT_TRUE(load_scene("0"));
        // The first pass leaves an answer in the store and lines in the log; without clearing
        // both, the second pass would begin as a later run and count two initialisations.
        engine.store().delete_key(keys::ConsentAccepted);
        log.clear();
        ConsentScript& consent = add_consent();
        frames(3);
        if (yes) {
            consent.Yes();
        } else {
            consent.No();
        }
        // No frame runs between the answer and these checks, so the answer is stored, the dialog
        // hidden and the ads started within the call itself. "No" stores 1 and sets the manager's
        // consent just as "Yes" does.
        EXPECT_EQ(engine.store().get_int(keys::ConsentAccepted, 0), 1);
        EXPECT_FALSE(dialog().active_self());
        EXPECT_EQ(count("Zumo Plugin::Initialize Calling"), 1u);
        EXPECT_TRUE(AdMobManager::sharedManager(engine)->consent);
        const double waited = seconds_until_scene_changes();
        EXPECT_EQ(scene(), "Consent_Menu");
        // The change is only noticed at the end of a frame, hence a tolerance of one and a half
        // frames, 0.025 s.
        EXPECT_NEAR(waited, 1.0, 1.5 * kFrame);
    }
}

TEST_F(ConsentScriptTest, TheMenuWaitIsInRealTime) {
    engine.store().set_int(keys::ConsentAccepted, 1);
    add_consent();
    // At this scale a wait counted in game time would last 10,000 real seconds.
    engine.time().set_time_scale(0.0001f);
    EXPECT_NEAR(seconds_until_scene_changes(), 1.0, 1.5 * kFrame);
    EXPECT_EQ(scene(), "Consent_Menu");
}

TEST_F(ConsentScriptTest, ALaterRunHidesTheDialogBeforeItIsDrawnAndGoesOn) {
    engine.store().set_int(keys::ConsentAccepted, 1);
    add_consent();
    EXPECT_EQ(count("Zumo Plugin::Initialize Calling"), 0u) << "not before the first frame";
    frames(1);
    EXPECT_FALSE(dialog().active_self());
    EXPECT_EQ(count("Zumo Plugin::Initialize Calling"), 1u);
    EXPECT_NEAR(seconds_until_scene_changes(), 1.0, 1.5 * kFrame);
    EXPECT_EQ(scene(), "Consent_Menu");
}

// Another program holding the store file locked must not make the game ask again.
TEST_F(ConsentScriptTest, AnAnswerInAStoreThatCannotBeWrittenIsHonoured) {
    platform::store_test::TempDir data;
    {
        // Puts the answer on disk first, through a separate store and a log that the assertions do
        // not look at.
        platform::Log unread;
        platform::open_store(data.path(), unread)->set_int(keys::ConsentAccepted, 1);
    }
    platform::store_test::LockHolder holder(platform::store_file_path(data.path()),
                                            "INSERT INTO prefs VALUES ('Locked', 1);");
    // Without the lock in place the store would open normally and the test would prove nothing.
    ASSERT_TRUE(holder.ready());
    platform::StoreOpenOptions options;
    // The holder keeps its lock until the test ends, so waiting for it could not succeed.
    options.lock_wait = std::chrono::milliseconds(0);
    engine.set_store(platform::open_store(data.path(), engine.log(), options));
    add_consent();
    frames(1);
    EXPECT_FALSE(dialog().active_self());
    EXPECT_EQ(count("Zumo Plugin::Initialize Calling"), 1u);
    EXPECT_NEAR(seconds_until_scene_changes(), 1.0, 1.5 * kFrame);
    EXPECT_EQ(scene(), "Consent_Menu");
}

TEST_F(ConsentScriptTest, ThePolicyButtonsOpenTheirPages) {
    ConsentScript& consent = add_consent();
    frames(1);
    EXPECT_EQ(consent.PrivacyPolicyLink, GameSettings::kPrivacyPolicyAddress);
    // Changed after the first frame, to show that the address is read when the button is pressed.
    consent.TermConditionsLink = "https://example.com/other-terms";
    // The whole log is compared below, so earlier lines have to go.
    log.clear();
    consent.openPrivacyPolicy();
    consent.openTermPolicy();
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "open address " + std::string(GameSettings::kPrivacyPolicyAddress),
                               "open address https://example.com/other-terms"}));
}

}  // namespace
