#pragma once
// The menu's level selection page: one level at a time ("Mission " and its number, the preview
// picture, the mission lines, the reward line, the lock state), with previous / next buttons and
// the play button. The level shown is the class-wide CurrentLevel, always kept within 1 to 20
// (after the last level the unlock value is 21: the page then shows level 20).
#include <array>

#include "level/PageEntry.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace engine {
class Text;
}

class LevelSelectionPage : public engine::Cloneable<LevelSelectionPage, engine::Behaviour> {
  public:
    // The level shown, 1 to 20; set from "UnLckLevels1E" by the menu at every menu start.
    static int CurrentLevel;
    // The live page; set when it starts, cleared if it dies.
    static LevelSelectionPage* mee;

    LevelSelectionPage();
    ~LevelSelectionPage() override;

    float val = 500.0f;
    PageElements movefrom_obj, scalefrom_obj, fromLeft_obj, fromDown_obj, fromRight_obj;
    // [0] previous level, [1] next level, [2] lock marker, [3] play.
    std::array<engine::Ref<engine::GameObject>, 4> ClickButtons;
    engine::Ref<engine::Text> MissionNum_txt;  // "Mission " + the level number
    engine::Ref<engine::Text> CoinsTxt;
    // The strip of level buttons (children in level order); the level shown is marked and kept in
    // its window.
    engine::Ref<engine::GameObject> LevelStrip;

    // Shows CurrentLevel: number, buttons, lock, preview, mission and reward lines.
    void CheckLevelStart();
    void NextLevel();
    void PrevLevel();
    // Shows `level` (kept within 1 to 20); the level strip's buttons call it.
    void ShowLevel(int level);

    // CurrentLevel within 1 to 20.
    static int shownLevel();

  protected:
    void onStarted() override;
    void onEnabled() override;
    void onDisabled() override;

  private:
    void markInStrip(bool bringIntoView);
};
