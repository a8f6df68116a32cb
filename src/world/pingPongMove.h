#pragma once
// A swinging prop: moves its local position between two end points, given as offsets from where
// it starts, along sin(t x speed) where t is game time since start (period 2 pi / speed s).
#include "platform/core/Behaviour.h"

#include <glm/glm.hpp>

class pingPongMove : public engine::Cloneable<pingPongMove, engine::Behaviour> {
public:
    float speed = 1.5f;   // radians of the swing per second
    float factor = 1.0f;  // swing amplitude; the blend is clamped to the two end points
    glm::vec3 qStart{0.0f}, qEnd{0.0f};        // local end points, computed at start
    glm::vec3 startPos{0.0f}, endPos{0.0f};    // scene: offsets of the end points

    void onStarted() override;
    void onUpdate() override;
};
