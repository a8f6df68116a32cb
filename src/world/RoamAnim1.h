#pragma once
// A roaming animal's behaviour.
//
// MINIMAL FOR NOW: only what the collision scorer calls is here. Roaming, reacting to the
// dinosaur and the death animation are added in place by the world-actors work; keep the names.
#include "platform/core/Behaviour.h"

class RoamAnim1 : public engine::Cloneable<RoamAnim1, engine::Behaviour> {
public:
    RoamAnim1();
    // Kills the animal. Called by the collision scorer on its first scored hit.
    void CallDied();

    bool Is_Died = false;
};
