#pragma once

// Calls the events a clip passed on the components of the animated object: each component
// whose registered type has an operation of the event's name gets the call, with the event's
// argument (an int is passed on to an operation that takes a float). Stops early when a call
// destroys or disables the animating component or restarts its clip.

#include <string>
#include <vector>

#include "platform/animation/animation_clip.h"

namespace platform {

class ClipPlayer;
class Component;

// `owner` is the Animation or Animator; `serial` the player's serial when the events were
// collected.
void call_animation_events(Component& owner, const ClipPlayer& player, std::uint64_t serial,
                           const std::vector<const AnimationEvent*>& events);

}  // namespace platform
