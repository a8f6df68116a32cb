/*
 * Sets up the missions of a city level from its catalogue row. TaskIn runs AssignTask, which reads
 * the current level and spreads the row over this object's targets and time, the countdown, the
 * briefing page, the HUD slots and the radar markers. The other objects are reached through their
 * static pointers, and each is skipped when absent. The briefing is told to show the level last,
 * once its pictures and time text are in place.
 */
#include "missions/CityTaskScript.h"

#include <cmath>

#include "level/GamePlayScript.h"
#include "level/LevelMissionpage.h"
#include "level/PlayArea.h"
#include "missions/GameTimerHandler.h"
#include "missions/MissionText.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/Text.h"
#include "state/MyGameprefs.h"

CityTaskScript* CityTaskScript::myScript = nullptr;

namespace {

void activateAll(std::vector<engine::Ref<engine::GameObject>>& group) {
    for (auto& marker : group)
        if (marker) marker->setActive(true);
}

}  // namespace

const MissionLevel* CityTaskScript::missionsFor(int level) {
    return levelWithMissions(level);
}

std::string CityTaskScript::briefingTimeText(int levelTimeSeconds) {
    // 125 seconds split into 125 / 60 = 2 minutes and 125 % 60 = 5 seconds, shown as 02 : 05.
    const int whole = static_cast<int>(std::ceil(static_cast<double>(levelTimeSeconds)));
    return "Complete the Targets with in  <color=#FF0000FF> " + twoDigits(whole / 60) + " : " +
           twoDigits(whole % 60) + "</color> minutes";
}

CityTaskScript::~CityTaskScript() {
    if (myScript == this) myScript = nullptr;
}

void CityTaskScript::onCreated() {
    myScript = this;
}

void CityTaskScript::onStarted() {
    CurrentLevel = engine::Prefs::getInt(MyGameprefs::Current1Level);
}

void CityTaskScript::TaskIn() {
    AssignTask();
}

void CityTaskScript::TaskOut() {}

void CityTaskScript::enableRadars(RadarGroup group) {
    activateAll(radars(group));
}

void CityTaskScript::AssignTask() {
    // Unlinks the HUD slots first, so a kind that is no target of this level keeps no slot.
    for (auto& slot : ticks_) slot.reset();

    LevelMissionpage* briefing = LevelMissionpage::mee;
    // The pictures are appended below, so without this a repeated call would list them twice.
    if (briefing) briefing->MyLevelMissionSprite.clear();

    // Read again here, so the assignment does not depend on onStarted having run.
    CurrentLevel = engine::Prefs::getInt(MyGameprefs::Current1Level);

    if (const MissionLevel* row = missionsFor(CurrentLevel)) {
        LevelTime = row->time;
        if (GameTimerHandler::myScript)
            GameTimerHandler::myScript->mf_LevelCompleteTimer = static_cast<float>(LevelTime);
        for (const MissionTarget& t : row->targets) target(t.kind) = t.count;
        TargetCount = row->targetCount;

        const int whole = static_cast<int>(std::ceil(static_cast<double>(LevelTime)));
        min = static_cast<float>(whole / 60);
        sec = static_cast<float>(whole % 60);
        if (briefing) {
            if (auto* label = briefing->MissionTime_txt.get()) label->text = briefingTimeText(LevelTime);
            for (const MissionTarget& t : row->targets)
                briefing->MyLevelMissionSprite.push_back(briefing->pictureFor(t.kind));
        }

        GamePlayScript* hud = GamePlayScript::mee;
        for (size_t slot = 0; slot < row->targets.size(); ++slot) {
            // The row's order decides the slot: its first target gets HUD slot 0, the second slot
            // 1. Targets beyond the HUD's slots keep an empty link but still have their count.
            if (hud && slot < hud->MissionsObj_ui.size())
                tick(row->targets[slot].kind) = hud->MissionsObj_ui[slot];
        }
        for (RadarGroup group : row->radars) enableRadars(group);
    } else {
        engine::logWarning(
            engine::strCat("CityTaskScript: level ", CurrentLevel, " has no missions; every target stays 0"));
    }

    // Runs for a level without a row too, so the label then shows the total as it stands.
    if (PlayArea* area = PlayArea::mYScript) {
        if (auto* label = area->Text_TargetCount.get())
            label->text = engine::strCat("Target   ", TargetCountDone, " / ", TargetCount);
    }
    if (briefing) briefing->TasksinLevel(CurrentLevel);
}
