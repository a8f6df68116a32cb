/*
 * Shows one dinosaur at a time and lets the player buy, unlock or choose it. CheckDinoStart is the
 * hub: opening the page and both step buttons end in it, and it redraws name, price and buttons
 * from DinoCount and the stored lock text. checkBuy either stores the new lock text and takes the
 * coins, or, for the share dinosaur, starts a share and leaves the unlocking to a delayed call.
 * The number shown outlives hiding the page, while charSelect puts it into the preferences.
 */
#include "menu/UpgardePage.h"

#include <algorithm>

#include "ads/AdManager.h"
#include "menu/Coins.h"
#include "menu/MenuScript.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/services/Toast.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "state/MyGameprefs.h"

UpgardePage* UpgardePage::mee = nullptr;

namespace {

constexpr int kLastDino = 15;

void setActive(const engine::Ref<engine::GameObject>& o, bool on) {
    if (engine::GameObject* g = o.get()) g->setActive(on);
}
void setInteractable(const engine::Ref<engine::GameObject>& o, bool on) {
    if (engine::GameObject* g = o.get())
        if (auto* b = g->getComponent<engine::Button>()) b->interactable = on;
}
std::string lockKey(int dino) {
    return engine::strCat("dino", dino);
}

}  // namespace

UpgardePage::UpgardePage() {
    // checkBuy schedules this method by its name, so the text here and the one there must match.
    method("unlockDelay", &UpgardePage::unlockDelay);
}

UpgardePage::~UpgardePage() {
    // Cleared only while it still points here, so another page that has since published itself
    // stays reachable.
    if (mee == this) mee = nullptr;
}

bool UpgardePage::isLocked(int dino) {
    return engine::Prefs::getString(lockKey(dino)) == "false";
}

int UpgardePage::price(int dino) const {
    // The sign is tested before the cast, since a negative number cast to size_t would become
    // huge.
    return dino >= 0 && static_cast<size_t>(dino) < Dino_prices.size()
               ? Dino_prices[static_cast<size_t>(dino)]
               : 0;
}

void UpgardePage::onEnabled() {
    if (engine::Text* t = CoinsTxt.get())
        t->text = engine::strCat(engine::Prefs::getInt(MyGameprefs::Coinns));
    mee = this;
    PageEntryTiming timing;
    timing.moveStart = 0.8f;
    timing.leftStart = 0.8f + 0.1f * static_cast<float>(movefrom_obj.size());
    timing.downStart = 1.0f;
    timing.rightStart = 0.6f;
    timing.rightStep = 0.2f;
    playPageEntry({val, movefrom_obj, scalefrom_obj, fromLeft_obj, fromDown_obj, fromRight_obj}, timing);
    CheckDinoStart();
}

void UpgardePage::CheckDinoStart() {
    // The previous / next buttons hold the number within 0 to 15; a number from elsewhere is
    // brought back into range rather than read past the end of a list.
    DinoCount = std::clamp(DinoCount, 0, kLastDino);
    const int N = DinoCount;
    if (MenuScript::myScript) MenuScript::myScript->DinoSelection(N);
    if (N == kShareDino) {
        setActive(shareBtn, true);
        setActive(ClickButtons[4], false);
    } else {
        setActive(shareBtn, false);
        setActive(ClickButtons[4], true);
        if (engine::Text* t = DinoPrice_txt.get()) t->text = engine::strCat(price(N));
    }
    if (engine::Text* t = DinoName_txt.get())
        t->text =
            static_cast<size_t>(N) < DinoNames.size() ? DinoNames[static_cast<size_t>(N)] : std::string();
    setInteractable(ClickButtons[0], N != 0);
    setInteractable(ClickButtons[1], N != kLastDino);
    // The lock state is applied last and overrides the choice above: an open dinosaur shows select
    // and hides buy, price tag and share badge.
    if (isLocked(N)) {
        setActive(ClickButtons[2], true);
        setActive(ClickButtons[3], false);
        if (N == kShareDino)
            setActive(shareBtn, true);
        else
            setActive(ClickButtons[4], true);
    } else {
        setActive(shareBtn, false);
        setActive(ClickButtons[2], false);
        setActive(ClickButtons[3], true);
        setActive(ClickButtons[4], false);
    }
}

void UpgardePage::NextDino() {
    // No limit is needed here, because CheckDinoStart clamps: 15 + 1 = 16 goes back to 15.
    ++DinoCount;
    CheckDinoStart();
}

void UpgardePage::PrevDino() {
    --DinoCount;
    CheckDinoStart();
}

void UpgardePage::showOpen() {
    setActive(ClickButtons[2], false);
    setActive(ClickButtons[3], true);
    setActive(ClickButtons[4], false);
}

void UpgardePage::checkBuy() {
    const int N = std::clamp(DinoCount, 0, kLastDino);
    if (!isLocked(N)) return;  // already open: nothing to buy (the buy button is hidden then)
    if (N == kShareDino) {
        if (AdManager::instance) AdManager::instance->FacebookShare(0);
        // A second press within the delay restarts the 1.5 s wait instead of queueing another
        // unlock.
        cancelInvoke("unlockDelay");
        invoke("unlockDelay", kShareUnlockDelay);
        return;
    }
    const int balance = menu_coins::balance();
    // A balance equal to the price is enough. With price 500 and balance 320 the toast asks for
    // 180 more.
    if (price(N) > balance) {
        engine::services::showToast(engine::strCat("Not enough coins: ", price(N) - balance, " more needed"));
        return;
    }
    engine::Prefs::setString(lockKey(N), "true");
    showOpen();
    menu_coins::add(-static_cast<long long>(price(N)));
    // Every balance on screen shows the new one, this page's own label included.
    MenuScript::refreshCoinLabels();
    if (engine::Text* t = CoinsTxt.get()) t->text = engine::strCat(menu_coins::balance());
}

void UpgardePage::unlockDelay() {
    engine::Prefs::setString(lockKey(kShareDino), "true");
    showOpen();
    setActive(shareBtn, false);
}

void UpgardePage::charSelect() {
    engine::Prefs::setInt(MyGameprefs::SelectedDino, std::clamp(DinoCount, 0, kLastDino));
}
