#include "missions/RadarHandler.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <vector>

#include "dino/DinoController.h"
#include "platform/render/Camera.h"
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
    const glm::vec3 toward = icon->transform().position() - pointer->transform().position();
    const glm::vec2 flat(toward.x, toward.z);
    way_ = glm::length(flat) > 1e-4f ? glm::normalize(flat) : glm::vec2(0.0f);
    if (engine::Transform* c = pointer->transform().child(0))
        if (engine::Transform* arrow = c->child(0))
            if (auto* sprite = arrow->gameObject()->getComponent<engine::SpriteRenderer>()) {
                sprite->setEnabled(arrowShown_);
                if (arrowShown_) styleArrow(*arrow->gameObject(), d);
            }
}

void RadarHandler::styleArrow(engine::GameObject& arrow, float distance) {
    // Its rank among the arrows showing (distances as the other markers last saw them), and
    // whether a nearer one already points the same way.
    int nearer = 0;
    bool repeated = false;
    for (const RadarHandler* other : liveMarkers()) {
        if (other == this || !other->arrowShown_ || other->distance_ >= distance) continue;
        ++nearer;
        if (glm::dot(other->way_, way_) > kSameWay) repeated = true;
    }
    float strength = nearer < kStrongArrows ? 1.0f : nearer < kStrongArrows + kFaintArrows ? 0.45f : 0.14f;
    if (repeated) strength *= kRepeatedFade;
    float scale = nearer < kStrongArrows ? 1.0f : 0.7f;
    const float fade = std::clamp(1.15f - distance / 600.0f, 0.55f, 1.0f);
    // The ring of arrows lies flat around the dinosaur; those on the camera's side of it are much
    // nearer the camera and seen from more steeply above, so they would be drawn several times
    // larger, across the bottom of the screen. They keep the area on screen of an arrow at the
    // dinosaur (a flat arrow's area goes with the sine of the view's angle down onto it over the
    // square of its distance).
    if (const engine::Camera* cam = engine::Camera::main()) {
        const glm::vec3 eye = cam->transform().position();
        const glm::vec3 centre = RadarRef.get()->transform().position();
        const float toDino = glm::distance(eye, centre);
        const float toArrow = glm::distance(eye, arrow.transform().position());
        const float height = eye.y - centre.y;
        if (toDino > 1e-3f && toArrow > 1e-3f && height > 1e-3f) {
            const float steepness = (height / toArrow) / (height / toDino);
            scale *= std::clamp(toArrow / toDino / std::sqrt(steepness), kNearestScale, 1.0f);
        }
    }
    auto* sprite = arrow.getComponent<engine::SpriteRenderer>();
    sprite->color.a = 0.95f * strength * fade;
    arrow.transform().setLocalScale(glm::vec3(scale));
}
