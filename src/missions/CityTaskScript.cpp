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

using K = TargetKind;
using R = RadarGroup;

// The mission catalogue. Targets in HUD slot order; the total is the object targets plus one for
// a damage target. Level 19's street-light target is 20, which with its total of 46 keeps that
// rule (25 + 20 + 1).
const std::vector<MissionLevel>& catalogue() {
    static const std::vector<MissionLevel> table = {
        {1, 60, {{K::Boat, 2}}, 2, {}},
        {2, 120, {{K::Vehicles, 3}}, 3, {}},
        {3, 90, {{K::damage, 300}}, 1, {}},
        {4, 60, {{K::OilTankers, 5}, {K::damage, 200}}, 6, {}},
        {5, 180, {{K::Electricpole, 6}, {K::Vehicles, 5}}, 11, {}},
        {6, 120, {{K::Stag, 5}, {K::Zebra, 3}}, 8, {R::Zebra, R::Stag}},
        {7, 180, {{K::ElectrcBox, 3}, {K::People, 5}}, 8, {R::Genartor}},
        {8, 200, {{K::Dumpster, 3}, {K::damage, 500}}, 4, {R::Bunk}},
        {9, 420, {{K::OilTankers, 10}, {K::fan, 6}, {K::damage, 800}}, 17, {R::Fan}},
        {10, 240, {{K::Cow, 6}, {K::Zebra, 3}, {K::Bear, 3}}, 12, {R::Cow, R::Zebra, R::Bear}},
        {11, 400, {{K::Vehicles, 10}, {K::People, 5}, {K::ElectrcBox, 5}}, 20, {R::Genartor}},
        {12, 360, {{K::Busstation, 5}, {K::Vehicles, 15}, {K::damage, 600}}, 21, {}},
        {13, 280, {{K::OilTankers, 10}, {K::Vehicles, 10}, {K::fan, 10}, {K::damage, 800}}, 31, {R::Fan}},
        {14,
         300,
         {{K::Sheep, 6}, {K::Zebra, 5}, {K::Bear, 5}, {K::Prasaaurolophs, 5}},
         21,
         {R::Sheep, R::Zebra, R::Bear, R::Dino}},
        {15, 180, {{K::Vehicles, 10}, {K::Boat, 10}, {K::People, 10}}, 30, {}},
        {16, 240, {{K::schoolStuff, 10}, {K::People, 10}, {K::damage, 1500}}, 21, {}},
        {17, 240, {{K::OilTankers, 10}, {K::fan, 10}, {K::Vehicles, 10}}, 30, {R::Fan}},
        {18,
         300,
         {{K::Sheep, 10}, {K::Stag, 8}, {K::Cow, 5}, {K::Prasaaurolophs, 5}},
         28,
         {R::Sheep, R::Stag, R::Cow, R::Dino}},
        {19, 440, {{K::Busstation, 25}, {K::StreetLight, 20}, {K::damage, 3500}}, 46, {}},
        {20,
         450,
         {{K::Sheep, 10}, {K::Stag, 10}, {K::Zebra, 5}, {K::Prasaaurolophs, 7}},
         32,
         {R::Sheep, R::Stag, R::Zebra, R::Dino}},
    };
    return table;
}

void activateAll(std::vector<engine::Ref<engine::GameObject>>& group) {
    for (auto& marker : group)
        if (marker) marker->setActive(true);
}

}  // namespace

const MissionLevel* CityTaskScript::missionsFor(int level) {
    const auto& table = catalogue();
    if (level < 1 || level > static_cast<int>(table.size())) return nullptr;
    return &table[static_cast<size_t>(level - 1)];
}

