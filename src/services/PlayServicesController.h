#pragma once
// The game-services controller: signs the player in, unlocks the achievement of a completed
// level, submits leaderboard scores and opens the achievements and leaderboard screens, all
// through the game-services client (engine::services::GameServicesClient). Lives with the start
// scene's services and publishes itself in `instance` when created (cleared again if its object
// dies); reached through the advertisement orchestrator, always behind a presence test.
//
// Whether the player ever signed in is remembered in "IsGoogleAuthenticate" ("true"), so later
// runs sign in silently. Achievements: entry i of `UnlockAchievementsInLvls` (setting
// "gs.unlock_levels") unlocks the achievement in slot i of `AchievementIds`; there are ten slots,
// and an entry past the tenth unlocks nothing.
#include <array>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"

class PlayServicesController : public engine::Cloneable<PlayServicesController, engine::Behaviour> {
  public:
    static PlayServicesController* instance;
    static constexpr int kAchievementSlots = 10;

    PlayServicesController() = default;
    ~PlayServicesController() override;

    // Once per run: interactive sign-in the first time, silent once the player has signed in.
    virtual void CheckAutoSignIn();
    // Interactive sign-in unless already signed in.
    virtual void SignIn();
    virtual void SignInCallback(bool success);
    // Open their screen when signed in; otherwise start a sign-in (the player taps again after).
    virtual void ShowLeaderBoards();
    virtual void ShowAchievements();
    // Unlocks the achievement of a completed level, when that level has one.
    virtual void Check_UnlockAchievement(int LvlNo);
    virtual void SubmitScoreToLB(int score);

    bool isSignedIn() const;
    // Slot of the first occurrence of `LvlNo` in UnlockAchievementsInLvls, -1 when absent.
    int achievementIndexOf(int LvlNo) const;

    // Filled from the settings when the controller is created; a scene or a test may change it.
    std::vector<int> UnlockAchievementsInLvls;
    // Filled on the first frame in the slot pattern A1 A2 A3 A4 A5 A1 A1 A2 A1 A1.
    std::array<std::string, kAchievementSlots> AchievementIds;
    std::string LeaderboardId;
    bool IsCheckedSignIn = false;

    // The level list of a setting text such as "1,3,4,10,20" (bad entries are logged and skipped).
    static std::vector<int> parseLevelList(const std::string& text);

  protected:
    void onCreated() override;
    void onStarted() override;
};
