#include "menu/DragList.h"

#include "platform/core/Engine.h"
#include "platform/ui/UiElement.h"

void stepDragPointer(DragPointer& s, const engine::GameObject* touchArea, bool vertical, float decay,
                     bool refuse) {
    engine::Input& in = engine::Engine::current().input();
    const glm::vec2 p = in.mousePosition();
    const float along = vertical ? p.y : p.x;
    if (in.getMouseButtonDown(0)) {
        if (touchArea && touchArea->activeInHierarchy() && !refuse &&
            engine::uiScreenRect(*touchArea).contains(p))
            s.Is_OnTexture = true;
        s.MouseClickDown = true;
        s.Init_X = along;
    }
    if (in.getMouseButtonUp(0)) {
        s.Is_OnTexture = false;
        s.MouseClickDown = false;
        s.Offset *= decay;
    } else if (s.MouseClickDown && s.Is_OnTexture) {
        s.Diff_Y = along - s.Init_X;
        s.Init_X = along;
        s.Offset = s.Diff_Y * 0.001f;
        s.isMoving = !(s.Diff_Y > -0.1f && s.Diff_Y < 0.1f);
    } else {
        s.Offset *= decay;
    }
}
