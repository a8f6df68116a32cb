/*
 * Overwrites the per-second rates with a per-frame turn at start: 90 degrees * speed 1 * 0.02 s
 * gives 1.8 degrees each frame.
 */
#include "world/rotateComponent.h"

#include "platform/core/Engine.h"

void rotateComponent::onStarted() {
    const float dt = engine::Time::deltaTime();
    xx = xx * speed * dt;
    yy = yy * speed * dt;
    zz = zz * speed * dt;
}

void rotateComponent::onUpdate() { transform().rotate({xx, yy, zz}, engine::Space::Self); }
