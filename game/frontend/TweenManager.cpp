/*
 * Animates a UI object each time it is enabled, with any mix of move, rotate, scale, fade and
 * shake chosen by flags. on_enable() drops the object's running tweens, then calls one starter for
 * each flag that is set. The move, rotate, scale and fade starters first put the object at its
 * start value and then tween to the end value, so enabling it again replays the effect from the
 * beginning. These tweens run on unscaled time and so go on while the game's time scale is zero. A
 * scale that completes leads on to Shake().
 */
#include "game/frontend/TweenManager.h"

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/packages/tween/tween_system.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace {

using T = TweenManager;

const auto registration = platform::register_component<T>("TweenManager")
                              .field("duration", &T::duration)
                              .field("ease", &T::ease)
                              .field("isScale", &T::isScale)
                              .field("isScaleLoop", &T::isScaleLoop)
                              .field("scaleLoopType", &T::scaleLoopType)
                              .field("startScale", &T::startScale)
                              .field("endScale", &T::endScale)
                              .field("delayDuration", &T::delayDuration)
                              .field("isPosition", &T::isPosition)
                              .field("isLoopable", &T::isLoopable)
                              .field("isX", &T::isX)
                              .field("isY", &T::isY)
                              .field("startX", &T::startX)
                              .field("endX", &T::endX)
                              .field("startY", &T::startY)
                              .field("endY", &T::endY)
                              .field("positionDelay", &T::positionDelay)
                              .field("isSound", &T::isSound)
                              .field("isRotate", &T::isRotate)
                              .field("isLoopabler", &T::isLoopabler)
                              .field("isXr", &T::isXr)
                              .field("isYr", &T::isYr)
                              .field("startXr", &T::startXr)
                              .field("endXr", &T::endXr)
                              .field("startYr", &T::startYr)
                              .field("endYr", &T::endYr)
                              .field("rotationDely", &T::rotationDely)
                              .field("isSoundr", &T::isSoundr)
                              .field("isShake", &T::isShake)
                              .field("shakeLoop", &T::shakeLoop)
                              .field("shakeLoopType", &T::shakeLoopType)
                              .field("strength", &T::strength)
                              .field("shakeDuration", &T::shakeDuration)
                              .field("isFade", &T::isFade)
                              .field("FadeDelay", &T::FadeDelay)
                              .field("isChild", &T::isChild)
                              .field("isLoop", &T::isLoop)
                              .field("fadeLoopType", &T::fadeLoopType)
                              .field("startFadeVal", &T::startFadeVal)
                              .field("endFadeVal", &T::endFadeVal)
                              .operation("Shake", &T::Shake);

constexpr int kEndless = -1;
constexpr int kShakeVibrato = 10;
constexpr float kShakeRandomness = 90.0f;

// A count of 1 plays the tween once; -1 repeats it without end, and such a tween does not
// complete.
int loop_count(bool endless) {
    return endless ? kEndless : 1;
}

// The object and every active object below it, parents first.
template <typename Visit>
void for_each_active(platform::SceneObject& object, const Visit& visit) {
    // Objects below an inactive one are inactive in the hierarchy too, so stopping here skips
    // nothing that should be visited.
    if (!object.active_in_hierarchy()) {
        return;
    }
    visit(object);
    for (std::size_t i = 0; i < object.child_count(); ++i) {
        for_each_active(object.child(i), visit);
    }
}

}  // namespace

void TweenManager::on_enable() {
    // Fetched before any starter runs, because the move and shake starters use it. The object must
    // have a RectTransform.
    rect = &object().require_component<platform::RectTransform>();
    // Without this, tweens left from the last time the object was enabled would compete with the
    // new ones for the same values. They are dropped where they stand instead of being completed,
    // which would first jump them to their end values.
    platform::tweens(engine()).kill(object(), /*complete=*/false);
    if (isPosition) {
        start_position();
    }
    if (isRotate) {
        start_rotation();
    }
    if (isScale) {
        start_scale();
    }
    if (isFade) {
        start_fades();
    }
    if (isShake) {
        start_shake();
    }
}

