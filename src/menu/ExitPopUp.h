#pragma once
// The exit question ("ExitInNoNet"): yes leaves the game, no closes the question. It starts
// hidden; the title page's "Exit_Btn" and the back key on the title page open it.
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class ExitPopUp : public engine::Cloneable<ExitPopUp, engine::Behaviour> {
  public:
    static ExitPopUp* instance;
    ~ExitPopUp() override;

    engine::Ref<engine::GameObject> ExitInNoNet;
    engine::Ref<engine::GameObject> PopUp, YesBtn, NoBtn;
    bool isNativeExtiOpened = false;

    void YesClick();
    void NoClick();

  protected:
    void onCreated() override;
};
