#pragma once
// The level-complete page. As it becomes visible (once per completed level, 2 s after the
// targets were met) it pays the level's coins — 300 × level plus half the damage score, an
// exact half rounding to the even neighbour — shows the three reward lines and the new balance,
// reports the completion and shows the medium banner. Buttons: "Nextlevel" (back to the menu's
// dinosaur page; after the last level it replays it), "charaselect", and the video, share and
// more-games actions bound directly.
#include "level/PageEntry.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace engine {
class Text;
}

// The coins one completion pays.
struct LevelReward {
    int damageReward;  // D: half the damage score, rounded half to even
    int levelReward;   // R: 300 × level
    int total;         // R + D
};
LevelReward computeLevelReward(int level, int damageScore);

class Levelcompletepage : public engine::Cloneable<Levelcompletepage, engine::Behaviour> {
  public:
    // Set each time the page becomes visible; cleared if the page dies.
    static Levelcompletepage* mee;

    Levelcompletepage() = default;
    ~Levelcompletepage() override;

    float val = 500.0f;
    PageElements movefrom_obj, scalefrom_obj, fromLeft_obj, fromDown_obj, fromRight_obj;

    engine::Ref<engine::Text> LevelScore;   // "Damage Reward   D"
    engine::Ref<engine::Text> RewardCoins;  // "Level Reward    R"
    engine::Ref<engine::Text> Coinsearned;  // "Coins Earned    R + D"
    engine::Ref<engine::Text> CoinsTxt;     // the balance
    int TotalEarned = 0;

    void ButtonClicks(engine::GameObject* button);
    // Rewarded video: 500 coins when watched to the end (the balance label is not refreshed).
    void WatchVideo();
    // Re-reads the balance into CoinsTxt and clears DamageScore.
    void updateRewardTxt();
    void Share();
    void moregames();

  protected:
    void onEnabled() override;

  private:
    void payReward();
};
