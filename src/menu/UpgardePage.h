#pragma once
// The dinosaur page: browse the sixteen dinosaurs one at a time (the chosen one stands on the
// menu's turntable), see each one's name and price, buy a locked one with coins (dinosaur 1 is
// unlocked by sharing the game instead) and choose the one the next level is played with
// ("SelectedDinoG").
//
// Lock rule: dinosaur n is locked exactly when the preference "dino" + n holds the text "false";
// any other text, or no entry, means open (so dinosaur 0 is always open).
#include <array>
#include <string>
#include <vector>

#include "level/PageEntry.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace engine {
class Text;
}

class UpgardePage : public engine::Cloneable<UpgardePage, engine::Behaviour> {
  public:
    // The live page; published each time it becomes active, cleared if it dies.
    static UpgardePage* mee;

    UpgardePage();
    ~UpgardePage() override;

    float val = 500.0f;
    PageElements movefrom_obj, fromLeft_obj, scalefrom_obj, fromRight_obj, fromDown_obj;
    engine::Ref<engine::Text> DinoPrice_txt;
    engine::Ref<engine::Text> DinoName_txt;
    // Per dinosaur number (16 entries; shorter lists read as price 0 / no name).
    std::vector<int> Dino_prices;
    std::vector<std::string> DinoNames;
    engine::Ref<engine::Text> CoinsTxt;
    int DinoCount = 0;  // the dinosaur shown; kept while the page is hidden
    // [0] previous, [1] next, [2] buy, [3] select, [4] price tag (holds DinoPrice_txt).
    std::array<engine::Ref<engine::GameObject>, 5> ClickButtons;
    engine::Ref<engine::GameObject> shareBtn;  // the share badge, for dinosaur 1

    void CheckDinoStart();
    void NextDino();
    void PrevDino();
    // Buys (or, for dinosaur 1, shares to unlock) the dinosaur shown.
    void checkBuy();
    void unlockDelay();
    // Stores the dinosaur shown as the chosen one.
    void charSelect();

    static bool isLocked(int dino);
    static constexpr int kShareDino = 1;
    static constexpr float kShareUnlockDelay = 1.5f;

  protected:
    void onEnabled() override;

  private:
    void showOpen();
    int price(int dino) const;
};
