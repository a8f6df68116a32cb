/*
 * Moves a strip sideways by the shared drag state and eases it back to its stops; both scrollers
 * run the same step, each with its own drag state and switch.
 */
#include "menu/LevelScroll.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

LevelScroll* LevelScroll::myScript = nullptr;
LevelScroll2* LevelScroll2::myScript = nullptr;

void stepLevelStrip(engine::GameObject* strip, const engine::GameObject* touchArea, DragPointer& drag,
                    int speed, float maxLimit, float minLimit) {
    stepDragPointer(drag, touchArea, /*vertical*/ false, 0.75f);
    if (!strip) return;
    glm::vec3 p = strip->transform().localPosition();
    p.x += drag.Offset * static_cast<float>(speed);
    // The pull covers a fraction of the remaining distance. With a frame time of 1/60 it is 0.2,
    // so a strip 50 units past a stop moves back 10 units in that frame.
    const float pull = 12.0f * engine::Engine::current().deltaTime();
    if (p.x <= maxLimit) p.x += (maxLimit - p.x) * pull;
    if (p.x >= minLimit) p.x += (minLimit - p.x) * pull;
    strip->transform().setLocalPosition(p);
}

LevelScroll::~LevelScroll() {
    if (myScript == this) myScript = nullptr;
}
void LevelScroll::onStarted() {
    myScript = this;
}
void LevelScroll::onUpdate() {
    if (Is_LevelSel)
        stepLevelStrip(DragableObj.get(), TouchTexture.get(), drag, SpeedScroll, Maxlimit, Minlimit);
}

LevelScroll2::~LevelScroll2() {
    if (myScript == this) myScript = nullptr;
}
void LevelScroll2::onStarted() {
    myScript = this;
}
void LevelScroll2::onUpdate() {
    if (Is_LevelSel2)
        stepLevelStrip(DragableObj.get(), TouchTexture.get(), drag, SpeedScroll, Maxlimit, Minlimit);
}
