#pragma once
// The reward payer: every coin reward of the services (welcome gift, rewarded videos, rating,
// sharing) is paid here. Lives with the start scene's services and publishes itself in
// `instance` when created (cleared again if its object dies); callers test it for presence.
#include "ads/AdManager.h"
#include "platform/core/Behaviour.h"

class CallbacksController : public engine::Cloneable<CallbacksController, engine::Behaviour> {
  public:
    static CallbacksController* instance;

    ~CallbacksController() override;

    // Adds `coins` to the balance (committed before it returns) and tells the player.
    void AddCoins(int coins, AdManager::RewardDescType rewardDescType, AdManager::RewardType rewardType);

  protected:
    void onCreated() override;
};
