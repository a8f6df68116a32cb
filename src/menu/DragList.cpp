/*
 * Advances a drag by one step per call. A press inside the touch area arms it, movement while
 * armed sets Offset, and in other frames Offset shrinks by decay, which makes the list glide to
 * rest.
 */
#include "menu/DragList.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/ui/UiElement.h"

namespace {

// "The pointer": the first finger on the screen, else the mouse.
struct Pointer {
    bool down = false, up = false;
    glm::vec2 position{0.0f};
};

Pointer primaryPointer(const engine::Input& in) {
    if (in.touchCount() > 0) {
        const engine::Touch& t = in.touch(0);
        return {t.phase == engine::TouchPhase::Began,
                t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled, t.position};
    }
    return {in.getMouseButtonDown(0), in.getMouseButtonUp(0), in.mousePosition()};
}

}  // namespace

void stepDragPointer(DragPointer& s, const engine::GameObject* touchArea, bool vertical, float decay,
                     bool refuse) {
    const Pointer ptr = primaryPointer(engine::Engine::current().input());
    const glm::vec2 p = ptr.position;
    const float along = vertical ? p.y : p.x;
    if (ptr.down) {
        if (touchArea && touchArea->activeInHierarchy() && !refuse &&
            engine::uiScreenRect(*touchArea).contains(p))
            s.Is_OnTexture = true;
        // Set for presses outside the area too; without Is_OnTexture such a press does not drag.
        s.MouseClickDown = true;
        s.Init_X = along;
        s.Travelled = 0.0f;
    }
    if (ptr.up) {
        s.Is_OnTexture = false;
        s.MouseClickDown = false;
        s.Offset *= decay;
    } else if (s.MouseClickDown && s.Is_OnTexture) {
        // In the frame of the press Init_X equals along, so Offset becomes 0 and a gliding list
        // stops under the finger.
        s.Diff_Y = along - s.Init_X;
        s.Init_X = along;
        s.Travelled += std::abs(s.Diff_Y);
        s.Offset = s.Diff_Y * 0.001f;
        s.isMoving = !(s.Diff_Y > -0.1f && s.Diff_Y < 0.1f);
    } else {
        // With a decay of 0.75, 0.01 becomes 0.0075, then 0.005625.
        s.Offset *= decay;
    }
}
