/*
 * Copies the target's ground position to the camera, and leaves the camera where it is while no
 * target is found.
 */
#include "camera/SmooothCamera.h"

#include "platform/core/GameObject.h"

void SmooothCamera::onLateUpdate() {
    if (!target)
        if (engine::GameObject* look = engine::GameObject::find("CamLookAt")) target = look;
    const engine::GameObject* t = target.get();
    if (!t) return;
    const glm::vec3 p = t->transform().position();
    transform().setPosition({p.x, Myheight, p.z});
}
