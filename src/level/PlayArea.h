#pragma once
// The controller of the level being played. It starts the level (banner, advert hook, analytics
// level-start), owns the game-started flag that lets the countdown run, and turns the outcomes
// the countdown detects into screens: the complete sequence (sound, dinosaur idle, 2 s later the
// complete page, then the next level unlocked) and the fail sequence (sound, idle, the time-up
// pop-up with its continue-by-video offer, the fail page). It also serves the pause page.
//
// Service objects (orchestrator, banner, analytics) are called only when they exist.
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace engine {
class Text;
}

class PlayArea : public engine::Cloneable<PlayArea, engine::Behaviour> {
  public:
    static PlayArea* mYScript;

    PlayArea();
    ~PlayArea() override;

    bool Is_GameStarted = false;  // the player has left the briefing; the countdown runs only then
    float gameMode = 0.0f;        // "GameModeA" at start (0 mission, 1 arcade)
    engine::Ref<engine::Text> Text_TargetCount;      // "Target   done / total"
    engine::Ref<engine::Text> Text_TargetDone;       // cleared in arcade mode
    engine::Ref<engine::GameObject> MissionsTask;    // carries the CityTaskScript
    engine::Ref<engine::GameObject> PopUpLevelFail;  // an element of the time-up pop-up (its parent)
    engine::Ref<engine::GameObject> LevelCompletePage;
    engine::Ref<engine::GameObject> LevelFailPage;
    engine::Ref<engine::GameObject> PausePage;
    // Objects each carrying one AudioSource.
    engine::Ref<engine::GameObject> Sound_LevelComp, Sound_LevelComp2, Sound_LevelFail, Sound_LevelFail2,
        Sound_TimeUp;

    // Briefing "MissionContinue": the game starts.
    void removeMissionOut();
    // Called once by the countdown when the level's targets are met.
    void LevelCompleteIn();
    // Called once by the countdown when time runs out in mission mode.
    void LevelFailIn();
    // Called by the countdown when time runs out in arcade mode.
    void TimesUpIn();
    // Gives up on the time-up pop-up: the fail page.
    void LevelFailPopUp();
    // Pause page: shown at once, the world freezes 1 s of game time later.
    void PauseClick();
    void PauseIn();
    void TimeOff();
    // Resume: unfreezes, closes the page and drops a freeze still pending from PauseClick.
    void PauseOut();
    // Every button that leaves a page of the play scene calls this first: drops a freeze still
    // pending from PauseClick and sets the time scale back to 1, so the next screen never
    // starts frozen. Safe without a live controller.
    static void LeaveFrozenScreen();
    // Replays the level from its briefing (through "Loading").
    void RetryLevel();
    // Back to the menu's dinosaur page (through "Loading").
    void HomePage();
    void MoreGamesShow();
    // Time-up pop-up: continue by rewarded video (60 s more when watched to the end).
    void HealthWatchVideo();
    // Time-up pop-up: give up; the fail page follows after 1 s.
    void CloseTimePop();

    // Raises "UnLckLevels1E" to the next level when the completed level is the highest open one.
    void CheckUnLocks();

    // The time-up pop-up (the parent of PopUpLevelFail); null when not set up.
    engine::GameObject* timeUpPopUp() const;

  protected:
    void onCreated() override;
    void onStarted() override;

  private:
    void closePause();
    void LevelUpPopup();
    void showComplete();
    void levelFailAdd();
    static void play(const engine::Ref<engine::GameObject>& holder);
};
