#pragma once

// Animates a UI element each time its object becomes active: it kills the tweens of the
// element's rect transform (without completing them) and starts the position, rotation, scale,
// fade and shake tweens whose switches are on. All run on unscaled time, so they play while
// the game is paused, except the shake that follows a completed scale tween.
//
// Durations are seconds; positions and shake strength are anchored-position (canvas) units;
// angles are Euler degrees; opacities 0..1.

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/packages/tween/ease.h"
#include "platform/packages/tween/loop_type.h"
#include "platform/ui/rect_transform.h"

class TweenManager : public platform::Component {
public:
    float duration = 1.0f;
    // Of the position, rotation, child-fade and shake tweens.
    platform::Ease ease = platform::Ease::kLinear;

    bool isScale = false;
    bool isScaleLoop = false;
    platform::LoopType scaleLoopType = platform::LoopType::kYoyo;
    float startScale = 2.0f;
    float endScale = 1.0f;
    float delayDuration = 0.0f;

    bool isPosition = true;
    bool isLoopable = false;
    bool isX = false;
    bool isY = true;
    float startX = 0.0f;
    float endX = 0.0f;
    float startY = 0.0f;
    float endY = 0.0f;
    float positionDelay = 0.0f;
    bool isSound = false;

    bool isRotate = false;
    bool isLoopabler = false;
    bool isXr = false;
    bool isYr = true;
    float startXr = 0.0f;
    float endXr = 0.0f;
    float startYr = 0.0f;
    float endYr = 0.0f;
    float rotationDely = 0.0f;
    bool isSoundr = false;

    bool isShake = false;
    bool shakeLoop = false;
    platform::LoopType shakeLoopType = platform::LoopType::kYoyo;
    float strength = 0.0f;
    float shakeDuration = 0.0f;

    bool isFade = false;
    float FadeDelay = 0.0f;
    // Also fade every active image and text below the element.
    bool isChild = true;
    bool isLoop = false;
    platform::LoopType fadeLoopType = platform::LoopType::kYoyo;
    float startFadeVal = 1.0f;
    float endFadeVal = 0.0f;

    // Set once the component has been enabled.
    platform::Handle<platform::RectTransform> rect;

    void on_enable() override;

    // The follow-up shake of a completed scale tween, on scaled time with the default ease.
    void Shake();

private:
    void start_position();
    void start_rotation();
    void start_scale();
    void start_fades();
    void start_shake();
};
