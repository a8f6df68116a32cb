/*
 * Counts the level time down and hands the level's end to PlayArea once. Each update lowers the
 * clock, picks one outcome from the static completion flag, the time left and the fail flag, then
 * redraws the display. Is_Temp1 marks the end as handed over, and watchVideoContinue clears it so
 * that a second end can be detected.
 */
#include "missions/GameTimerHandler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "level/PlayArea.h"
#include "missions/CityTaskScript.h"
#include "missions/DinoCollider.h"
#include "missions/MissionText.h"
#include "platform/core/Engine.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/Text.h"
#include "state/MyGameprefs.h"

GameTimerHandler* GameTimerHandler::myScript = nullptr;

namespace {
void addLevelScoreToTotal() {
    // Summed in 64 bits and capped, because two large ints could overflow: 2147483000 + 1000 is
    // stored as 2147483647.
    const long long total = static_cast<long long>(engine::Prefs::getInt(MyGameprefs::TotalScore)) +
                            engine::Prefs::getInt(MyGameprefs::LevelScore);
    engine::Prefs::setInt(MyGameprefs::TotalScore, static_cast<int>(std::min<long long>(total, INT32_MAX)));
}
}  // namespace

GameTimerHandler::~GameTimerHandler() {
    if (myScript == this) myScript = nullptr;
}

void GameTimerHandler::onCreated() {
    myScript = this;
}

void GameTimerHandler::onStarted() {
    if (auto* label = TimerTxt.get()) label->text = twoDigits(min) + " : " + twoDigits(sec);
    gameMode = static_cast<float>(engine::Prefs::getInt(MyGameprefs::GameMode));
}

std::string GameTimerHandler::timerText(float remainingSeconds) {
    // Rounding up keeps a started second on display: 59.2 shows "01 : 00", and 5.1 counts as 6 and
    // stays plain while 5.0 turns red. At 65 seconds s is 5 too, but m > 0 keeps it plain.
    const int whole = static_cast<int>(std::ceil(remainingSeconds));
    const int m = whole / 60, s = whole % 60;
    const std::string clock = twoDigits(m) + " : " + twoDigits(s);
    if (s > 5 || m > 0) return clock;
    return "<color=#FF0000FF>" + clock + "</color>";
}

void GameTimerHandler::onUpdate() {
    PlayArea* area = PlayArea::mYScript;
    const bool started = area && area->Is_GameStarted;

    if (mf_LevelCompleteTimer > 0.0f && started && !tempLevelComplete)
        mf_LevelCompleteTimer -= engine::Time::deltaTime();

    if (started) {
        PlayArea* target = Obj ? Obj->getComponent<PlayArea>() : area;
        const bool complete = DinoCollider::Is_LeveComplete;
        // Is_LevelFail is tested here so that a completion flag raised after a fail cannot start
        // the complete flow.
        if ((!complete && mf_LevelCompleteTimer > 0.0f) || Is_LevelFail) {
            // Running, or already failed: the only thing that can happen is the freeze.
            const CityTaskScript* tasks = CityTaskScript::myScript;
            if (tasks && tasks->TargetCountDone == tasks->TargetCount && !Is_LevelFail && gameMode != 1.0f)
                tempLevelComplete = true;
        } else if (complete && !Is_Temp1) {
            tempLevelComplete = true;  // the clock stops for good, also behind the complete page
            if (target) target->LevelCompleteIn();
            addLevelScoreToTotal();
            // Without this mark the score would be added to the total again on every following
            // frame.
            Is_Temp1 = true;
        } else if (!complete && !Is_Temp1) {
            // Running out of time banks the score only in mode 1; a failed mission adds nothing to
            // the total.
            if (engine::Prefs::getInt(MyGameprefs::GameMode) == 1) {
                addLevelScoreToTotal();
                if (target) target->TimesUpIn();
            } else if (target) {
                target->LevelFailIn();
            }
            Is_LevelFail = true;
            Is_Temp1 = true;
        }
    }
    // Runs before the game starts as well, so a level time set from outside shows at once.
    refreshDisplay();
}

void GameTimerHandler::refreshDisplay() {
    const int whole = static_cast<int>(std::ceil(mf_LevelCompleteTimer));
    min = whole / 60;
    sec = whole % 60;
    if (auto* label = TimerTxt.get()) label->text = timerText(mf_LevelCompleteTimer);
}

void GameTimerHandler::watchVideoContinue() {
    if (PlayArea* area = PlayArea::mYScript) {
        if (engine::GameObject* element = area->PopUpLevelFail.get()) {
            if (engine::Transform* parent = element->transform().parent())
                parent->gameObject()->setActive(false);
        }
    }
    mf_LevelCompleteTimer = 60.0f;
    Is_LevelFail = false;
    // With time above zero and both flags down, the next update takes the running branch again.
    Is_Temp1 = false;
}
