/*
 * Moves the dragged list and its scroll-bar thumb once a frame while the page is enabled. The
 * pointer step yields Offset, which shifts the list and, scaled down and reversed, the thumb; past
 * a limit both are eased back.
 */
#include "menu/Upgrade_Scroll.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiElement.h"

Upgrade_Scroll* Upgrade_Scroll::myScript = nullptr;

Upgrade_Scroll::~Upgrade_Scroll() {
    if (myScript == this) myScript = nullptr;
}

void Upgrade_Scroll::onStarted() {
    myScript = this;
}

float Upgrade_Scroll::thumb() const {
    const engine::GameObject* t = ScrollerObj.get();
    const auto* el = t ? t->getComponent<engine::UiElement>() : nullptr;
    return el ? el->anchorMin.y : 0.0f;
}

void Upgrade_Scroll::setThumb(float y) {
    engine::GameObject* t = ScrollerObj.get();
    auto* el = t ? t->getComponent<engine::UiElement>() : nullptr;
    if (el) el->setAnchors({el->anchorMin.x, y}, {el->anchorMax.x, y});
}

void Upgrade_Scroll::onUpdate() {
    if (!Is_UpgradePage) return;
    const engine::GameObject* popUp = Camera_Popup.get();
    // The pointer state travels through a temporary struct and is copied back below, so that it
    // carries over to the next frame.
    DragPointer d{MouseClickDown, Is_OnTexture, isMoving, Init_X, Diff_Y, Offset, Travelled};
    stepDragPointer(d, TouchTexture.get(), /*vertical*/ true, 0.9f, popUp && popUp->activeInHierarchy());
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
    p.y += Offset * static_cast<float>(SpeedScroll);
    const float t = thumb();
    // The thumb follows only inside this band; both pull-back targets, 0.125 and 0.495, lie within
    // it, so it can move again afterwards.
    if (t >= 0.12f && t <= 0.5f) setThumb(t - 0.25f * Offset);
    const float dt = engine::Engine::current().deltaTime();
    if (p.y >= Maxlimit) {
        // Removes a share of the excess each frame: at 60 frames a second 12 / 60 = 0.2, so 100
        // units over become 80.
        p.y += (Maxlimit - p.y) * 12.0f * dt;
        setThumb(thumb() + (0.125f - thumb()) * 10.0f * dt);
    }
    if (p.y <= Minlimit) {
        p.y += (Minlimit - p.y) * 12.0f * dt;
        setThumb(thumb() + (0.495f - thumb()) * 10.0f * dt);
    }
    list->transform().setLocalPosition(p);
}
