#pragma once
// The help overlay of the play scene: the first time level 1 is played in a run of the game it is
// shown in place of the mission briefing (its "HelpcloseBtn" brings the briefing back, see
// GamePlayScript). Any later start, a retry of level 1 included, shows the briefing at once.
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class HelpPopUp : public engine::Cloneable<HelpPopUp, engine::Behaviour> {
  public:
    static bool _popUpshown;       // the help was shown in this run
    static bool _helpIsDisplayed;  // the help is on screen (cleared by the next pointer press)

    float prevTimeScale = 1.0f;
    engine::Ref<engine::GameObject> MyHelpUi;   // the help overlay
    engine::Ref<engine::GameObject> MissionUi;  // the mission briefing it replaces

    void After();

  protected:
    void onStarted() override;
    void onUpdate() override;
};
