#pragma once
// Varies the playback speed of a vehicle's animation controller. Nothing in the code calls
// ChangeSpeed: scene content invokes it by name (a path mover's waypoint message, say).
#include "platform/core/Behaviour.h"

class CarSpeedControoler : public engine::Cloneable<CarSpeedControoler, engine::Behaviour> {
public:
    CarSpeedControoler();

    // Sets the object's Animator speed to a random value in [0.5, 1.5].
    void ChangeSpeed();
};
