#pragma once
// The ad kit's sample menu page: a row of buttons that exercise the kit's services (videos,
// interstitials, leaderboard, achievements, the social client) and a coin balance of its own
// ("MyCoins", default 100, unrelated to the game's coins). Lives with the start scene's services
// (its panel on the overlay's sheet layer, hidden); the setting "ads.sample_page" opens it over
// the menu on the first arrival. FacebookController is the sample's wrapper of the social client.
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace engine {
class Text;
}

class FacebookController {
  public:
    // Logs out when logged in, else logs in (asking for "public_profile" and "email").
    static void FBLogIn();
    // Shares the game's link through the social client.
    static void FBShare();
};

class MenuSample : public engine::Cloneable<MenuSample, engine::Behaviour> {
  public:
    static MenuSample* instance;

    ~MenuSample() override;

    engine::Ref<engine::GameObject> Page;
    engine::Ref<engine::Text> CoinsTxt;

    void Open();
    void Close();
    bool isOpen() const;

    void PlayClick();
    void WatchVideo();
    void LBClick();
    void ACHClick();
    void MoreGamesClick();
    void FBLoginClick();
    void FBShareClick();
    void SubmitScore();
    void ShowAd();
    void ShowRewardVideoAd();
    void Net1Load();
    void Net1Show();
    void Net1Video();
    void Net1Validate() {}

  protected:
    void onCreated() override;

  private:
    void refresh();
};
