#pragma once
// The advertisement orchestrator: the one place that decides when an interstitial, a rewarded
// video or a rating / sharing pop-up is shown. Lives on the start scene's "AdManager" object,
// which is kept across scenes, and publishes itself in `instance` when created (cleared again if
// that object dies). Scene code tests `AdManager::instance` before every call.
//
// What it decides with comes from the configuration documents (XMLReader copies them in when they
// arrive; until then the built-in values below hold). It never talks to an ad network itself: the
// ad kit (AdController) owns the networks and their fallbacks; every kit, page and service it
// calls is tested for presence first and skipped when missing.
//
// Times are game seconds since the start (Engine::time()); delayed calls run on game time, so
// a paused game or an advert on screen holds them.
//
// Tests stand in for the orchestrator by deriving from it and overriding the virtual page calls.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdPicture.h"
#include "platform/core/Behaviour.h"

class AdManager : public engine::Cloneable<AdManager, engine::Behaviour> {
  public:
    enum class PageType {
        Menu = 0,
        LvlSelection = 1,
        Upgrade = 2,
        InGame = 3,
        AdRequest = 4,
        LC = 5,
        LF = 6,
        PreLF = 7
    };
    enum class RewardType { WelcomeGift = 0, Coins = 1, DoubleCoins = 2, Resume = 3, WatchVideoAgain = 4 };
    enum class RewardDescType {
        WelcomeGift = 0,
        WatchVideo = 1,
        Sharing = 2,
        Rating = 3,
        Notification = 4,
        Other = 5
    };
    enum class GameCategory {
        Driving = 0,
        Simulation = 1,
        Action = 2,
        Racing = 3,
        Casual = 4,
        Tapping = 5,
        Match3 = 6,
        Other = 7
    };

    // Receives true when the video was watched to the end. At most one is pending; a new request
    // replaces it. Runs on the main thread, possibly after the requesting object has died, so a
    // callback must check what it captured.
    using RewardVideoCallback = std::function<void(bool rewarded)>;

    static AdManager* instance;

    // Built-in values, used until the common document says otherwise.
    static constexpr int kDefaultAdDelay = 90;
    static constexpr std::array<int, 6> kDefaultAdInPages{1, 0, 0, 4, 0, 6};
    // Seconds the start scene waits for the menu advert picture before it opens the menu anyway.
    static constexpr float kMenuWait = 8.0f;

    AdManager();
    ~AdManager() override;

    // ---- set in the start scene ------------------------------------------------------------
    engine::Ref<engine::GameObject> Loading;  // the start scene's loading indicator
    GameCategory Game_Category = GameCategory::Action;
    float menuAdDelay = 1.0f;
    float PopUpDelayTime = 1.0f;
    int RewardToWatchAnotherVideo = 100;
    std::string ApplicationId;  // picks this game's element of the category document
    bool OpenSampleOnMenu = false;  // the ad kit's sample page over the first menu

    // ---- document locations ----------------------------------------------------------------
    // The common document, and the folder of the category documents (MenuAdUrl is that folder
    // and the document of Game_Category, set when the orchestrator is created).
    std::string AllCommonUrl, MenuAdFolderUrl, MenuAdUrl;

    // ---- from the common document ------------------------------------------------------------
    std::vector<int> RatingPopInLevels, SharingPopInLevels;
    int RateCoins = 0, ShareCoins = 0;
    std::vector<int> RotationAdsList{1, 2, 3}, RotationVideoAdsList{1, 2, 3};
    std::string RateDesc, ShareDesc;
    float LcAdDelay = 0.0f, LfAdDelay = 0.0f, PreLfAdDelay = 0.0f, LsAdDelay = 0.0f, UpgradeAdDelay = 0.0f;
    int AdDelay = kDefaultAdDelay;  // least seconds between two interstitial attempts
    std::string ShareUrl;
    std::array<int, 6> AdInPages = kDefaultAdInPages;
    // The promoted games, paired by their number in the document: entry i of the three lists
    // belongs together. A picture stays empty until it arrives (and for good when it failed).
    std::vector<std::string> MgImgLinkList, MgLinkToList;
    std::vector<AdPicture> MgImgList;

    // ---- from the category document ------------------------------------------------------------
    std::string MenuAdImgLink, MenuAdLinkTo, MgLink, ExitLink;
    AdPicture menuAdImg;

    // ---- run state (memory only) ---------------------------------------------------------------
    bool IsMenuAdOpened = false;
    bool IsMenuLoaded = false;
    int SessionCount = 0;
    int AdIndexAtRAdsList = -1, AdIndexAtVideoRAdsList = -1;
    int RotationAdCheckCount = 0, RotationVideoAdCheckCount = 0;
    int VideoRewardCoins = 0;
    RewardType VideoRewardType = RewardType::Coins;
    float LastAdShownTime = -static_cast<float>(kDefaultAdDelay);

