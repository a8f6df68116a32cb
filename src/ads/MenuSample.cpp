/*
 * Connects the buttons of a sample page to the ad, score and social services, and keeps a small
 * coin balance in the preferences. Most handlers just forward to AdManager or AdController and do
 * nothing while that object does not exist. WatchVideo is the one that pays coins here: its
 * callback updates the stored balance, then the label, then opens the popup.
 */
#include "ads/MenuSample.h"

#include "ads/AdController.h"
#include "ads/AdManager.h"
#include "ads/CoinsAddedPopUp.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/services/SocialClient.h"
#include "platform/ui/Text.h"

MenuSample* MenuSample::instance = nullptr;

namespace {
// The default of 100 is not written by reading it; the first watched video stores 100 + 1000 =
// 1100.
int myCoins() { return engine::Prefs::getInt("MyCoins", 100); }
}  // namespace

void FacebookController::FBLogIn() {
    using engine::services::SocialClient;
    // One button serves both directions, so a click while logged in only logs out, and logging in
    // again takes a second click.
    if (SocialClient::loggedIn()) {
        SocialClient::logOut();
        engine::logInfo("social: logged out");
        return;
    }
    SocialClient::logIn([](bool ok) { engine::logInfo(engine::strCat("social: log-in ", ok ? "done" : "cancelled")); });
}

void FacebookController::FBShare() {
    const std::string link = AdManager::instance ? AdManager::instance->ShareUrl : std::string();
    engine::services::SocialClient::shareLink(link, [](engine::services::ShareResult r) {
        engine::logInfo(engine::strCat("social: share ", engine::services::shareResultName(r)));
    });
}

MenuSample::~MenuSample() {
    if (instance == this) instance = nullptr;
}

void MenuSample::onCreated() {
    instance = this;
    if (engine::GameObject* p = Page.get()) p->setActive(false);
}

bool MenuSample::isOpen() const {
    const engine::GameObject* p = Page.get();
    return p && p->activeInHierarchy();
}

void MenuSample::refresh() {
    if (engine::Text* t = CoinsTxt.get()) t->setText(engine::strCat("Coins:", myCoins()));
}

void MenuSample::Open() {
    if (engine::GameObject* p = Page.get()) p->setActive(true);
    // The label is rewritten on each opening, because the balance lives in the preferences and not
    // in this object.
    refresh();
    if (AdManager::instance) AdManager::instance->RunActions(AdManager::PageType::Menu, 1, 0);
}

void MenuSample::Close() {
    if (engine::GameObject* p = Page.get()) p->setActive(false);
}

void MenuSample::PlayClick() {
    engine::logInfo("PlayClick");
    engine::SceneManager::loadScene("LevelSelectionSample");
}

void MenuSample::WatchVideo() {
    engine::logInfo("---- MenuWatchVideo Click");
    if (!AdManager::instance) return;
    // The answer may come after this page is destroyed. The callback therefore holds a Ref and not
    // a bare this; the coins are still stored then, and only the label update is skipped.
    engine::Ref<MenuSample> self(this);
    AdManager::instance->ShowRewardVideoWithCallback([self](bool watched) {
        if (!watched) return;
        // The balance is read when the video ends, not when the button was clicked, so a change
        // made in between is kept.
        engine::Prefs::setInt("MyCoins", myCoins() + 1000);
        if (MenuSample* m = self.get()) m->refresh();
        engine::logInfo("------ Menu Watched video successfully");
        if (CoinsAddedPopUp::instance) CoinsAddedPopUp::instance->Open(1000, AdManager::RewardDescType::WatchVideo);
    });
}

void MenuSample::LBClick() {
    if (AdManager::instance) AdManager::instance->ShowLeaderBoards();
}
void MenuSample::ACHClick() {
    if (AdManager::instance) AdManager::instance->ShowAchievements();
}
void MenuSample::MoreGamesClick() {
    if (AdManager::instance) AdManager::instance->ShowMoreGames();
}
void MenuSample::FBLoginClick() { FacebookController::FBLogIn(); }
void MenuSample::FBShareClick() { FacebookController::FBShare(); }
void MenuSample::SubmitScore() {
    if (AdManager::instance) AdManager::instance->SubmitScore(1000);
}
void MenuSample::ShowAd() {
    if (AdManager::instance) AdManager::instance->ShowAd();
}
void MenuSample::ShowRewardVideoAd() {
    // Passes the amount and the reward type along without a callback, so unlike WatchVideo this
    // handler neither changes "MyCoins" nor refreshes the label.
    if (AdManager::instance) AdManager::instance->ShowRewardVideo(1000, AdManager::RewardType::Coins);
}
void MenuSample::Net1Load() {
    // The three Net1 handlers go straight to AdController, bypassing AdManager.
    if (AdController::instance) AdController::instance->LoadNet1Interstitial();
}
void MenuSample::Net1Show() {
    if (AdController::instance) AdController::instance->ShowNet1Interstitial();
}
void MenuSample::Net1Video() {
    if (AdController::instance) AdController::instance->ShowNet1RewardVideo();
}
