#pragma once
// Puts the display into full-screen mode on the very first run: when created, unless
// "EnableFullScreen" is already set, it switches full screen off and, 1 s later, on, and stores
// "EnableFullScreen" = 1. A desktop player's choice wins: with the setting "window.fullscreen"
// at "off" (or "on") the display mode is left as the player chose.
#include "platform/core/Behaviour.h"

class FullScreenController : public engine::Cloneable<FullScreenController, engine::Behaviour> {
  public:
    FullScreenController();

  protected:
    void onCreated() override;

  private:
    void ShowFullScreen();
};
