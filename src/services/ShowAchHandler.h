#pragma once
// On the achievements button: opens the achievements screen through the orchestrator (which
// signs the player in first when needed).
#include "platform/core/Behaviour.h"

class ShowAchHandler : public engine::Cloneable<ShowAchHandler, engine::Behaviour> {
  public:
    void BuyClicked();

  protected:
    void onCreated() override;
};
