/*
 * Counts the level's time down and reacts to what is left. TimerVal is the shared state:
 * LevelsArchitecture puts in the start value, the TimeCounter() chain started by on_enable() takes
 * one off per scaled second, rewards add 90, and on_frame() reads it to switch the hurry display
 * and to end the level at zero. Stop freezes the count and the text but leaves the chain running.
 */
#include "game/levelflow/TimeScript.h"

#include <charconv>
#include <cmath>
#include <string>

#include "game/ads/ZumoAdsManager.h"
#include "game/levelflow/GameConstants.h"
#include "game/levelflow/Gameplay_Script_Handler.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"

namespace {

constexpr float kHurryBelowSeconds = 30.0f;
constexpr float kRewardSeconds = 90.0f;
constexpr double kNoticeSeconds = 1.5;

// Gives the shortest form that reads back as the same float: 90 becomes "90" and 62.5 becomes
// "62.5". to_chars writes no terminator, so result.ptr marks the end.
std::string plain_number(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// At least two digits, the sign in front: -1 reads "-01".
std::string two_digits(float value) {
    const long whole = std::lround(value);
    std::string digits = std::to_string(whole < 0 ? -whole : whole);
    if (digits.size() < 2) {
        digits.insert(0, 2 - digits.size(), '0');
    }
    return whole < 0 ? "-" + digits : digits;
}

}  // namespace

std::string TimeScript::format_mm_ss(float minutes_part, float seconds_part) {
    return two_digits(minutes_part) + ":" + two_digits(seconds_part);
}

void TimeScript::on_enable() {
    // The count waits in scaled time, so a time scale left at 0 would hold it; putting 1 back lets
    // it run.
    engine().time().set_time_scale(1.0f);
    GameConstants::isWatchVideoPlayLevel = false;
    start_sequence(TimeCounter());
}

void TimeScript::on_first_frame() {
    TimerText->set_text(plain_number(TimerVal));
    textAnimator = TimerText->object().get_component<platform::Animation>();
}

platform::Sequence TimeScript::TimeCounter() {
    // One pass a scaled second for the life of the scene; holding skips the count and the text.
    for (;;) {
        co_await platform::wait_seconds(1);
        if (!Stop) {
            TimerVal -= 1.0f;
        }
        if (mm_ss) {
            // At 125 s, floor(125 / 60) = 2 and fmod(125, 60) = 5, shown as "02:05".
            minutes = std::floor(TimerVal / 60.0f);
            seconds = std::fmod(TimerVal, 60.0f);
            if (!Stop) {
                TimerText->set_text(format_mm_ss(minutes, seconds));
            }
        } else if (!Stop) {
            TimerText->set_text(plain_number(TimerVal));
        }
    }
}

void TimeScript::on_frame() {
    // Both tests are strict, so at exactly 30 the display stays as it was: counting down, the
    // button first shows at 29, and a reward at 20 gives 110 and hides it.
    if (TimerVal < kHurryBelowSeconds) {
        timerButton->set_active(true);
        if (textAnimator) {
            textAnimator->set_enabled(true);
        }
    } else if (TimerVal > kHurryBelowSeconds) {
        if (textAnimator) {
            textAnimator->set_enabled(false);
        }
        timerButton->set_active(false);
    }
    // The exact comparison relies on a whole start value: steps of 1 and 90 then land on 0, while
    // 10.5 would pass from 0.5 to -0.5.
    if (TimerVal == 0.0f) {
        Stop = true;
        // Every frame at zero; the controller's ending guard keeps the first call only.
        object().require_component<Gameplay_Script_Handler>().TimesUp();
    }
}

void TimeScript::WatchVideoClicked() {
    // The callbacks may run after this component is gone, so they test a handle first; a bare
    // `this` could dangle.
    const platform::Handle<TimeScript> self(this);
    ZumoAdsManager::ShowRewardedAd(
        engine(),
        [self] {
            if (self) {
                self->TimerVal += kRewardSeconds;
            }
        },
        [self] {
            if (self) {
                self->VideoNotAvailable();
            }
        });
}

void TimeScript::VideoNotAvailable() {
    videoNotAvailable->set_active(true);
    engine().log().write("Video Not Available");
    start_sequence(hide_video_notice());
}

platform::Sequence TimeScript::hide_video_notice() {
    co_await platform::wait_seconds(kNoticeSeconds);
    videoNotAvailable->set_active(false);
}

void TimeScript::AddTime() {
    TimerVal += kRewardSeconds;
}

void TimeScript::startTimer() {
    start_sequence(TimeCounter());
}

namespace {

const auto registration = platform::register_component<TimeScript>("TimeScript")
                              .field("TimerText", &TimeScript::TimerText)
                              .field("mm_ss", &TimeScript::mm_ss)
                              .field("timerButton", &TimeScript::timerButton)
                              .field("videoNotAvailable", &TimeScript::videoNotAvailable)
                              .field("Stop", &TimeScript::Stop)
                              .operation("WatchVideoClicked", &TimeScript::WatchVideoClicked)
                              .operation("VideoNotAvailable", &TimeScript::VideoNotAvailable)
                              .operation("AddTime", &TimeScript::AddTime)
                              .operation("startTimer", &TimeScript::startTimer);

}  // namespace
