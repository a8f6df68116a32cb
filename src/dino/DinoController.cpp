#include "dino/DinoController.h"

#include "platform/anim/Animation.h"
#include "platform/core/GameObject.h"

DinoController* DinoController::myScript = nullptr;

DinoController::~DinoController() {
    if (myScript == this) myScript = nullptr;
}

void DinoController::onCreated() { myScript = this; }

void DinoController::MakeIdle() {
    Dino_Obj* body = MainDino_player.get();
    if (!body) return;
    if (auto* anim = body->gameObject()->getComponentInChildren<engine::Animation>(true)) anim->crossFade("IdleNew", 0.5f);
}
