#pragma once
// The game-services client: sign-in, achievements of completed levels, the leaderboard and its
// screens. Lives with the start scene's services and publishes itself in `instance` when created
// (cleared again if its object dies); reached through the advertisement orchestrator, always
// behind a presence test.
//
// The interface only, for now: the services behind it arrive with the game-services work. Until
// then nobody is ever signed in, so achievements and scores are skipped and the screen requests
// only log.
#include "platform/core/Behaviour.h"

class PlayServicesController : public engine::Cloneable<PlayServicesController, engine::Behaviour> {
  public:
    static PlayServicesController* instance;

    PlayServicesController() = default;
    ~PlayServicesController() override;

    // Once per run: interactive or silent sign-in.
    virtual void CheckAutoSignIn();
    virtual void SignIn();
    virtual void SignInCallback(bool success);
    virtual void ShowLeaderBoards();
    virtual void ShowAchievements();
    // Unlocks the achievement of a completed level, when that level has one.
    virtual void Check_UnlockAchievement(int LvlNo);
    virtual void SubmitScoreToLB(int score);

    bool IsCheckedSignIn = false;

  protected:
    void onCreated() override;
};
