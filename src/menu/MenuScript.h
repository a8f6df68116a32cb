#pragma once
// The main menu controller. It fills in the first-run keys of the preference store, shows the
// menu's pages one at a time behind a full-screen wipe, keeps a back-stack of the pages the
// player left, routes every menu button through BUttonClick (by the button's object name), fills
// the chosen level's briefing lines and starts the level through the loading scene.
//
// The player's path: title page "Menu_Ui" → dinosaur page "Upgrade_Ui" → mode page "Mode_Ui" →
// environment page "Environment_Ui" → level selection "LevelSelection_Ui" → play. Coming back
// from a level (ComingForLevels) the menu opens on the dinosaur page.
//
// Button table of BUttonClick (a press is ignored for 0.7 s after an accepted one):
//   "MenuPlay", "charaselect"   leave the page, push it, loading cover 1.6 s, then the dinosaur page
//   "set_btn"                   the settings page (page pushed)
//   "Exit_Btn"                  the exit question; "ExitYes_Btn" quits, "ExitNo_Btn" closes it
//   "DinoPlay", "ls_selection"  choose the dinosaur shown, leave the page, push it, the mode page
//   "DinoBuy"                   buy the dinosaur shown; "PrevDino", "NextDino" browse
//   "Evironment_Btn"            mode page → environment page; "Mode_Btn" back to the mode page
//   "SelectLevel_Btn"           environment page → level selection (page pushed)
//   "prevLevel", "NextLevel"    browse levels; "LevelPlay" starts the level the page shows
//   "Back_btn"                  pops the back-stack and reopens that page (the title page when
//                               the stack is empty), so the screen is never left covered
//   "CloseOBj"                  hides the pressed button's page (a pop-up over a page)
//   "Lock"                      only the click sound
//
// Every level start is kept within 1 to 20 and never above the highest open level.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiTypes.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class MenuScript : public engine::Cloneable<MenuScript, engine::Behaviour> {
  public:
    // The live menu controller; set when its object is created, cleared if that object dies.
    static MenuScript* myScript;

    // Yes: the next menu start skips the title page and opens the dinosaur page (then clears it).
    static bool ComingForLevels;
    // Name of the play scene.
    inline static const std::string MainGameScene = "GamePlay";
    // The mission lines of the chosen level, line i for HUD / briefing slot i. An entry that was
    // never filled is absent (nullopt), which is not the same as the empty text: an empty text
    // marks a slot without a mission, an absent entry counts as a used slot with no line.
    static std::array<std::optional<std::string>, 4> TaskTextt;

    // Wipe timing (seconds) and the click lock.
    static constexpr float kWipeSeconds = 0.5f;
    static constexpr float kUncoverDelay = 0.7f;
    static constexpr float kClickLock = 0.7f;
    static constexpr float kLoadingCover = 1.6f;

    MenuScript();
    ~MenuScript() override;

    // ---- scene wiring ---------------------------------------------------------------------------
    engine::Ref<engine::GameObject> Menu_Ui, Upgrade_Ui, Mode_Ui, Environment_Ui, LevelSelection_Ui,
        Settings_Ui, exitPanel, loadingPanel;
    std::vector<engine::Ref<engine::GameObject>> lastPage_opened;  // the back-stack, most recent last
    engine::Ref<engine::Image> Shuuter;                            // the wipe: fill 1 covers the screen
    bool ClickWork = true;
    engine::Ref<engine::GameObject> MbtnSound;  // carries the click's AudioSource
    int DinoCount = 0;
    std::vector<engine::Ref<engine::GameObject>> Dinosaurs;  // the 16 display models
    std::array<engine::Ref<engine::Text>, 4> Missions_level;
    engine::Ref<engine::Text> Levelreward_txt;
    engine::Ref<engine::Image> Level_imge;
    // The preview picture of a level (1 to 20); an empty sprite when there is none yet. Set by
    // the scene (the pictures are rendered from the city and cached).
    std::function<engine::Sprite(int level)> levelPreview;
    // Pop-ups over a page (the daily reward, the help...) that "CloseOBj" may close.
    std::vector<engine::Ref<engine::GameObject>> popUps;

    // ---- page openers (each starts the uncover wipe) ------------------------------------------
    void MenuIn();
    void DinoSelIn();
    void SelectLevelCIn();
    void OpenDino();
    // Despite its name it opens the dinosaur page (the way back from a level).
    void OpenLevelSelection();
    void closeLoading();
    void MakeButtonsWork();

    // Shows display model `countt` (0 to 15) alone.
    void DinoSelection(int countt);
    // Level selection starts on the highest open level (kept within 1 to 20).
    void LevelCheck();
    // Briefing lines and reward line of level `ccl`; fills TaskTextt.
    void TasksinLevel(int ccl);
    // Starts a level (never a locked one, never outside 1 to 20).
    void levelPlay(int LevelNum);
    void CheckTheme();

    // Bound directly to buttons.
    void WatchVideo();  // rewarded video: +500 coins when watched to the end
    void moregames();
    void ButtonSound();

    // The handler of all menu buttons.
    void BUttonClick(engine::GameObject* _Obj);

    // The level strip's drag scrollers.
    void ActiveScroll();
    void DeActiveScroll();
    void DeActiveScroll2();

    // Sets the wipe's fill (the tween's update callback).
    void tweenOnUpdateCallBack(float newValue);

    // Every active text object named "coinns" shows the stored balance.
    static void refreshCoinLabels();

    // The page the player sees now (the last one opened that is active); null while between pages.
    engine::GameObject* currentPage() const;
    // The wipe is fully open and no loading cover is up: the page can be used.
    bool screenOpen() const;

  protected:
    void onCreated() override;
    void onStarted() override;
    // Escape is a phone's back button: it closes the exit question or a pop-up, presses the shown
    // page's "Back_btn", and on the title page opens the exit question.
    void onUpdate() override;

  private:
    void coverWipe();
    void uncoverWipe();
    void leavePage(engine::GameObject* page);
    void push(engine::GameObject* page);
    void showLoadingFor(float seconds);
    void loadingThenDino();
    void reopen(engine::GameObject* page);
    // Activates `page` and starts the uncover wipe / activates it without a wipe.
    void openPage(const engine::Ref<engine::GameObject>& page);
    void openPageNow(const engine::Ref<engine::GameObject>& page);
    engine::GameObject* pageOf(engine::GameObject* button) const;
    engine::TweenHandle coverTween_, uncoverTween_;
    engine::Ref<engine::GameObject> shownPage_;  // the page opened last (inactive while covered)
};
