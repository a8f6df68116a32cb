#include "menu/Coins.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "ads/CallbacksController.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "state/MyGameprefs.h"

namespace menu_coins {

int balance() {
    return engine::Prefs::getInt(MyGameprefs::Coinns);
}

void add(long long amount) {
    const long long total = static_cast<long long>(balance()) + amount;
    const long long stored = std::clamp<long long>(total, std::numeric_limits<int32_t>::min(),
                                                   std::numeric_limits<int32_t>::max());
    if (stored != total)
        engine::logWarning("coins: the balance would leave the storable range; kept at its end");
    engine::Prefs::setInt(MyGameprefs::Coinns, static_cast<int32_t>(stored));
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
