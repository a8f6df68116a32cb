#include "ads/AdManager.h"

#include "platform/core/Log.h"

AdManager* AdManager::instance = nullptr;

AdManager::~AdManager() {
    if (instance == this) instance = nullptr;
}

void AdManager::onCreated() {
    instance = this;
}

const char* AdManager::pageTypeName(PageType p) {
    switch (p) {
        case PageType::Menu:
            return "Menu";
        case PageType::LvlSelection:
            return "LvlSelection";
        case PageType::Upgrade:
            return "Upgrade";
        case PageType::InGame:
            return "InGame";
        case PageType::AdRequest:
            return "AdRequest";
        case PageType::LC:
            return "LC";
        case PageType::LF:
            return "LF";
        case PageType::PreLF:
            return "PreLF";
    }
    return "?";
}

void AdManager::RunActions(PageType CurrentPage, int LvlNo, int score) {
    engine::logDebug(engine::strCat("----- RunActions pageType=", pageTypeName(CurrentPage), " level ", LvlNo,
                                    " score ", score));
}

void AdManager::ShowRewardVideoWithCallback(RewardVideoCallback SuccessCallback) {
    // No ad network yet: the callback stays pending and is never called, as for a switched-off
    // rotation slot.
    RewardSuccessEvent = std::move(SuccessCallback);
}

void AdManager::FacebookShare(int rewardCoins) {
    engine::logDebug(engine::strCat("AdManager: share asked (reward ", rewardCoins, ")"));
}
