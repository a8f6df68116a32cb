#pragma once
// An overhead follower: after every frame's updates it keeps its camera at (target x, Myheight,
// target z) without turning it. With no target it adopts the object named "CamLookAt", looking
// for it again every frame until there is one.
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace engine {
class GameObject;
}

class SmooothCamera : public engine::Cloneable<SmooothCamera, engine::Behaviour> {
  public:
    engine::Ref<engine::GameObject> target;
    float Myheight = 2.0f;  // metres (scene content)

  protected:
    void onLateUpdate() override;
};
