/*
 * Each frame while the page is enabled, feeds the pointer through stepDragPointer and applies the
 * resulting Offset to the list and its thumb. The drag state lives in the public fields, so it is
 * copied into a DragPointer and back before Offset is used.
 */
#include "menu/DailyReward_Scroll.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiElement.h"

DailyReward_Scroll* DailyReward_Scroll::myScript = nullptr;

DailyReward_Scroll::~DailyReward_Scroll() {
    if (myScript == this) myScript = nullptr;
}

void DailyReward_Scroll::onStarted() {
    myScript = this;
}

float DailyReward_Scroll::thumb() const {
    const engine::GameObject* t = ScrollerObj.get();
    const auto* el = t ? t->getComponent<engine::UiElement>() : nullptr;
    return el ? el->anchorMin.x : 0.0f;
}

void DailyReward_Scroll::setThumb(float x) {
    engine::GameObject* t = ScrollerObj.get();
    auto* el = t ? t->getComponent<engine::UiElement>() : nullptr;
    if (!el) return;
    // Both anchors get the same x, so the thumb is moved and not stretched.
    el->setAnchors({x, el->anchorMin.y}, {x, el->anchorMax.y});
}

void DailyReward_Scroll::onUpdate() {
    if (!Is_DailRewardPage) return;
    DragPointer d{MouseClickDown, Is_OnTexture, isMoving, Init_X, Diff_Y, Offset, Travelled};
    stepDragPointer(d, TouchTexture.get(), /*vertical*/ false, 0.75f);
    MouseClickDown = d.MouseClickDown;
    Is_OnTexture = d.Is_OnTexture;
    isMoving = d.isMoving;
    Init_X = d.Init_X;
    Diff_Y = d.Diff_Y;
    Offset = d.Offset;
    Travelled = d.Travelled;

    engine::GameObject* list = DragableObj.get();
    if (!list) return;
    glm::vec3 p = list->transform().localPosition();
    // A 10 pixel drag gives an Offset of 0.01: the list moves 0.01 × 1000 = 10 units, the thumb
    // 0.0065 the other way.
    p.x += Offset * static_cast<float>(SpeedScroll);
    const float t = thumb();
    if (t >= 0.35f && t <= 0.58f) setThumb(t - 0.65f * Offset);
    const float dt = engine::Engine::current().deltaTime();
    if (p.x <= Maxlimit) {
        // At 60 frames a second this closes about 12 / 60 = 0.2 of the remaining gap per frame.
        p.x += (Maxlimit - p.x) * 12.0f * dt;
        setThumb(thumb() + (0.59f - thumb()) * 10.0f * dt);
    }
    if (p.x >= Minlimit) {
        p.x += (Minlimit - p.x) * 12.0f * dt;
        setThumb(thumb() + (0.36f - thumb()) * 10.0f * dt);
    }
    list->transform().setLocalPosition(p);
}
