#pragma once

// A prop that slides along its own forward axis at one world unit per second of scaled time.

#include "platform/core/component.h"

class DropMoveTo : public platform::Component {
public:
    void on_frame() override;
};
