#include "ads/CallbacksController.h"

#include <algorithm>
#include <cstdint>

#include "platform/core/Log.h"
#include "state/StoredValues.h"

CallbacksController* CallbacksController::instance = nullptr;

CallbacksController::~CallbacksController() {
    if (instance == this) instance = nullptr;
}

void CallbacksController::onCreated() { instance = this; }

void CallbacksController::AddCoins(int coins, AdManager::RewardDescType, AdManager::RewardType) {
    if (coins <= 0) return;
    // The balance saturates at the largest stored value instead of wrapping negative.
    addCoins(coins);
    engine::logInfo(engine::strCat("coins +", coins));
}
