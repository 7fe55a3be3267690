#pragma once

// Adds and removes overlapping copies of a prefab to vary the overdraw: `objectCount` copies
// are made before the first frame, all active, copy i at origin + offset * i; Increase and
// Decrease switch the last ones on and off. Main thread.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/scene_object.h"
#include "platform/ui/text.h"

class OverdrawControl : public platform::Component {
public:
    void on_first_frame() override;

    void Increase();
    void Decrease();

    int objectCount = 10;
    platform::Vec3 origin;
    platform::Vec3 offset;
    // The prefab copied, relative to the content folder.
    std::string prefab;
    platform::Handle<platform::Text> overdrawText;
    int activeCount = 0;
    std::vector<platform::Handle<platform::SceneObject>> instances;

private:
    void show_count();
};
