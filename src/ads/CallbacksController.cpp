#include "ads/CallbacksController.h"

#include <algorithm>
#include <cstdint>

#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "state/MyGameprefs.h"

CallbacksController* CallbacksController::instance = nullptr;

CallbacksController::~CallbacksController() {
    if (instance == this) instance = nullptr;
}

void CallbacksController::onCreated() { instance = this; }

void CallbacksController::AddCoins(int coins, AdManager::RewardDescType, AdManager::RewardType) {
    if (coins <= 0) return;
    // The balance saturates at the largest stored value instead of wrapping negative.
    const int64_t have = engine::Prefs::getInt(MyGameprefs::Coinns, 0);
    const int64_t total = std::min<int64_t>(have + coins, INT32_MAX);
    engine::Prefs::setInt(MyGameprefs::Coinns, static_cast<int32_t>(total));
    engine::logInfo(engine::strCat("coins +", coins));
}
