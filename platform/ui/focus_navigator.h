#pragma once

// The UI by keys and gamepads: one control has the focus, the focus actions move it and the
// confirm and back actions press controls (the action table of input.h).
//
// The focus rests on a control a pointer could press: a Focusable (a button, toggle or slider)
// that takes the focus, under an enabled canvas, that a press at its centre would reach, the
// canvases topmost first as for pointers (canvas.h). A dialog's backdrop or a full-screen ad
// thus keeps the focus on its own controls. A control inside a scroll view that lies outside
// its viewport counts while the viewport can be reached, and is scrolled into view when the
// focus comes to it (ScrollView::show).
//
// Every frame, in step 2 (handle_input) when an action went down and again in step 9 (render),
// so that what is drawn never points at a control that has gone:
//  - a focus that cannot stay (its control went, or is covered, or cannot take the focus)
//    goes back to the latest control that lost it while covered and can take it again (a
//    dialog closed), else to the first control there is, topmost canvas first, in tree order;
//  - FocusUp, FocusDown, FocusLeft and FocusRight move it to the nearest control ahead in that
//    direction: of the controls whose centre lies ahead, those in line with the focused one
//    (their rectangles overlap across the move) before the others, and the nearest by the
//    centres of their rectangles on the screen, a step sideways counting twice as much as a
//    step ahead. The focused control may use the move itself (a slider steps its value).
//    Nothing ahead: the focus stays;
//  - Confirm presses the focused control as a click would (canvas.h's click);
//  - Back presses the first control that answers it (a button marked `back`), in the same
//    order.
// An action the navigator used is consumed (Input::consume): game code reading it in the same
// frame sees nothing. The navigator reads the actions whether or not an overlay captures the
// keys, since a full-screen ad's close is one of its controls. Main thread.

#include <optional>
#include <vector>

#include "platform/core/engine_system.h"
#include "platform/core/handle.h"
#include "platform/core/scene_object.h"
#include "platform/ui/focusable.h"
#include "platform/ui/rect.h"

namespace platform {

class Canvas;
class Engine;

// Where the focus is drawn: the focused control's rectangle in screen pixels from the
// bottom-left corner, y up, over the canvas it belongs to.
struct FocusFrame {
    const Canvas* canvas = nullptr;
    Rect rect;
};

class FocusNavigator : public EngineSystem {
public:
    // How many controls that lost the focus under a cover are remembered, newest kept.
    static constexpr std::size_t kRemembered = 8;

    // nullptr when the engine has none.
    static FocusNavigator* of(Engine& engine);

    // nullptr when no control has the focus.
    SceneObject* focused() const { return focused_.get(); }
    // Moves the focus to `object` when one of its controls can take it now; whether it did.
    bool focus(Engine& engine, SceneObject& object);
    std::optional<FocusFrame> focus_frame() const;

    void handle_input(Engine& engine) override;
    void render(Engine& engine) override;

private:
    struct Candidate {
        Handle<SceneObject> object;
        Handle<Component> control;  // the Focusable
        Rect rect;                  // screen pixels
    };

    static std::vector<Canvas*> topmost_first(Engine& engine);
    // Topmost canvas first, each in tree order.
    std::vector<Candidate> candidates(Engine& engine) const;
    // The object's control that takes the focus, when a press can reach it; `canvas` is the one
    // it is drawn with.
    static std::optional<Candidate> candidate(SceneObject& object, const Canvas& canvas,
                                              const std::vector<Canvas*>& topmost_first);
    void collect(SceneObject& object, const Canvas& canvas,
                 const std::vector<Canvas*>& topmost_first, std::vector<Candidate>& out) const;
    bool focus_can_stay(Engine& engine) const;
    // Keeps the focus where it is when it can stay, else finds it a place.
    void settle(const std::vector<Candidate>& found);
    void take(const Candidate& candidate);
    bool move(FocusMove move, const std::vector<Candidate>& found);

    Handle<SceneObject> focused_;
    std::vector<Handle<SceneObject>> covered_;
};

// Adds the navigator to `engine` (install_runtime does) and returns it; a second call returns
// the first.
FocusNavigator& install_focus_navigator(Engine& engine);

// A UI object's rectangle on the screen in pixels from the bottom-left corner, y up, by the
// canvas it is drawn with; nullopt when it has no rect transform or no canvas.
std::optional<Rect> screen_rect(const SceneObject& object);

}  // namespace platform
