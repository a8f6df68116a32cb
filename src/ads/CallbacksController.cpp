/*
 * Turns a watched video or another earned reward into stored coins. VideoRewardCallback reads the
 * kind and amount from AdManager at the moment it runs and passes coin rewards on to AddCoins,
 * which stores first and announces second. Neither method tells its caller whether anything was
 * paid.
 */
#include "ads/CallbacksController.h"

#include "ads/CoinsAddedPopUp.h"
#include "platform/core/Log.h"
#include "state/StoredValues.h"

CallbacksController* CallbacksController::instance = nullptr;

CallbacksController::~CallbacksController() {
    // A newer object may have taken over the pointer, and the death of the older one must not
    // clear it.
    if (instance == this) instance = nullptr;
}

void CallbacksController::onCreated() { instance = this; }

void CallbacksController::VideoRewardCallback(bool isRewarded) {
    if (!isRewarded) return;
    const AdManager* ads = AdManager::instance;
    if (!ads) return;
    switch (ads->VideoRewardType) {
        case AdManager::RewardType::Resume:
            engine::logInfo("----- Resume Game play");
            break;
        case AdManager::RewardType::DoubleCoins:
            engine::logInfo("----- Give Double coins as reward");
            break;
        case AdManager::RewardType::Coins:
            engine::logInfo("------ Give coins as reward");
            AddCoins(ads->VideoRewardCoins, AdManager::RewardDescType::WatchVideo, AdManager::RewardType::Coins);
            break;
        default:
            break;
    }
}

void CallbacksController::AddCoins(int coins, AdManager::RewardDescType rewardDescType,
                                   AdManager::RewardType rewardType) {
    if (coins <= 0) return;
    // The balance saturates at the largest stored value instead of wrapping negative.
    // A balance that could not be stored is no reward: no pop-up claims it (the store says why).
    if (!addCoins(coins)) return;
    engine::logInfo(engine::strCat("coins +", coins));
    // For WatchVideoAgain the request comes from the pop-up itself, which closes right after;
    // opening it here would restart its animations.
    if (rewardType == AdManager::RewardType::WelcomeGift || rewardType == AdManager::RewardType::WatchVideoAgain) return;
    if (CoinsAddedPopUp::instance) CoinsAddedPopUp::instance->Open(coins, rewardDescType);
}