// An axis that is not chosen keeps its present value as both start and end. With only isX set,
// startX -300, endX 0 and the object at (50, 20), it jumps to (-300, 20) and moves to (0, 20).
void TweenManager::start_position() {
    const platform::Vec2 current = rect->anchored_position();
    rect->set_anchored_position({isX ? startX : current.x, isY ? startY : current.y});
    const platform::Vec2 from = rect->anchored_position();
    const platform::Vec2 to{isX ? endX : from.x, isY ? endY : from.y};
    platform::tweens(engine())
        .move_anchored(*rect, to, duration)
        .ease(ease)
        .unscaled()
        .loops(loop_count(isLoopable), platform::LoopType::kRestart);
}

// Works like start_position() for x and y, but z is set to 0 at both ends, so a rotation about z
// is lost. The angles are read back after being set, so an unchosen axis has as its target the
// value the transform now reports.
void TweenManager::start_rotation() {
    platform::Transform& t = transform();
    const platform::Vec3 current = t.local_euler_angles();
    t.set_local_euler_angles({isXr ? startXr : current.x, isYr ? startYr : current.y, 0.0f});
    const platform::Vec3 from = t.local_euler_angles();
    const platform::Vec3 to{isXr ? endXr : from.x, isYr ? endYr : from.y, 0.0f};
    // The shortest mode goes the nearer way round: from 0 to 350 degrees it turns back by 10
    // instead of forward by 350.
    platform::tweens(engine())
        .rotate_local(object(), to, duration, platform::RotateMode::kShortest)
        .ease(ease)
        .unscaled()
        .loops(loop_count(isLoopabler), platform::LoopType::kRestart);
}

// One number serves all three axes, so any uneven scale the object had is replaced. The start
// scale is already set while the delay runs.
void TweenManager::start_scale() {
    transform().set_local_scale({startScale, startScale, startScale});
    const platform::Handle<TweenManager> self(this);
    platform::tweens(engine())
        .scale(object(), {endScale, endScale, endScale}, duration)
        .unscaled()
        .delay(delayDuration)
        .loops(loop_count(isScaleLoop), platform::LoopType::kRestart)
        .on_complete([self] {
            if (self) {
                self->Shake();
            }
        });
}

// Alpha is set at once and the tween may wait for FadeDelay, so the object shows its start value
// during the delay instead of its old one.
void TweenManager::start_fades() {
    platform::TweenSystem& tweens = platform::tweens(engine());
    if (auto* own = object().get_component<platform::Image>()) {
        own->set_alpha(startFadeVal);
        // This fade runs once and uses neither the ease nor the loop settings, which belong to the
        // walk below.
        tweens.fade(*own, endFadeVal, duration).unscaled().delay(FadeDelay);
    }
    if (!isChild) {
        return;
    }
    // The walk begins with this object, so its own images and texts are included along with those
    // of its active descendants. Disabled components keep their alpha.
    for_each_active(object(), [&](platform::SceneObject& o) {
        for (platform::Image* image : o.get_components<platform::Image>()) {
            if (!image->enabled()) {
                continue;
            }
            image->set_alpha(startFadeVal);
            tweens.fade(*image, endFadeVal, duration)
                .ease(ease)
                .unscaled()
                .loops(loop_count(isLoop), fadeLoopType)
                .delay(FadeDelay);
        }
        for (platform::Text* text : o.get_components<platform::Text>()) {
            if (!text->enabled()) {
                continue;
            }
            text->set_alpha(startFadeVal);
            // Texts fade once and begin at once: the loop settings and FadeDelay apply to images.
            tweens.fade(*text, endFadeVal, duration).ease(ease).unscaled();
        }
    });
}

// Starts with the object being enabled and may repeat; the shaking dies down within each run.
void TweenManager::start_shake() {
    platform::tweens(engine())
        .shake_anchored(*rect, shakeDuration, strength, kShakeVibrato, kShakeRandomness,
                        /*fade_out=*/true)
        .ease(ease)
        .unscaled()
        .loops(loop_count(shakeLoop), shakeLoopType);
}

// A single shake, without the loop, ease and unscaled settings of start_shake(). The flag is
// tested here because the scale's completion calls this whether or not shaking is wanted; with
// both flags set, the object shakes on being enabled and again when the scale ends.
void TweenManager::Shake() {
    if (!isShake) {
        return;
    }
    platform::tweens(engine()).shake_anchored(*rect, shakeDuration, strength, kShakeVibrato,
                                              kShakeRandomness, /*fade_out=*/true);
}
