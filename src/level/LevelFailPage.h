#pragma once
// The level-fail page, shown when the player gives up on the time-up pop-up. It pays nothing and
// changes no progress. Both "Retrylevel" and "Home" go back to the menu's dinosaur page; a
// rewarded video pays 500 coins; more games opens the store search.
#include "level/PageEntry.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

class LevelFailPage : public engine::Cloneable<LevelFailPage, engine::Behaviour> {
  public:
    float val = 500.0f;
    PageElements movefrom_obj, scalefrom_obj, fromLeft_obj, fromDown_obj, fromRight_obj;

    void ButtonClicks(engine::GameObject* button);
    void WatchVideo();
    void moregames();

  protected:
    void onEnabled() override;
    void onStarted() override;
};
