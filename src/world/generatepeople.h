#pragma once
// The re-spawner on the parent object of a group of pedestrians: every 5 s it visits the next of
// the group's first 11 children in turn and brings a removed (inactive) one back at the group's
// origin with its walk animation trigger set. A removed pedestrian therefore returns within one
// cycle of 11 x 5 s. It keeps the tag and the switched-off parts its hit left.
#include "platform/core/Behaviour.h"

#include <cstdint>

class generatepeople : public engine::Cloneable<generatepeople, engine::Behaviour> {
public:
    generatepeople();

    std::int32_t _count = 0;  // the next child position, 0 to 10

    void resetPeople();

    void onStarted() override;

    static constexpr int kGroupSize = 11;

private:
    bool shortGroupLogged_ = false;
};
