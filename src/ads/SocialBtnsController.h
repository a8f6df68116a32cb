#pragma once
// The follow panel: offers one social "follow" button at a time, for a network the player has
// not followed yet, in the order Facebook, YouTube, Twitter, Instagram, advancing each time it
// opens ("ScocialBtnType" is stored, so the order goes on across runs). A follow opens the
// maker's page and pays its coins once (AdManager::FBLike and its siblings). Lives with the start
// scene's services (its panel on the overlay), publishes itself in `instance` when created.
#include <array>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace engine {
class Text;
}

class SocialBtnsController : public engine::Cloneable<SocialBtnsController, engine::Behaviour> {
  public:
    static SocialBtnsController* instance;

    ~SocialBtnsController() override;

    engine::Ref<engine::GameObject> Panel;
    engine::Ref<engine::GameObject> FacebookBtn, YoutubeBtn, TwitterBtn, InstagramBtn;
    engine::Ref<engine::Text> FBCoinsTxt, YoutubeCoinsTxt, TwitterCoinsTxt, InstagramCoinsTxt;
    int FBRewardCoins = 0, YoutubeRewardCoins = 0, TwitterRewardCoins = 0, InstagramRewardCoins = 0;
    int BtnType = 0;
    bool IsFoundPossibility = false;

    void Open();
    void Close();
    void FacebookBtnClick();
    void YoutubeBtnClick();
    void TwitterBtnClick();
    void InstagramBtnClick();
    bool isOpen() const;
    // The button on offer: 0..3 (Facebook, YouTube, Twitter, Instagram), -1 when none.
    int shownButton() const;

  protected:
    void onCreated() override;

  private:
    void chooseButton();
    std::array<engine::GameObject*, 4> buttons() const;
};
