#pragma once
// A pedestrian that walks back and forth: 30 s forward along its own forward axis at 2 m/s,
// then its heading is mirrored (local yaw y becomes -y) and it walks backwards for 10 s, and so
// on. The mirror is applied at every turn and never undone, so a walker set across the x axis
// (yaw ±90°) paces over the same 80 m, while one at yaw 0° keeps drifting along +z.
// The collision scorer disables this behaviour when it hits the pedestrian.
#include "platform/core/Behaviour.h"

class PeopleRunning : public engine::Cloneable<PeopleRunning, engine::Behaviour> {
public:
    PeopleRunning();

    bool Is_MoveFront = false;
    bool Is_MoveBack = false;

    // Start walking forward; turns round (ONBack) in 30 s.
    void ONForward();
    // Mirror the heading and walk backwards; walks forward again (ONForward) in 10 s.
    void ONBack();

    void onStarted() override;
    void onUpdate() override;

    static constexpr float kWalkSpeed = 2.0f;  // metres per second
};
