/*
 * Applies one class-wide yaw to MParent each frame; starting any instance zeroes it for all of
 * them.
 */
#include "camera/FirstPersonCamera.h"

#include "platform/core/GameObject.h"

float FirstPersonCamera::yaw = 0.0f;

void FirstPersonCamera::onStarted() {
    yaw = 0.0f;
}

void FirstPersonCamera::onUpdate() {
    if (engine::GameObject* p = MParent.get())
        p->transform().rotate({0.0f, yaw * 10.0f, 0.0f}, engine::Space::Self);
}
