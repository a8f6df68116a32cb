#pragma once
// The coins-added pop-up: tells the player how many coins a reward paid and offers another
// rewarded video for AdManager::RewardToWatchAnotherVideo more. Lives with the start scene's
// services (its panel on the overlay's pop-up layer), publishes itself in `instance` when
// created and starts hidden.
//
// Its close button grows in only after about 3 s (real time: the pop-up also opens over a
// paused game).
#include "ads/AdManager.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace engine {
class Text;
}

class CoinsAddedPopUp : public engine::Cloneable<CoinsAddedPopUp, engine::Behaviour> {
  public:
    static CoinsAddedPopUp* instance;

    ~CoinsAddedPopUp() override;

    engine::Ref<engine::GameObject> Page;      // the whole pop-up with its backdrop
    engine::Ref<engine::GameObject> PopUp;     // the panel that slides in
    engine::Ref<engine::GameObject> CloseBtn;  // "CoinsCloseBtn"
    engine::Ref<engine::Text> Desc;            // thank-you line
    engine::Ref<engine::Text> RewardDesc;      // amount line

    void Open(int Coins, AdManager::RewardDescType rewardType);
    void Close();
    void WatchVideoClick();
    bool isOpen() const;

    // The thank-you line of a description type; null when the line stays as it was.
    static const char* thankYouText(AdManager::RewardDescType type);

  protected:
    void onCreated() override;
};
