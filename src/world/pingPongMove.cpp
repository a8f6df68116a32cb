/*
 * Fixes two end points at start and blends between them with a clamped sine. At sine 0 the prop is
 * midway; with a factor of 2 it reaches an end at sine 0.5 and rests there until the sine falls
 * back.
 */
#include "world/pingPongMove.h"

#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>

void pingPongMove::onStarted() {
    const glm::vec3 p = transform().localPosition();
    qStart = p + startPos;
    qEnd = p + endPos;
}

void pingPongMove::onUpdate() {
    const float t = engine::Time::time();
    const float blend = std::clamp((std::sin(t * speed) * factor + 1.0f) * 0.5f, 0.0f, 1.0f);
    transform().setLocalPosition(glm::mix(qStart, qEnd, blend));
}
