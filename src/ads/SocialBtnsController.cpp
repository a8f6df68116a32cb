/*
 * Offers one of four follow buttons at a time, skipping networks already marked as used in the
 * preferences. Open writes the reward amounts and then lets chooseButton pick; each click hands
 * the reward to AdManager and picks again. The search position is stored, so it carries on from
 * the last offer. Keys, buttons, amounts and labels are parallel arrays, and their order must
 * match.
 */
#include "ads/SocialBtnsController.h"

#include "ads/AdManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/Text.h"

SocialBtnsController* SocialBtnsController::instance = nullptr;

namespace {
constexpr const char* kUsedKeys[4] = {"FacebookUsed", "YoutubeUsed", "TwitterUsed", "InstagramUsed"};
// A missing key reads as "false" and so as unused; a stored value other than "false" counts as
// used.
bool used(int t) { return engine::Prefs::getString(kUsedKeys[t], "false") != "false"; }
}  // namespace

SocialBtnsController::~SocialBtnsController() {
    if (instance == this) instance = nullptr;
}

void SocialBtnsController::onCreated() {
    instance = this;
    if (engine::GameObject* p = Panel.get()) p->setActive(false);
}

std::array<engine::GameObject*, 4> SocialBtnsController::buttons() const {
    return {FacebookBtn.get(), YoutubeBtn.get(), TwitterBtn.get(), InstagramBtn.get()};
}

bool SocialBtnsController::isOpen() const {
    const engine::GameObject* p = Panel.get();
    return p && p->activeInHierarchy();
}

int SocialBtnsController::shownButton() const {
    const auto b = buttons();
    // Looks at each button's own active flag, so the chosen button is reported even while the
    // panel is closed.
    for (int i = 0; i < 4; ++i)
        if (b[static_cast<size_t>(i)] && b[static_cast<size_t>(i)]->activeSelf()) return i;
    return -1;
}

void SocialBtnsController::Open() {
    if (engine::GameObject* p = Panel.get()) p->setActive(true);
    const int coins[4] = {FBRewardCoins, YoutubeRewardCoins, TwitterRewardCoins, InstagramRewardCoins};
    engine::Text* texts[4] = {FBCoinsTxt.get(), YoutubeCoinsTxt.get(), TwitterCoinsTxt.get(), InstagramCoinsTxt.get()};
    for (int i = 0; i < 4; ++i)
        if (texts[i]) texts[i]->setText(std::to_string(coins[i]));
    // Taken before chooseButton moves the stored position on, so BtnType keeps the value this
    // opening started from.
    BtnType = engine::Prefs::getInt("ScocialBtnType", 0);
    chooseButton();
}

void SocialBtnsController::chooseButton() {
    const auto b = buttons();
    for (engine::GameObject* o : b)
        if (o) o->setActive(false);
    // When all four are used, the buttons stay hidden but the panel itself is not closed.
    IsFoundPossibility = !(used(0) && used(1) && used(2) && used(3));
    if (!IsFoundPossibility) return;
    int t = engine::Prefs::getInt("ScocialBtnType", 0);
    // At most one full round plus the first step: some network is still unused.
    for (int step = 0; step < 5; ++step) {
        if (t >= 0 && t <= 3 && !used(t)) {
            if (b[static_cast<size_t>(t)]) b[static_cast<size_t>(t)]->setActive(true);
            engine::Prefs::setInt("ScocialBtnType", t + 1);
            return;
        }
        // After Instagram the stored position is 4, which is no button: the first step then only
        // wraps to 0, and the other four steps try 0 to 3. That is why the loop needs five steps.
        t = (t + 1 > 3 || t + 1 < 0) ? 0 : t + 1;
        engine::Prefs::setInt("ScocialBtnType", t);
    }
}

void SocialBtnsController::FacebookBtnClick() {
    if (AdManager::instance) AdManager::instance->FBLike(FBRewardCoins);
    // Picks again even if no manager handled the click, so the offer moves on from the stored
    // position either way.
    chooseButton();
}
void SocialBtnsController::YoutubeBtnClick() {
    if (AdManager::instance) AdManager::instance->YoutubeSubscribe(YoutubeRewardCoins);
    chooseButton();
}
void SocialBtnsController::TwitterBtnClick() {
    if (AdManager::instance) AdManager::instance->TwitterFollow(TwitterRewardCoins);
    chooseButton();
}
void SocialBtnsController::InstagramBtnClick() {
    if (AdManager::instance) AdManager::instance->InstagramFollow(InstagramRewardCoins);
    chooseButton();
}

void SocialBtnsController::Close() {
    if (engine::GameObject* p = Panel.get()) p->setActive(false);
}
