/*
 * Decides when adverts are loaded and shown, and runs the start sequence, the pop-ups and the coin
 * rewards around them. RunActions() takes a page type and either preloads for the pages ahead or
 * schedules ShowAd(), which asks AdController for the network in the current rotation slot, at
 * most once per AdDelay, and then moves the rotation on. Rewarded videos have a rotation of their
 * own, and their result comes back through VideoWatchedSuccessfully() to a stored callback or a
 * pending coin reward. Other services are reached through their instance pointers and passed over
 * while those are null.
 */
#include "ads/AdManager.h"

#include <algorithm>
#include <cmath>

#include "ads/AdController.h"
#include "ads/CallbacksController.h"
#include "ads/ConfigDownloads.h"
#include "ads/LCMoreGames.h"
#include "ads/MenuAdPage.h"
#include "ads/MenuSample.h"
#include "ads/SocialBtnsController.h"
#include "ads/WebViewController.h"
#include "level/Levelcompletepage.h"
#include "menu/WelcomeGiftPage.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/settings/Settings.h"
#include "services/AppShell.h"
#include "services/PlayServicesController.h"
#include "services/RatePage.h"
#include "services/SharePage.h"

AdManager* AdManager::instance = nullptr;

namespace {

// Flags are stored as the text "true", and a key never written reads as false.
bool prefIsTrue(const char* key) { return engine::Prefs::getString(key, "false") == "true"; }

bool contains(const std::vector<int>& list, int v) { return std::find(list.begin(), list.end(), v) != list.end(); }

float now() { return engine::Time::time(); }

// The pages of other parts of the game that the orchestrator opens.
bool openWelcomeGift() {
    // False tells LoadFirstScene() that there is no gift page, so it goes on to the menu.
    if (!WelcomeGiftPage::instance) return false;
    WelcomeGiftPage::instance->Open();
    return true;
}
void openRatePage() {
    if (RatePage::instance) RatePage::instance->Open();
}
void openSharePage() {
    if (SharePage::instance) SharePage::instance->Open();
}

// Advances a rotation as both rotations do: at most three steps since the check count was
// last reset, skipping switched-off (0) slots. An empty list leaves the index at -1.
void advance(const std::vector<int>& list, int& index, int& checkCount) {
    if (list.empty()) {
        index = -1;
        return;
    }
    const int size = static_cast<int>(list.size());
    // With {1, 0, 2} and index 0 the first step lands on the 0 at index 1, the second on index 2,
    // and the loop ends with checkCount at 2. With only zeros it stops after the third step, still
    // on a switched-off slot. The body runs at least once whatever the count, so callers reset
    // checkCount first to get all three steps.
    do {
        ++checkCount;
        ++index;
        if (index >= size || index < 0) index = 0;
    } while (list[static_cast<size_t>(index)] == 0 && checkCount < 3);
}

// An index out of range reads as 0, the same as a switched-off slot, so callers handle both alike.
int at(const std::vector<int>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return 0;
    return list[static_cast<size_t>(index)];
}

}  // namespace

AdManager::AdManager() {
    // The invoke() and cancelInvoke() calls below name methods by these strings, so a renamed one
    // must change in both places.
    method("ShowAd", &AdManager::ShowAd);
    method("RequestAdWithDelay", &AdManager::RequestAdWithDelay);
    method("ShowRatePopUp", &AdManager::ShowRatePopUp);
    method("ShowSharePopUp", &AdManager::ShowSharePopUp);
    // The default test for RunActions(): the page must exist and be showing. An empty function
    // there counts every level as completed.
    levelCompleted = [] {
        Levelcompletepage* page = Levelcompletepage::mee;
        return page && page->gameObject()->activeInHierarchy();
    };
}

AdManager::~AdManager() {
    if (instance == this) instance = nullptr;
}

std::string AdManager::menuAdDocument(GameCategory category) {
    static constexpr const char* kDocs[] = {"Driving.xml", "Simulation.xml", "Action.xml", "Racing.xml",
                                            "Casual.xml",  "Tapping.xml",    "Match3.xml", "Innovative.xml"};
    const int c = static_cast<int>(category);
    // A value cast from a number may fall outside the eight names; the empty result then makes
    // MenuAdUrl empty instead of a folder without a document.
    if (c < 0 || c > 7) return {};
    return kDocs[c];
}

