#include "missions/RadarHandler.h"

#include <glm/glm.hpp>

#include "dino/DinoController.h"
#include "platform/render/SpriteRenderer.h"

void RadarHandler::onStarted() {
    ShowLocationIcon();
}

void RadarHandler::onUpdate() {
    if (NeedRadarIcon) updateLocationMission();
}

void RadarHandler::ShowLocationIcon() {
    if (!NeedRadarIcon) return;
    engine::GameObject* icon = MissionIcon.get();
    if (!MainIconMoveOut) {
        if (icon) icon->transform().setLocalScale(glm::vec3(ScaleVal));
        return;
    }
    if (icon) {
        icon->transform().setParent(nullptr, true);
        icon->transform().setRotation(engine::quatFromEuler({90.0f, 0.0f, 0.0f}));
        const glm::vec3 at = transform().position();
        icon->transform().setPosition({at.x, kMapHeight, at.z});
        icon->transform().setLocalScale(glm::vec3(5.0f));
    }
    if (engine::GameObject* pointer = RadarRef.get()) pointer->transform().setParent(nullptr, true);
}

void RadarHandler::updateLocationMission() {
    engine::GameObject* pointer = RadarRef.get();
    engine::GameObject* icon = MissionIcon.get();
    const DinoController* dino = DinoController::myScript;
    if (!pointer || !icon || !dino || !dino->MainDino_player) return;
    const glm::vec3 body = dino->MainDino_player->transform().position();
    pointer->transform().setPosition({body.x, kMapHeight, body.z});
    pointer->transform().lookAt(icon->transform().position());
    const float d = glm::distance(icon->transform().position(), pointer->transform().position());
    if (engine::Transform* c = pointer->transform().child(0))
        if (engine::Transform* arrow = c->child(0))
            if (auto* sprite = arrow->gameObject()->getComponent<engine::SpriteRenderer>())
                sprite->setEnabled(d > kArrowDistance);
}
