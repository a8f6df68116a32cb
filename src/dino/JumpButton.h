#pragma once
// The on-screen jump button: a GuiTexture whose screen rectangle is the button. Every frame in
// which a finger lies inside that rectangle (whatever the touch's phase, also one that slid in
// from outside) it asks the dinosaur to jump; the dinosaur's 1 s jump lock turns a resting finger
// into one jump per second. Hidden or disabled, it ignores touches.
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

class DinoController;

class JumpButton : public engine::Cloneable<JumpButton, engine::Behaviour> {
  public:
    engine::Ref<DinoController> _dino;  // the play scene's dinosaur controller (scene content)

  protected:
    void onUpdate() override;
};
