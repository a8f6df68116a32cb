#pragma once
// Marks its object, when the object is created, as surviving scene loads. The start scene's
// service objects carry it.
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

class KeepAlive : public engine::Cloneable<KeepAlive, engine::Behaviour> {
protected:
    void onCreated() override { gameObject()->keepAcrossScenes(); }
};
