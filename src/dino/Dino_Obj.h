#pragma once
// The body component of one dinosaur model: the camera anchors the play camera and the camera
// views use. Each model's Dino_Obj publishes itself in `mee` when it starts.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class Dino_Obj : public engine::Cloneable<Dino_Obj, engine::Behaviour> {
  public:
    static Dino_Obj* mee;

    ~Dino_Obj() override {
        if (mee == this) mee = nullptr;
    }

    // Camera anchors; entry 0 is the play camera's start pose. Scene content.
    std::vector<engine::Ref<engine::GameObject>> CamPos;

  protected:
    void onStarted() override { mee = this; }
};
