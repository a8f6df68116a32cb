#pragma once
// The level countdown, and the place where a level ends: every frame it lowers the remaining
// time while the game runs, shows it on the HUD ("MM : SS", red in the last five seconds) and
// hands the end of the level to the level controller once — completion when the completion flag
// is up, otherwise the fail (or, in arcade mode, the time's-up) flow when the time runs out.
//
// States: waiting (game not started) → running → frozen (done count reached the total while the
// level is not complete) / completed / failed; a continue after a fail runs again with 60 s.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace engine {
class Text;
}

class GameTimerHandler : public engine::Cloneable<GameTimerHandler, engine::Behaviour> {
  public:
    static GameTimerHandler* myScript;

    GameTimerHandler() = default;
    ~GameTimerHandler() override;

    // Remaining time in seconds; the mission controller sets the level time, the HUD 600 s in
    // arcade mode, a continue 60 s.
    float mf_LevelCompleteTimer = 180.0f;
    int min = 0, sec = 0;                 // displayed minutes and seconds
    engine::Ref<engine::GameObject> Obj;  // carries the PlayArea
    bool Is_LevelFail = false;            // failed (or given up); stops the dinosaur's controls
    bool Is_Temp1 = false;                // the end of the level was handed over
    bool tempLevelComplete = false;       // the countdown is frozen
    float gameMode = 0.0f;                // "GameModeA" at start; 1 = arcade
    engine::Ref<engine::Text> TimerTxt;

    // The rewarded continue: hides the time-up pop-up, 60 s more, outcome detection re-armed.
    void watchVideoContinue();

    // The display text for a remaining time: "MM : SS", wrapped in red markup when five seconds
    // or less remain (including zero and below).
    static std::string timerText(float remainingSeconds);

  protected:
    void onCreated() override;
    void onStarted() override;
    void onUpdate() override;

  private:
    void refreshDisplay();
};
