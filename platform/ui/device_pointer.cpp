/*
 * Passes a device's pointer events to the canvases and finds the screen point at which an object
 * would be pressed. The words for the phases stand in one switch, which the reverse lookup
 * searches, so the two directions agree.
 */
#include "platform/ui/device_pointer.h"

#include "platform/core/scene_object.h"
#include "platform/services/video_player.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace platform {

std::string_view pointer_phase_name(PointerPhase phase) {
    switch (phase) {
        case PointerPhase::kDown:
            return "down";
        case PointerPhase::kMove:
            return "move";
        case PointerPhase::kUp:
            return "up";
    }
    return "down";
}

// Matches the whole word, case included; a phase missing from this list is not recognised, even if
// it has a name.
std::optional<PointerPhase> pointer_phase_from_name(std::string_view name) {
    for (const PointerPhase phase : {PointerPhase::kDown, PointerPhase::kMove, PointerPhase::kUp}) {
        if (pointer_phase_name(phase) == name) {
            return phase;
        }
    }
    return std::nullopt;
}

bool device_pointer(Engine& engine, PointerPhase phase, int pointer, Vec2 screen_point) {
    switch (phase) {
        case PointerPhase::kDown:
            // Engines built without device services (some tests) have no video to skip.
            if (VideoPlayer* video = VideoPlayer::find(engine);
                video != nullptr && video->now_playing()) {
                // The press still goes on to the canvases, so one press can skip the video and hit
                // a control.
                video->touch();
            }
            return route_pointer_down(engine, pointer, screen_point);
        case PointerPhase::kMove:
            return route_pointer_move(engine, pointer, screen_point);
        case PointerPhase::kUp:
            return route_pointer_up(engine, pointer, screen_point);
    }
    return false;
}

std::optional<Vec2> screen_centre(const SceneObject& object) {
    const auto* rect = object.get_component<RectTransform>();
    const Canvas* canvas = rect != nullptr ? rect->canvas() : nullptr;
    if (canvas == nullptr) {
        return std::nullopt;
    }
    Vec2 sum;
    for (const Vec2 corner : rect->canvas_corners()) {
        sum = sum + corner;
    }
    // Averages the four corners and converts to pixels in one factor: corners summing to (240,
    // 160) at scale 2 give (120, 80).
    return sum * (canvas->scale_factor() / 4.0f);
}

}  // namespace platform