    // ---- page hooks ----------------------------------------------------------------------------
    // A page calls it when it opens or on its main buttons. `LvlNo` is the current level for LC
    // and LF and 1 otherwise; `score` is 0 from every page.
    virtual void RunActions(PageType CurrentPage, int LvlNo, int score);
    // The next interstitial of the rotation, if the minimum interval allows; dropped otherwise.
    void ShowAd();
    // Preloads the interstitial of the current rotation slot (after half the remaining interval).
    void RequestAd();
    void RequestRewardVideo();

    // ---- rewarded videos -------------------------------------------------------------------
    // A video whose reward (`coins` of `type`) the reward payer pays when it was watched. Drops
    // a callback still pending from an earlier request.
    void ShowRewardVideo(int coins, RewardType type);
    // A video whose outcome goes to `SuccessCallback` (replacing a pending one). When nothing
    // can be shown the callback is dropped at once (the toast says so) and never called.
    virtual void ShowRewardVideoWithCallback(RewardVideoCallback SuccessCallback);
    // From the ad kit when a video closes: the callback, taken out first, or the stored reward,
    // paid once.
    void VideoWatchedSuccessfully(bool isRewarded);
    // The callback waiting for the current video; empty when none.
    const RewardVideoCallback& pendingRewardCallback() const { return RewardSuccessEvent; }
    bool rewardPending() const { return rewardPending_; }

    // ---- rating and sharing ------------------------------------------------------------------
    bool CheckAndDisplayPopUp(int LvlNo);
    void ShowRatePopUp();
    void ShowSharePopUp();
    // True when the device reaches a network (the reachability of the downloads).
    bool isWifi_OR_Data_Availble() const;

    // ---- social and share ----------------------------------------------------------------------
    // Opens the maker's page and marks the network used; `rewardCoins` (> 0) are paid 2 s later,
    // once per network: the page opens every time, the reward only the first.
    void FBLike(int rewardCoins);
    void TwitterFollow(int rewardCoins);
    void YoutubeSubscribe(int rewardCoins);
    void InstagramFollow(int rewardCoins);
    // Offers ShareUrl on the share sheet. False when the share could not be started: then a toast
    // says so and nothing is paid. `rewardCoins` (> 0) are paid once, 2 s later.
    virtual bool FacebookShare(int rewardCoins);
    bool ShareIT();
    // Pays `coins` after `waitTime` game seconds (the reward payer shows the coins-added pop-up).
    void AddCoinsWithDelay(float waitTime, int coins, RewardDescType TypeofDesc);

    // ---- start sequence --------------------------------------------------------------------------
    // The welcome gift while it has not been claimed, else the menu (at once when the menu
    // advert picture is here, else after kMenuWait or as soon as it arrives).
    void LoadFirstScene();
    // Whether the welcome gift page is on screen.
    static bool welcomeGiftOnScreen();
    void OpenMenuScene(float waitTime, bool IsFromXml);
    void SetInitialAdIndex();
    void setNextInterstitialAdIndex();
    void setNextVideoAdIndex();

    // ---- game services and panels (presence-tested pass-throughs) --------------------------
    void SubmitScore(int score);
    void ShowLeaderBoards();
    void ShowAchievements();
    void UnlockAchievements(int LvlNo);
    void ShowSocialBtns();
    void HideSocialBtns();
    void ShowLCMoreGames();
    void HideLCMoreGames();
    void ShowToast(const std::string& msg);
    void ShowMoreGames() {}
    void GoToPush();

    // The interstitial network the current rotation slot names (0 when off or out of range).
    int currentInterstitialNetwork() const;
    int currentVideoNetwork() const;
    // Whether position `p` (0..5) of AdInPages is switched on.
    bool pageOn(int p) const;
    // True once an interstitial was attempted in this run (a later document keeps the interval).
    bool adAttempted() const { return adAttempted_; }

    static const char* pageTypeName(PageType p);
    // The category document's file name ("Action.xml"); empty for a value outside the table.
    static std::string menuAdDocument(GameCategory category);

    // Whether the level the LC page hook is called for was completed (the complete page is up).
    // Leaving by the pause page's home button also calls LC: then only the interstitial runs.
    // Tests replace it.
    std::function<bool()> levelCompleted;

  protected:
    void onCreated() override;
    void onStarted() override;

    RewardVideoCallback RewardSuccessEvent;

  private:
    void OnSceneLoaded(const std::string& scene, int buildIndex);
    void follow(const char* usedKey, const char* linkSetting, int rewardCoins);
    void RequestAdWithDelay();
    void showVideo();

    bool rewardPending_ = false;  // VideoRewardCoins / VideoRewardType wait for their video
    bool adAttempted_ = false;
};
