#pragma once
// The advertisement orchestrator: the one place that decides when an interstitial, a rewarded
// video or a rating / sharing pop-up is shown. Lives on a start-scene object kept across scenes
// and publishes itself in `instance` when created (cleared again if that object dies).
//
// This is the interface the pages call; the decisions behind it (rotation, delays, pop-up
// schedule) arrive with the configuration work. Until then every call is accepted and nothing
// is shown, and a rewarded video never calls back. Scene code tests `AdManager::instance`
// before every call. Tests stand in for the orchestrator by deriving from it and overriding the
// virtual calls (see the operations below).
#include <functional>
#include <string>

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

    AdManager() = default;
    ~AdManager() override;

    // Page hook: a page calls it when it opens or on its main buttons. `LvlNo` is the current level
    // for LC and LF and 1 otherwise; `score` is 0 from every page.
    virtual void RunActions(PageType CurrentPage, int LvlNo, int score);
    // Shows a rewarded video; its outcome goes to `SuccessCallback` (replacing a pending one).
    virtual void ShowRewardVideoWithCallback(RewardVideoCallback SuccessCallback);
    // Shares the game's link; pays `rewardCoins` after 2 s when > 0.
    virtual void FacebookShare(int rewardCoins);

    // The callback waiting for the current video; empty when none.
    const RewardVideoCallback& pendingRewardCallback() const { return RewardSuccessEvent; }

    static const char* pageTypeName(PageType p);

  protected:
    void onCreated() override;

    RewardVideoCallback RewardSuccessEvent;
};
