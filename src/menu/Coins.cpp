/*
 * Wraps the stored coin balance for the menu. A reward goes either to the reward payer or straight
 * into the balance, and the early return in pay keeps it from taking both paths.
 */
#include "menu/Coins.h"

#include "ads/CallbacksController.h"
#include "platform/core/Log.h"
#include "state/StoredValues.h"

namespace menu_coins {

int balance() {
    return readCoins();
}

void add(long long amount) {
    addCoins(amount);
}

void pay(int amount, AdManager::RewardDescType descType, AdManager::RewardType rewardType) {
    if (CallbacksController::instance) {
        CallbacksController::instance->AddCoins(amount, descType, rewardType);
        return;
    }
    engine::logInfo(engine::strCat("coins: no reward payer; ", amount, " coins go straight to the balance"));
    add(amount);
}

}  // namespace menu_coins
