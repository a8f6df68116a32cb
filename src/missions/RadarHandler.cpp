#include "missions/RadarHandler.h"

#include <algorithm>
#include <glm/glm.hpp>
#include <vector>

#include "dino/DinoController.h"
#include "platform/render/SpriteRenderer.h"

namespace {

// The live markers, and the frame their arrows were last ranked in.
std::vector<RadarHandler*>& liveMarkers() {
    static std::vector<RadarHandler*> all;
    return all;
}

}  // namespace

RadarHandler::~RadarHandler() {
    auto& all = liveMarkers();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void RadarHandler::onEnabled() {
    auto& all = liveMarkers();
    if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
}

void RadarHandler::onDisabled() {
    auto& all = liveMarkers();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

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
    distance_ = d;
    arrowShown_ = d > kArrowDistance;
    if (engine::Transform* c = pointer->transform().child(0))
        if (engine::Transform* arrow = c->child(0))
            if (auto* sprite = arrow->gameObject()->getComponent<engine::SpriteRenderer>()) {
                sprite->setEnabled(arrowShown_);
                if (arrowShown_) styleArrow(*arrow->gameObject(), d);
            }
}

void RadarHandler::styleArrow(engine::GameObject& arrow, float distance) {
    // Its rank among the arrows showing (distances as the other markers last saw them).
    int nearer = 0;
    for (const RadarHandler* other : liveMarkers())
        if (other != this && other->arrowShown_ && other->distance_ < distance) ++nearer;
    const float strength = nearer < kStrongArrows                  ? 1.0f
                           : nearer < kStrongArrows + kFaintArrows ? 0.45f
                                                                   : 0.14f;
    const float fade = std::clamp(1.15f - distance / 600.0f, 0.55f, 1.0f);
    auto* sprite = arrow.getComponent<engine::SpriteRenderer>();
    sprite->color.a = 0.95f * strength * fade;
    arrow.transform().setLocalScale(glm::vec3(nearer < kStrongArrows ? 1.0f : 0.7f));
}
