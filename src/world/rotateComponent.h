#pragma once
// A spinning prop. The scene gives degrees per second about the local x, y and z axes and a
// multiplier; at start they are turned into a fixed turn per frame using that first frame's
// time, so the spin rate afterwards follows the frame rate.
#include "platform/core/Behaviour.h"

class rotateComponent : public engine::Cloneable<rotateComponent, engine::Behaviour> {
public:
    float xx = 0.0f, yy = 0.0f, zz = 0.0f;  // degrees per second at start, then per frame
    float speed = 1.0f;

    void onStarted() override;
    void onUpdate() override;
};