std::string CityTaskScript::briefingTimeText(int levelTimeSeconds) {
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

int& CityTaskScript::target(TargetKind kind) {
    switch (kind) {
        case K::Hydrant:
            return Count_Hydrant;
        case K::ElectrcBox:
            return Count_ElectrcBox;
        case K::Tree:
            return Count_Tree;
        case K::Boat:
            return Count_Boats;
        case K::HouseTrailer:
            return Count_HouseTrailer;
        case K::Vehicles:
            return Count_Vehicles;
        case K::StreetLight:
            return Count_StreetLight;
        case K::People:
            return Count_People;
        case K::Dumpster:
            return Count_Dumpster;
        case K::Electricpole:
            return Count_Electricpole;
        case K::Busstation:
            return Count_Busstation;
        case K::schoolStuff:
            return Count_schoolStuff;
        case K::fan:
            return Count_fan;
        case K::OilTankers:
            return Count_OilTankers;
        case K::damage:
            return Count_damage;
        case K::Stag:
            return Count_Stag;
        case K::Zebra:
            return Count_Zebra;
        case K::Sheep:
            return Count_Sheep;
        case K::Prasaaurolophs:
            return Count_Prasaaurolophs;
        case K::Apatosaurus:
            return Count_Apatosaurus;
        case K::Bear:
            return Count_Bear;
        case K::Cow:
            return Count_Cow;
    }
    return Count_Hydrant;
}

engine::Ref<engine::GameObject>& CityTaskScript::tick(TargetKind kind) {
    switch (kind) {
        case K::Hydrant:
            return TickObj_Hydrant;
        case K::ElectrcBox:
            return TickObj_ElectrcBox;
        case K::Tree:
            return TickObj_Tree;
        case K::Boat:
            return TickObj_Boat;
        case K::HouseTrailer:
            return TickObj_HouseTrailer;
        case K::Vehicles:
            return TickObj_Vehicles;
        case K::StreetLight:
            return TickObj_StreetLight;
        case K::People:
            return TickObj_People;
        case K::Dumpster:
            return TickObj_Dumpster;
        case K::Electricpole:
            return TickObj_Electricpole;
        case K::Busstation:
            return TickObj_Busstation;
        case K::schoolStuff:
            return TickObj_schoolStuff;
        case K::fan:
            return TickObj_fan;
        case K::OilTankers:
            return TickObj_OilTankers;
        case K::damage:
            return TickObj_damage;
        case K::Stag:
            return TickObj_Stag;
        case K::Zebra:
            return TickObj_Zebra;
        case K::Sheep:
            return TickObj_Sheep;
        case K::Prasaaurolophs:
            return TickObj_Prasaaurolophs;
        case K::Apatosaurus:
            return TickObj_Apatosaurus;
        case K::Bear:
            return TickObj_Bear;
        case K::Cow:
            return TickObj_Cow;
    }
    return TickObj_Hydrant;
}

std::vector<engine::Ref<engine::GameObject>>& CityTaskScript::radars(RadarGroup group) {
    switch (group) {
        case R::Genartor:
            return GenartorRadars;
        case R::Bunk:
            return BunkRadars;
        case R::Fan:
            return FanRadars;
        case R::Stag:
            return stagRadars;
        case R::Sheep:
            return SheepRadars;
        case R::Zebra:
            return ZebraRadars;
        case R::Dino:
            return DinoRadars;
        case R::Bear:
            return BearRadars;
        case R::Cow:
            return CowRadars;
    }
    return GenartorRadars;
}

void CityTaskScript::EnableGenratorRadars() {
    activateAll(GenartorRadars);
}
void CityTaskScript::EnableBunkRadars() {
    activateAll(BunkRadars);
}
void CityTaskScript::EnableFanRadars() {
    activateAll(FanRadars);
}
void CityTaskScript::EnableStagRadars() {
    activateAll(stagRadars);
}
void CityTaskScript::EnableSheepRadars() {
    activateAll(SheepRadars);
}
void CityTaskScript::EnableZebraRadars() {
    activateAll(ZebraRadars);
}
void CityTaskScript::EnableDinoRadars() {
    activateAll(DinoRadars);
}
void CityTaskScript::EnableBearRadars() {
    activateAll(BearRadars);
}
void CityTaskScript::EnableCowRadars() {
    activateAll(CowRadars);
}

void CityTaskScript::enableRadars(RadarGroup group) {
    switch (group) {
        case R::Genartor:
            EnableGenratorRadars();
            break;
        case R::Bunk:
            EnableBunkRadars();
            break;
        case R::Fan:
            EnableFanRadars();
            break;
        case R::Stag:
            EnableStagRadars();
            break;
        case R::Sheep:
            EnableSheepRadars();
            break;
        case R::Zebra:
            EnableZebraRadars();
            break;
        case R::Dino:
            EnableDinoRadars();
            break;
        case R::Bear:
            EnableBearRadars();
            break;
        case R::Cow:
            EnableCowRadars();
            break;
    }
}

void CityTaskScript::AssignTask() {
    for (K kind : {K::Hydrant, K::ElectrcBox, K::Tree, K::Boat, K::HouseTrailer, K::Vehicles, K::StreetLight,
                   K::People, K::Dumpster, K::Electricpole, K::Busstation, K::damage})
        tick(kind).reset();

    LevelMissionpage* briefing = LevelMissionpage::mee;
    if (briefing) briefing->MyLevelMissionSprite.clear();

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
            if (hud && slot < hud->MissionsObj_ui.size())
                tick(row->targets[slot].kind) = hud->MissionsObj_ui[slot];
        }
        for (RadarGroup group : row->radars) enableRadars(group);
    } else {
        engine::logWarning(
            engine::strCat("CityTaskScript: level ", CurrentLevel, " has no missions; every target stays 0"));
    }

    if (PlayArea* area = PlayArea::mYScript) {
        if (auto* label = area->Text_TargetCount.get())
            label->text = engine::strCat("Target   ", TargetCountDone, " / ", TargetCount);
    }
    if (briefing) briefing->TasksinLevel(CurrentLevel);
}
