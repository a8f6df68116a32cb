#pragma once
// The reward payer: every coin reward of the services (welcome gift, rewarded videos, rating,
// sharing, following) is paid here. Lives with the start scene's services and publishes itself
// in `instance` when created (cleared again if its object dies); callers test it for presence.
#include "ads/AdManager.h"
#include "platform/core/Behaviour.h"

class CallbacksController : public engine::Cloneable<CallbacksController, engine::Behaviour> {
  public:
    static CallbacksController* instance;

    ~CallbacksController() override;

    // Pays the reward AdManager::ShowRewardVideo stored, when the video was watched: coins for
    // RewardType::Coins; Resume and DoubleCoins only log.
    void VideoRewardCallback(bool isRewarded);
    // Adds `coins` (> 0; the balance stops at the largest 32-bit value) to "coins", committed
    // before it returns, and opens the coins-added pop-up, except for the welcome gift and the
    // watch-again reward, which are paid silently.
    void AddCoins(int coins, AdManager::RewardDescType rewardDescType, AdManager::RewardType rewardType);

  protected:
    void onCreated() override;
};
