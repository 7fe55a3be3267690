#pragma once

// The gameplay scene's controller: activates the selected level's root, shows the objective
// dialog, pauses and resumes play, ends the level exactly once (completion, failure or time-up),
// awards XP, unlocks the next level, spaces out the rate-us prompt and leaves the scene.
//
// One per gameplay scene, on the same scene object as the countdown (TimeScript). Triggers reach
// it through `gsh`; the scene's buttons call the bound operations. Main thread only.

#include <string>
#include <string_view>
#include <vector>

#include "game/frontend/soundManagerGamePlay.h"
#include "game/levelflow/LevelTimer_System.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_object.h"
#include "platform/core/sequence.h"

class TimeScript;

class Gameplay_Script_Handler : public platform::Component {
public:
    // When true, confirming the objective dialog starts the day-light timer of `lts`.
    bool skyboxrotation = false;
    // Its text control is the first child of its second child.
    platform::Handle<platform::SceneObject> objective_dailoug;
    // Shown and hidden together; `gp_4` is also hidden on its own in some levels.
    platform::Handle<platform::SceneObject> gp_1;
    platform::Handle<platform::SceneObject> gp_2;
    platform::Handle<platform::SceneObject> gp_3;
    platform::Handle<platform::SceneObject> gp_4;
    // The three views the camera button (and the C key) cycles through; each carries an audio
    // listener, and what a view shows comes with it (CameraView).
    platform::Handle<platform::SceneObject> main_camera;
    platform::Handle<platform::SceneObject> second_camera;
    platform::Handle<platform::SceneObject> third_camera;
    platform::Handle<platform::SceneObject> pause_dailoug;
    platform::Handle<platform::SceneObject> level_fail;
    platform::Handle<platform::SceneObject> TimesUp_level_fail;
    platform::Handle<platform::SceneObject> level_complete;
    platform::Handle<platform::SceneObject> RateUsDialogue;
    // Shown for 1 s before a delayed failure.
    platform::Handle<platform::SceneObject> LevelFailText;
    // Its child text control shows the obstacle hit count; the obstacle triggers write it.
    platform::Handle<platform::SceneObject> HitCountBox;
    // The level roots by level number; element 0 is not a level.
    std::vector<platform::Handle<platform::SceneObject>> totalLevels;
    // Alternative prop sets: exactly one is active per run of the scene.
    std::vector<platform::Handle<platform::SceneObject>> LevelProps;
    // Slots of `audio`: at least 3 when all three views are set.
    int totalCamerasUsed_MainCameras = 3;
    platform::Handle<LevelTimer_System> lts;
    platform::Handle<platform::AudioSource> HornSound;
    // The vehicle body frozen (kinematic) and released by pause, resume and the endings.
    platform::Handle<platform::SceneObject> Truck;
    // Holds the last tracked local position of the driving camera.
    platform::Handle<platform::SceneObject> camPos;
    platform::Handle<soundManagerGamePlay> soundManagerGamePlayHandler;
    // Debug switches: found set in a frame, they are cleared and the level completes / fails.
    bool level_complete_test = false;
    bool level_fail_test = false;

    // The controller of the current gameplay scene; set on creation.
    static inline platform::Handle<Gameplay_Script_Handler> gsh;

    int selectedLevel_Prefs = 1;
    int unlockedLevel_Prefs = 1;
    // Set by the first ending and never cleared: guards every later one.
    bool level_complete_or_fail_event = false;
    // Slot 0 the main view's listener, 1 the second view's, 2 the third view's.
    std::vector<platform::Handle<platform::AudioListener>> audio;
    // While true, every frame the driving camera's local position is copied into `camPos`.
    bool isCameraGet = false;
    // The driving camera, found by its tag "MainCamera".
    platform::Handle<platform::SceneObject> Drv_maincamera;
    // Obstacle hits in this level; counted and shown by the obstacle triggers as "N/3".
    int HitCount = 0;

    void on_create() override;
    void on_first_frame() override;
    void on_frame() override;

    void level_complete_dailoug();
    void level_fail_dailoug();
    // The same failure, logged as "Level failed: " followed by `cause` when it ends the level.
    void level_fail_dailoug(std::string_view cause);
    void TimesUp();
    // Run by the obstacle trigger as its own sequence: it ends early if that trigger's object is
    // deactivated or destroyed. Scaled time: 1 s, the fail text for 1 s, then the failure.
    platform::Sequence Delayed_LevelFail_dialogue();

    void display_objective_dailoug();
    // Holds the countdown until the dialog is confirmed.
    void display_objective_dailoug_InGame(std::string text);
    void objective_text_InGame(std::string text);
    void hide_all_game_play_buttons();
    void show_all_game_play_buttons();

    // Whether one of its dialogs is up: the objective, pause, level-complete, level-failed,
    // time-up or rate-us dialog.
    bool dialog_shown() const;

    void Ok_dailoug_pressed();
    // No guard: a second press while paused runs the whole pause again. An objective dialog
    // that is up, or that opens while paused, waits under the pause dialog and comes up with
    // either resume, the vehicle held as it was before the pause until it is confirmed.
    void pause_game_play();
    void resume_game_play();
    // Resumes but leaves camera tracking off and `gp_4` as it is.
    void resume_on_settings();
    void restart_game_play();
    void home();
    void next_button_pressed();
    void change_camera_prespective();
    void ResetJeep();
    void HornSoundClicked();
    void RateUsClicked();
    void NotNowClicked();
    void dislikeClicked();

    void loadNextLevel(int levelNumber);
    void gettingAllCameras_AudioListeners();
    void Drv_CameraGet();
    // Every rate-us answer ends here; only the first call has an effect.
    void HelperLevelComplete();
    // After `disable_time` scaled seconds, hides `gp_4` in the levels that have no fourth button.
    platform::Sequence disable_game_play_buttons_on_start(float disable_time);

    // The time scale of a pause: not 0, so scaled waits stretch 10,000-fold but still run.
    static constexpr float kPausedTimeScale = 0.0001f;
    // The objective text of a level, or nullptr when the level has none (the text stays).
    static const char* objective_text_for(int level);
    static bool hides_fourth_button(int level);

private:
    // The shared ending of a failure and a time-up; `dialog` is the one shown.
    void fail_level(const platform::Handle<platform::SceneObject>& dialog, std::string_view cause);
    // The countdown on this controller's object; throws naming the object when there is none.
    TimeScript& countdown() const;
    void set_truck_kinematic(bool kinematic);
    void set_listeners_enabled(bool enabled);
    void play_click();
    // The first step of both resumes: the banner comes back once this run's app-open ad showed.
    void show_banner_after_app_open_ad();
    // Where both resumes release the vehicle: unless the objective dialog that the pause hid
    // comes up, and then the vehicle is held as it was before the pause.
    void release_truck_or_bring_back_objective();
    // Opens the objective dialog, or while paused leaves it to the resume.
    void show_objective();
    void set_gp_buttons_active(bool active);
    // The root of the selected level, or nullptr when the number names none.
    platform::SceneObject* level_root() const;

    // False when "Selected_level" names no level of this scene: nothing can then end.
    bool playing_level_ = false;
    // The completion's effects (vibration, jingle, event, interstitial) have happened.
    bool completion_shown_ = false;
    // "Next" has asked for the next scene.
    bool next_pressed_ = false;
    // The objective dialog waits under the pause dialog; the vehicle was held before the pause.
    bool objective_under_pause_ = false;
    bool truck_held_before_pause_ = false;
};
