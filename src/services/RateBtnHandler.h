#pragma once
// On a rate button (the title page's): opens the rating pop-up through the orchestrator, and is
// interactable only while the player has not rated ("IsRated" is not "true").
#include "platform/core/Behaviour.h"

class RateBtnHandler : public engine::Cloneable<RateBtnHandler, engine::Behaviour> {
  public:
    ~RateBtnHandler() override;
    void RateClicked();
    void SuccessCallBack();
    void FailCallBack();

  protected:
    void onCreated() override;
    void onEnabled() override;
    void onDisabled() override;
};
