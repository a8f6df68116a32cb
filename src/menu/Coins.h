#pragma once
#include "ads/AdManager.h"

// The coin balance ("coins") as the menu changes it: read, add, write at the moment of the event.
namespace menu_coins {

int balance();
// Adds `amount` (may be negative); the balance stays within 0 to the largest storable value.
void add(long long amount);
// Pays a reward through the reward payer (which also tells the player) when it exists, else
// straight into the balance.
void pay(int amount, AdManager::RewardDescType descType, AdManager::RewardType rewardType);

}  // namespace menu_coins
