#pragma once
// The welcome gift: a pop-up of the start scene that greets a new player before the menu opens.
// Claiming it stores "IsGotWelcomeGift" = "true", pays kGiftCoins through the reward payer and
// closes; closing hands control back to the start scene's hand-over (`LoadFirstScene`), which
// opens the page again while the gift is unclaimed and the menu once it is claimed.
#include <functional>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace engine {
class Text;
}

class WelcomeGiftPage : public engine::Cloneable<WelcomeGiftPage, engine::Behaviour> {
  public:
    // The page; published when its object is created, cleared if it dies.
    static WelcomeGiftPage* instance;
    static constexpr int kGiftCoins = 500;

    ~WelcomeGiftPage() override;

    engine::Ref<engine::GameObject> PopUp;     // the panel that slides in
    engine::Ref<engine::GameObject> ClaimBtn;  // "ClaimBtn"
    engine::Ref<engine::Text> Desc;
    // The start scene's hand-over, run by Close(): the welcome gift again while it is unclaimed,
    // the menu otherwise (the orchestrator's LoadFirstScene).
    std::function<void()> LoadFirstScene;

    void Open();
    void claimBtnClick();
    void Close();
    // Opens the privacy policy (setting "app.privacy_url") in the system browser.
    void Prviacy();

    static bool claimed();

  protected:
    void onCreated() override;
};
