#pragma once
// Turns MParent about its own up axis by yaw x 10 degrees every frame. Nothing in the game sets
// the class-wide yaw after the start resets it to 0, so in practice it holds still.
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace engine {
class GameObject;
}

class FirstPersonCamera : public engine::Cloneable<FirstPersonCamera, engine::Behaviour> {
  public:
    static float yaw;
    engine::Ref<engine::GameObject> MParent;

  protected:
    void onStarted() override;
    void onUpdate() override;
};
