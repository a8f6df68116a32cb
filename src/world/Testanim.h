#pragma once
// Two seconds after it starts, sets the trigger "WalkNew" on its object's animation controller.
#include "platform/core/Behaviour.h"

class Testanim : public engine::Cloneable<Testanim, engine::Behaviour> {
public:
    Testanim();

    void onStarted() override;

private:
    void startWalking();
};
