#pragma once
// A pedestrian that walks back and forth.
//
// MINIMAL FOR NOW: the collision scorer only switches it off. The walking is added in place by
// the world-actors work; keep the name and fields.
#include "platform/core/Behaviour.h"

class PeopleRunning : public engine::Cloneable<PeopleRunning, engine::Behaviour> {
public:
    bool Is_MoveFront = false;
    bool Is_MoveBack = false;
};
