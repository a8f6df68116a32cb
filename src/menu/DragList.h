#pragma once
// The pointer part shared by the menu's drag lists with inertia (the level strip, the dinosaur
// list, the daily-reward list): a drag that began on the list's touch area moves it by the
// pointer's movement times 0.001 (times the list's speed factor, applied by the caller); after
// release, or while no drag is on, the speed decays by `decay` every frame.
#include "platform/core/GameObject.h"

struct DragPointer {
    bool MouseClickDown = false, Is_OnTexture = false, isMoving = false;
    float Init_X = 0.0f;  // last pointer coordinate along the list's axis (pixels)
    float Diff_Y = 0.0f;  // last frame's pointer movement along the axis (pixels)
    float Offset = 0.0f;  // the list's speed: movement × 0.001
    // How far the pointer has moved along the axis since it went down (pixels): a press that
    // travelled is a drag, and the list's buttons do not take it as a tap.
    float Travelled = 0.0f;
};

// Pixels a press may move and still be a tap on a list's button.
inline constexpr float kTapSlop = 12.0f;

// One frame, for the pointer (the first finger on the screen, else the mouse). `touchArea`: the element whose
// screen rectangle must hold the press (null: none accepts); `refuse` turns a press away (a pop-up is open).
// `vertical` picks the pointer's y.
void stepDragPointer(DragPointer& s, const engine::GameObject* touchArea, bool vertical, float decay,
                     bool refuse = false);
