#pragma once
// Shows a smoothed frame time and frame rate ("16.7 ms (60 fps)") in a label every frame. The
// frame time is real time, so a paused game still shows the true rate.
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

class FPSDisplay : public engine::Cloneable<FPSDisplay, engine::Behaviour> {
  public:
    float deltaTime = 0.0f;  // smoothed frame time, seconds
    float msec = 0.0f;
    float fps = 0.0f;
    engine::Ref<engine::Text> Fpstxtt;

  protected:
    void onUpdate() override;
};
