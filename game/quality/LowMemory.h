#pragma once

// Answers the device's low-memory warnings by shrinking the resolution to 80 % of the size in
// use, so that every further warning shrinks it again. Its object survives scene loads and its
// registration is never removed; a second LowMemory (its scene loaded twice) shrinks the
// picture again on the same warning. Main thread.

#include "platform/core/component.h"

class LowMemory : public platform::Component {
public:
    static constexpr float kShrink = 0.8f;

    void on_first_frame() override;

    void OnLowMemory();
};