void AdManager::onCreated() {
    instance = this;
    // Puts the last show one AdDelay before time zero, so the first advert need not wait: with a
    // delay of 40 the next allowed time is -40 + 40 = 0.
    LastAdShownTime = -static_cast<float>(AdDelay);
    const std::string doc = menuAdDocument(Game_Category);
    MenuAdUrl = doc.empty() ? std::string() : MenuAdFolderUrl + doc;
    engine::Engine::current().onSceneLoaded(
        [this](const std::string& name, int index) {
            if (enabled() && gameObject()->activeInHierarchy()) OnSceneLoaded(name, index);
        },
        this);
}

void AdManager::onStarted() {
    if (engine::GameObject* l = Loading.get()) l->setActive(true);
    LoadFirstScene();
    SessionCount = engine::Prefs::getInt("SessionCount", 0);
    // SessionCount keeps the number of earlier sessions while the store gets one more: on the
    // first run 0 in memory and 1 saved.
    engine::Prefs::setInt("SessionCount", SessionCount + 1);
    gameObject()->setName("AdManager");
    SetInitialAdIndex();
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

bool AdManager::pageOn(int p) const {
    if (p < 0 || p >= static_cast<int>(AdInPages.size())) return false;
    // A page is on when its slot holds its own index plus one, so slot 3 must hold 4, and any
    // other number switches it off. The callers use 0 for the menu advert, 1 for level selection,
    // 2 for upgrade, 3 for LC, 4 for PreLF and 5 for LF.
    return AdInPages[static_cast<size_t>(p)] == p + 1;
}

int AdManager::currentInterstitialNetwork() const { return at(RotationAdsList, AdIndexAtRAdsList); }
int AdManager::currentVideoNetwork() const { return at(RotationVideoAdsList, AdIndexAtVideoRAdsList); }

// ---- start sequence ---------------------------------------------------------------------------

bool AdManager::welcomeGiftOnScreen() {
    const WelcomeGiftPage* page = WelcomeGiftPage::instance;
    return page && page->gameObject()->activeInHierarchy();
}

void AdManager::LoadFirstScene() {
    if (engine::GameObject* l = Loading.get()) l->setActive(false);
    // The gift path returns with the loading screen off and no menu requested. The key is only
    // read here, so the gift is offered again at the next start until something writes it.
    if (!engine::Prefs::hasKey("IsGotWelcomeGift") && openWelcomeGift()) {
        engine::logInfo("------Give welcome gift");
        return;
    }
    if (!IsMenuLoaded) {
        engine::logInfo("------OpenMenuScene");
        if (engine::GameObject* l = Loading.get()) l->setActive(true);
        OpenMenuScene(menuAdImg ? 0.0f : kMenuWait, false);
    }
}

void AdManager::OpenMenuScene(float waitTime, bool IsFromXml) {
    struct Opener {
        // Everything the routine needs comes in as parameters, which are copied into the
        // coroutine's frame and survive the wait; a lambda's captures would die with the lambda.
        static engine::Routine run(AdManager* self, float wait, bool fromXml) {
            co_await engine::waitSeconds(wait);
            // Two openers can be waiting at once; the first to wake loads the menu and sets the
            // flag, and the second ends here.
            if (self->IsMenuLoaded) co_return;
            engine::logInfo(engine::strCat("-------- CallToOpenMenuScene IsFromXml=", fromXml ? "true" : "false"));
            engine::SceneManager::loadScene(1);
            self->IsMenuLoaded = true;
        }
    };
    startRoutine(Opener::run(this, waitTime, IsFromXml));
}

void AdManager::OnSceneLoaded(const std::string&, int buildIndex) {
    // The panels belong to the pages of the scene that went.
    HideLCMoreGames();
    HideSocialBtns();
    // Build index 1 is the menu, the scene OpenMenuScene() loads.
    if (buildIndex != 1) return;
    if (engine::GameObject* l = Loading.get()) l->setActive(false);
    // The request is used up only when the sample is opened here; with no MenuSample, or one
    // already open, it stays for the next menu load.
    if (OpenSampleOnMenu && MenuSample::instance && !MenuSample::instance->isOpen()) {
        OpenSampleOnMenu = false;
        MenuSample::instance->Open();
    }
    if (pageOn(0) && menuAdImg && !IsMenuAdOpened) {
        if (MenuAdPage::instance) MenuAdPage::instance->Open();
        // Set even when there is no MenuAdPage, so a later menu load does not try again.
        IsMenuAdOpened = true;
    }
}

// ---- rotation -----------------------------------------------------------------------------------

void AdManager::SetInitialAdIndex() {
    engine::logDebug("---- SetInitialAdIndex");
    // Starting at -1 lets the first step land on slot 0. With {0, 2} the index goes to 0, finds it
    // switched off and ends at 1.
    AdIndexAtRAdsList = -1;
    AdIndexAtVideoRAdsList = -1;
    RotationAdCheckCount = 0;
    setNextInterstitialAdIndex();
    RotationVideoAdCheckCount = 0;
    setNextVideoAdIndex();
}

void AdManager::setNextInterstitialAdIndex() { advance(RotationAdsList, AdIndexAtRAdsList, RotationAdCheckCount); }

void AdManager::setNextVideoAdIndex() {
    advance(RotationVideoAdsList, AdIndexAtVideoRAdsList, RotationVideoAdCheckCount);
}

// ---- page hooks ---------------------------------------------------------------------------------

void AdManager::RunActions(PageType CurrentPage, int LvlNo, int score) {
    engine::logInfo(engine::strCat("----- RunActions pageType=", pageTypeName(CurrentPage)));
    switch (CurrentPage) {
        case PageType::Menu:
            if (PlayServicesController::instance) PlayServicesController::instance->CheckAutoSignIn();
            // The menu preloads for pages 1 and 2, and InGame below for 3 to 5, so an advert has
            // time to load before the page that shows it.
            if (pageOn(1) || pageOn(2)) RequestAd();
            RequestRewardVideo();
            break;
        case PageType::LvlSelection:
            RequestRewardVideo();
            if (pageOn(1)) invoke("ShowAd", LsAdDelay);
            break;
        case PageType::Upgrade:
            RequestRewardVideo();
            if (pageOn(2)) invoke("ShowAd", LsAdDelay);
            break;
        case PageType::InGame:
            RequestRewardVideo();
            if (pageOn(3) || pageOn(4) || pageOn(5)) RequestAd();
            break;
        case PageType::AdRequest:
            RequestAd();
            break;
        case PageType::LC: {
            // The pause page's home button calls this too: leaving a level is no completion, so
            // the offers, the achievement and the score wait for a level really completed.
            const bool completed = !levelCompleted || levelCompleted();
            if (completed) CheckAndDisplayPopUp(LvlNo);
            if (pageOn(3)) invoke("ShowAd", LcAdDelay);
            if (completed) {
                if (PlayServicesController::instance) PlayServicesController::instance->Check_UnlockAchievement(LvlNo);
                if (score > 0) SubmitScore(score);
            }
            break;
        }
        case PageType::LF:
            if (pageOn(5)) invoke("ShowAd", LfAdDelay);
            break;
        case PageType::PreLF:
            if (pageOn(4)) invoke("ShowAd", PreLfAdDelay);
            break;
    }
}

void AdManager::RequestAd() {
    engine::logDebug("-------Gameconcontroller RequestAd");
    if (!isWifi_OR_Data_Availble()) return;
    // Drops an earlier timer, so repeated page calls leave at most one request pending. Being
    // offline returns before this and leaves such a timer running.
    cancelInvoke("RequestAdWithDelay");
    const float next = LastAdShownTime + static_cast<float>(AdDelay);
    const float t = now();
    if (t < next)
        invoke("RequestAdWithDelay", (next - t) * 0.5f);
    else
        RequestAdWithDelay();
}

void AdManager::RequestAdWithDelay() {
    AdController* kit = AdController::instance;
    if (!kit) return;
    // Preload on the network the current rotation slot names: that is the one ShowAd asks.
    switch (currentInterstitialNetwork()) {
        case 1:
            kit->LoadNet1Interstitial();
            break;
        case 2:
            kit->RequestNet2Interstitial();
            break;
        default:
            break;
    }
    // The kit loads network 3 on its own, so here it is only let into the waterfalls as their last
    // step.
    if (contains(RotationAdsList, 3)) kit->IsEnableNet3Interstitial = true;
}

void AdManager::RequestRewardVideo() {
    AdController* kit = AdController::instance;
    if (!kit) return;
    // Networks 1 and 3 are loaded by the kit itself, so only network 2 is asked. A code listed
    // twice does no harm, as the kit ignores a request while one is outstanding.
    for (int code : RotationVideoAdsList)
        if (code == 2) kit->RequestNet2RewardVideo();
    if (contains(RotationVideoAdsList, 3)) kit->IsEnableNet3Reward = true;
}

void AdManager::ShowAd() {
    const float t = now();
    const float next = LastAdShownTime + static_cast<float>(AdDelay);
    engine::logInfo(engine::strCat("------------ Show Ad ----------- AdIndexAtRAdsList=", AdIndexAtRAdsList));
    engine::logDebug(engine::strCat("time ", t, " next ", next, " index ", AdIndexAtRAdsList, " network ",
                                    currentInterstitialNetwork(), " of ", RotationAdsList.size()));
    // The gap is checked when the delayed call fires, not when the page scheduled it; a call that
    // comes too early is dropped, not postponed.
    if (AdIndexAtRAdsList < 0 || RotationAdsList.empty() || t < next) {
        engine::logInfo("------- Wait for addelay or Ads Not Activated");
        return;
    }
    AdController* kit = AdController::instance;
    switch (currentInterstitialNetwork()) {
        case 1:
            if (kit) kit->ShowNet1Interstitial();
            break;
        case 2:
            if (kit) kit->ShowNet2Interstitial();
            break;
        case 3:
            if (kit) kit->ShowNet3Interstitial();
            break;
        default:
            engine::logInfo("----------- Ads Not Activated");
            break;
    }
    // Time and rotation move on even if no network had an advert, so the next attempt waits a full
    // AdDelay and starts from the following slot.
    LastAdShownTime = t;
    adAttempted_ = true;
    RotationAdCheckCount = 0;
    setNextInterstitialAdIndex();
}

// ---- rewarded videos ------------------------------------------------------------------------------

void AdManager::ShowRewardVideo(int coins, RewardType type) {
    AdController* kit = AdController::instance;
    if (kit && kit->IsRewardVideoRequested) return;  // one on screen already: it keeps its reward
    // VideoWatchedSuccessfully() looks at the callback first, so an old one left here would take
    // this result in place of the coin reward.
    RewardSuccessEvent = {};
    VideoRewardCoins = coins;
    VideoRewardType = type;
    rewardPending_ = true;
    engine::logInfo(engine::strCat("ShowRewardVideo AdIndexAtVideoRAdsList=", AdIndexAtVideoRAdsList));
    showVideo();
}

void AdManager::ShowRewardVideoWithCallback(RewardVideoCallback SuccessCallback) {
    AdController* kit = AdController::instance;
    if (kit && kit->IsRewardVideoRequested) return;  // one on screen already: it keeps its callback
    RewardSuccessEvent = std::move(SuccessCallback);
    rewardPending_ = false;
    engine::logInfo(engine::strCat("ShowRewardVideoWithCallback AdIndexAtVideoRAdsList=", AdIndexAtVideoRAdsList));
    showVideo();
}

void AdManager::showVideo() {
    bool shown = false;
    if (AdIndexAtVideoRAdsList >= 0 && !RotationVideoAdsList.empty()) {
        AdController* kit = AdController::instance;
        const int code = currentVideoNetwork();
        // For networks 1 and 2 the kit raises its own toast when its waterfall finds nothing, so
        // none is added here.
        if (kit && code == 1) shown = kit->ShowNet1RewardVideo();
        else if (kit && code == 2) shown = kit->ShowNet2RewardVideo();
        else if (kit && code == 3) shown = kit->ShowNet3RewardVideo();
        else ShowToast("Video not ready to display");  // a switched-off slot, or no ad kit
        RotationVideoAdCheckCount = 0;
        setNextVideoAdIndex();
    } else {
        ShowToast("Video not ready to display");
    }
    // The stored callback is dropped without being called, so it gets no false result for a video
    // that never started.
    if (!shown) {
        // Nothing on screen: this request is over. Its callback or reward must not wait for a
        // later video that was asked for by someone else.
        RewardSuccessEvent = {};
        rewardPending_ = false;
    }
}

void AdManager::VideoWatchedSuccessfully(bool isRewarded) {
    if (RewardSuccessEvent) {
        // Moved out and cleared before the call, so the callback can ask for another video without
        // the new callback it stores being wiped afterwards.
        RewardVideoCallback cb = std::move(RewardSuccessEvent);
        RewardSuccessEvent = {};
        cb(isRewarded);
        return;
    }
    if (!rewardPending_) return;
    rewardPending_ = false;
    if (CallbacksController::instance) CallbacksController::instance->VideoRewardCallback(isRewarded);
    // Only the flag is passed on, so the coin amount stays readable during the call and is cleared
    // after it.
    VideoRewardCoins = 0;
}

// ---- rating and sharing ------------------------------------------------------------------------

bool AdManager::isWifi_OR_Data_Availble() const { return ads::networkReachable(AllCommonUrl); }

bool AdManager::CheckAndDisplayPopUp(int LvlNo) {
    const bool online = isWifi_OR_Data_Availble();
    // Rating goes before sharing, and only one pop-up is scheduled per call: while online, a level
    // in both lists offers sharing only once IsRated is "true".
    if (online && contains(RatingPopInLevels, LvlNo) && !prefIsTrue("IsRated")) {
        invoke("ShowRatePopUp", PopUpDelayTime);
        return true;
    }
    if (online && contains(SharingPopInLevels, LvlNo) && !prefIsTrue("IsFBShared")) {
        invoke("ShowSharePopUp", PopUpDelayTime);
        return true;
    }
    return false;
}

void AdManager::ShowRatePopUp() { openRatePage(); }
void AdManager::ShowSharePopUp() { openSharePage(); }

// ---- social and share ----------------------------------------------------------------------------

void AdManager::follow(const char* usedKey, const char* linkSetting, int rewardCoins) {
    // Read before the key is set below; read after it, the value would be true and the coins never
    // paid.
    const bool usedBefore = prefIsTrue(usedKey);
    // A page that failed to open leaves the key unset, so the reward can still be earned later.
    if (!AppShell::OpenURL(engine::Settings::get().text(linkSetting))) {
        ShowToast("Could not open the page");
        return;
    }
    engine::Prefs::setString(usedKey, "true");
    if (rewardCoins > 0 && !usedBefore) AddCoinsWithDelay(2.0f, rewardCoins, RewardDescType::Sharing);
}

void AdManager::FBLike(int rewardCoins) { follow("FacebookUsed", "social.facebook_url", rewardCoins); }
void AdManager::TwitterFollow(int rewardCoins) { follow("TwitterUsed", "social.twitter_url", rewardCoins); }
void AdManager::YoutubeSubscribe(int rewardCoins) { follow("YoutubeUsed", "social.youtube_url", rewardCoins); }
void AdManager::InstagramFollow(int rewardCoins) { follow("InstagramUsed", "social.instagram_url", rewardCoins); }

bool AdManager::FacebookShare(int rewardCoins) {
    const bool ok = WebViewController::instance && WebViewController::instance->FBShare(ShareUrl);
    if (!ok) {
        ShowToast("Sharing is not available right now");
        return false;
    }
    if (rewardCoins > 0 && !prefIsTrue("ShareRewarded")) {
        // Marked before the delayed payment, so a second share within the two seconds is not paid
        // again.
        engine::Prefs::setString("ShareRewarded", "true");
        AddCoinsWithDelay(2.0f, rewardCoins, RewardDescType::Sharing);
    }
    return true;
}

bool AdManager::ShareIT() {
    const bool ok = WebViewController::instance &&
                    WebViewController::instance->shareIt(static_cast<int>(RewardDescType::Sharing));
    if (!ok) ShowToast("Sharing is not available right now");
    return ok;
}

void AdManager::AddCoinsWithDelay(float waitTime, int coins, RewardDescType TypeofDesc) {
    struct Payer {
        static engine::Routine run(float wait, int coins, RewardDescType desc) {
            co_await engine::waitSeconds(wait);
            // Looked up after the wait, since the controller may have come or gone in the
            // meantime.
            if (CallbacksController::instance) CallbacksController::instance->AddCoins(coins, desc, RewardType::Coins);
        }
    };
    startRoutine(Payer::run(waitTime, coins, TypeofDesc));
}

// ---- pass-throughs ---------------------------------------------------------------------------

void AdManager::SubmitScore(int score) {
    if (PlayServicesController::instance) PlayServicesController::instance->SubmitScoreToLB(score);
}
void AdManager::ShowLeaderBoards() {
    if (PlayServicesController::instance) PlayServicesController::instance->ShowLeaderBoards();
}
void AdManager::ShowAchievements() {
    if (PlayServicesController::instance) PlayServicesController::instance->ShowAchievements();
}
void AdManager::UnlockAchievements(int LvlNo) {
    if (PlayServicesController::instance) PlayServicesController::instance->Check_UnlockAchievement(LvlNo);
}
void AdManager::ShowSocialBtns() {
    if (SocialBtnsController::instance) SocialBtnsController::instance->Open();
}
void AdManager::HideSocialBtns() {
    if (SocialBtnsController::instance) SocialBtnsController::instance->Close();
}
void AdManager::ShowLCMoreGames() {
    if (LCMoreGames::instance) LCMoreGames::instance->Open();
}
void AdManager::HideLCMoreGames() {
    if (LCMoreGames::instance) LCMoreGames::instance->Close();
}
void AdManager::ShowToast(const std::string& msg) {
    // Without a web view the message goes to the log, so callers need not check for one.
    if (WebViewController::instance)
        WebViewController::instance->ShowToastMsg(msg);
    else
        engine::logInfo(engine::strCat("toast (no web view): ", msg));
}
void AdManager::GoToPush() { engine::SceneManager::loadScene("PushController"); }
