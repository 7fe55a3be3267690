#pragma once

// Turns the sky object about its own z axis at half a degree per second of scaled time.

#include "platform/core/component.h"

class skyrotatingscript : public platform::Component {
public:
    static constexpr float kDegreesPerSecond = 0.5f;

    void on_frame() override;
};
