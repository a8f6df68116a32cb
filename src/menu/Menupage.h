#pragma once
// The title page's own part: its entry animation, the coin label and the rate button (hidden
// once the player has rated the game). The game-services buttons "AchBtn" and "LBBtn" and the
// rate button "RateBtn" sit on this page.
#include "level/PageEntry.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace engine {
class Text;
}

class Menupage : public engine::Cloneable<Menupage, engine::Behaviour> {
  public:
    float val = 200.0f;
    PageElements movefrom_obj, fromLeft_obj, scalefrom_obj, fromDown_obj, fromRight_obj;
    engine::Ref<engine::Text> CoinsTxt;
    engine::Ref<engine::GameObject> rateBtn;

  protected:
    void onStarted() override;
    void onEnabled() override;

  private:
    glm::vec3 titleRest_{0.0f};
    bool titleRestKnown_ = false;
};
