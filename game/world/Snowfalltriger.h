#pragma once

// A snowfall zone. It holds the scene's weather override but does not switch it: entering the
// zone changes nothing yet.

#include "platform/core/component.h"
#include "platform/core/handle.h"

class SnowFalling;

class Snowfalltriger : public platform::Component {
public:
    // The weather override of the scene (the dark, rainy level look).
    platform::Handle<SnowFalling> SnowFallinghandler;
};
