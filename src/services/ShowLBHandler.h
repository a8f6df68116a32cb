#pragma once
// On the leaderboard button: opens the leaderboard screen through the orchestrator (which signs
// the player in first when needed).
#include "platform/core/Behaviour.h"

class ShowLBHandler : public engine::Cloneable<ShowLBHandler, engine::Behaviour> {
  public:
    void BuyClicked();

  protected:
    void onCreated() override;
};
