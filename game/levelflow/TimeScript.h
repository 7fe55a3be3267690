#pragma once

// The level countdown, on the gameplay controller's scene object: counts the level's time down
// in whole scaled seconds, shows it, offers a rewarded video worth 90 s while less than 30 s
// remain and tells the controller TimesUp() at zero. Main thread only.

#include <string>

#include "platform/animation/animation.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_object.h"
#include "platform/core/sequence.h"
#include "platform/ui/text.h"

class TimeScript : public platform::Component {
public:
    // Carries the hurry animation.
    platform::Handle<platform::Text> TimerText;
    // true: "mm:ss"; false: the plain number of seconds.
    bool mm_ss = true;
    // The watch-video button, shown while less than 30 s remain.
    platform::Handle<platform::SceneObject> timerButton;
    // Shown for 1.5 s when no rewarded video can be played.
    platform::Handle<platform::SceneObject> videoNotAvailable;

    // Remaining seconds; set from the level's timerval before the first frame.
    float TimerVal = 0.0f;
    // Held: no decrement and no text update. Its start value is the scene's.
    bool Stop = false;
    float minutes = 0.0f;
    float seconds = 0.0f;
    platform::Handle<platform::Animation> textAnimator;

    void on_enable() override;
    void on_first_frame() override;
    void on_frame() override;

    void WatchVideoClicked();
    // Shows the notice for 1.5 scaled seconds.
    void VideoNotAvailable();
    void AddTime();
    // Starts one more counting chain: two chains count twice as fast.
    void startTimer();
    // One counting chain, for the life of the scene: every scaled second, unless held, one
    // second less and the text updated.
    platform::Sequence TimeCounter();

    // "mm:ss" of a remaining time, each part rounded to a whole number, at least two digits.
    static std::string format_mm_ss(float minutes_part, float seconds_part);

private:
    platform::Sequence hide_video_notice();
};
