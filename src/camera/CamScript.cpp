/*
 * Moves the camera rig toward an anchor on the dinosaur, turned by the player's drags. BtnClick
 * picks the view and records the free follow's yaw and height; each update compares them with the
 * current values to get the swing, eases the rig toward the swung pose and keeps it clear of
 * walls.
 */
#include "camera/CamScript.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "camera/CameraSmoothFollowWithRotation.h"
#include "dino/DinoController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

CamScript::CamScript() {
    method("BtnClick", &CamScript::BtnClick);
}

int CamScript::anchorIndex(int camCount) {
    if (camCount >= 1 && camCount <= 3) return camCount;
    if (camCount == 4) return 0;
    return -1;
}

void CamScript::onStarted() {
    CamCount = 0;
}

namespace {
CameraSmoothFollowWithRotation* freeViewOf(engine::GameObject* rig) {
    return rig ? rig->getComponent<CameraSmoothFollowWithRotation>() : nullptr;
}
}  // namespace

void CamScript::BtnClick() {
    CamCount = CamCount < 4 ? CamCount + 1 : 1;
    if (auto* freeView = freeViewOf(Target.get())) {
        freeView->followsTarget = false;
        // Taken at each click, so a new view starts with no swing, whatever was dragged before.
        swingBaseYaw_ = freeView->rotationOffSet.y;
        swingBaseHeight_ = freeView->height;
    }
}

void CamScript::onUpdate() {
    const int index = anchorIndex(CamCount);
    engine::GameObject* rig = Target.get();
    if (index < 0 || !rig || !DinoController::myScript) return;
    const Dino_Obj* body = DinoController::myScript->MainDino_player.get();
    if (!body) return;
    if (body->CamPos.size() < 4) {
        // Logged once, since this would otherwise repeat every frame.
        if (!shortLogged_)
            engine::logError(engine::strCat("CamScript: the dinosaur model has ", body->CamPos.size(),
                                            " camera anchors, 4 are needed; the view stays"));
        shortLogged_ = true;
        return;
    }
    const engine::GameObject* anchor = body->CamPos[static_cast<size_t>(index)].get();
    if (!anchor) return;
    // The clamp keeps a long frame from overshooting: from 0.5 s on, t is 1 and the rig lands on
    // the anchor.
    const float t = std::clamp(2.0f * engine::Time::deltaTime(), 0.0f, 1.0f);
    engine::Transform& r = rig->transform();
    const glm::vec3 focus = body->transform().position() + glm::vec3(0.0f, 1.5f, 0.0f);
    // The player's swing since the view was chosen, as the free follow turns by it (a drag to
    // the right turns the camera the same way in every view).
    glm::vec3 wantedPos = anchor->transform().position();
    glm::quat wantedRot = anchor->transform().rotation();
    if (const auto* freeView = freeViewOf(rig)) {
        // With a base yaw of 30 and a current one of 50, the swing is -20 degrees about the
        // vertical axis.
        const glm::quat swing = engine::quatFromEuler({0.0f, swingBaseYaw_ - freeView->rotationOffSet.y, 0.0f});
        wantedPos = focus + swing * (wantedPos - focus) + glm::vec3(0.0f, freeView->height - swingBaseHeight_, 0.0f);
        wantedRot = swing * wantedRot;
    }
    glm::vec3 pos = glm::mix(r.position(), wantedPos, t);
    // Tests the eased position rather than the anchor, because that is where the rig will stand
    // this frame.
    if (wallLayers != 0) pos = camera_math::clearOfWalls(focus, pos, wallLayers);
    r.setPosition(pos);
    r.setRotation(glm::slerp(r.rotation(), wantedRot, t));
}
