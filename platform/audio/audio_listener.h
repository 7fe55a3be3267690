#pragma once

// Where sound is heard from. While one enabled listener exists the voices are heard; the first
// one enabled counts when there are several.

#include "platform/core/component.h"

namespace platform {

class AudioListener : public Component {
public:
    void on_enable() override;

private:
    friend class AudioSystem;
    bool listed_ = false;
};

}  // namespace platform
