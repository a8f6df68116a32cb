#include "menu/WelcomeGiftPage.h"

#include "ads/AdManager.h"
#include "menu/Coins.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/settings/Settings.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "services/AppShell.h"
#include "state/FirstRun.h"

WelcomeGiftPage* WelcomeGiftPage::instance = nullptr;

WelcomeGiftPage::~WelcomeGiftPage() {
    if (instance == this) instance = nullptr;
}

bool WelcomeGiftPage::claimed() {
    return engine::Prefs::hasKey("IsGotWelcomeGift");
}

void WelcomeGiftPage::onCreated() {
    instance = this;
    gameObject()->setActive(false);
}

void WelcomeGiftPage::Open() {
    gameObject()->setActive(true);
    if (engine::GameObject* b = ClaimBtn.get())
        if (auto* button = b->getComponent<engine::Button>()) button->interactable = !claimed();
    if (engine::GameObject* p = PopUp.get()) {
        p->transform().setLocalPosition({0.0f, 0.0f, 0.0f});
        engine::Tween::moveLocalFrom(p, {0.0f, 1000.0f, 0.0f}, 0.4f).setEase(engine::Ease::Spring);
    }
}

void WelcomeGiftPage::claimBtnClick() {
    if (claimed()) return;  // the button is non-interactable after the first press
    engine::Prefs::setString("IsGotWelcomeGift", "true");
    // The gift comes before the menu's first start, whose first-run fill sets the balance to 0:
    // that fill is done here first, so it cannot take the gift away again.
    fillFirstRunKeysOnCreate();
    if (engine::GameObject* b = ClaimBtn.get())
        if (auto* button = b->getComponent<engine::Button>()) button->interactable = false;
    menu_coins::pay(kGiftCoins, AdManager::RewardDescType::WelcomeGift, AdManager::RewardType::WelcomeGift);
    Close();
}

void WelcomeGiftPage::Close() {
    gameObject()->setActive(false);
    if (LoadFirstScene) LoadFirstScene();
}

void WelcomeGiftPage::Prviacy() {
    AppShell::OpenURL(engine::Settings::get().text("app.privacy_url"));
}
