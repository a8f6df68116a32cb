#pragma once
// Names the object under whose parent the map camera hangs (scene content); no behaviour.
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class FollowDinoCam : public engine::Cloneable<FollowDinoCam, engine::Behaviour> {
  public:
    engine::Ref<engine::GameObject> Target;
};
