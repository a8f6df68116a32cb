#pragma once
// The mission controller of the city play scene: the level's target per kind, its time, the HUD
// total and done count, the links from each kind to its HUD slot and the radar marker groups.
// AssignTask() is the mission catalogue, a fixed table of the twenty levels.
//
// One per play scene, published in `myScript` when created (cleared if its object dies). The
// state lives as long as the scene; a retry reloads the scene and starts from zero.
#include <string>
#include <vector>

#include "missions/TargetKind.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

// One target of a level, in HUD slot order.
struct MissionTarget {
    TargetKind kind;
    int count;  // objects, or the score threshold of the damage kind
};

// One row of the mission catalogue.
struct MissionLevel {
    int level;                           // 1 to 20
    int time;                            // seconds
    std::vector<MissionTarget> targets;  // slot 0 first
    int targetCount;                     // HUD total: object targets plus 1 for a damage target
    std::vector<RadarGroup> radars;      // enabled in this order
};

class CityTaskScript : public engine::Cloneable<CityTaskScript, engine::Behaviour> {
  public:
    static CityTaskScript* myScript;

    CityTaskScript() = default;
    ~CityTaskScript() override;

    int CurrentLevel = 0;

    // Targets per kind (0 = no target of that kind); Count_damage is a score threshold.
    int Count_Hydrant = 0, Count_ElectrcBox = 0, Count_Tree = 0, Count_Boats = 0, Count_HouseTrailer = 0,
        Count_Vehicles = 0, Count_StreetLight = 0, Count_People = 0, Count_Dumpster = 0,
        Count_Electricpole = 0, Count_Busstation = 0, Count_schoolStuff = 0, Count_fan = 0,
        Count_OilTankers = 0, Count_damage = 0, Count_Stag = 0, Count_Zebra = 0, Count_Sheep = 0,
        Count_Prasaaurolophs = 0, Count_Apatosaurus = 0, Count_Bear = 0, Count_Cow = 0;

    // The HUD slot showing each kind's progress; empty when the kind is no target.
    engine::Ref<engine::GameObject> TickObj_Hydrant, TickObj_ElectrcBox, TickObj_Tree, TickObj_Boat,
        TickObj_HouseTrailer, TickObj_Vehicles, TickObj_StreetLight, TickObj_People, TickObj_Dumpster,
        TickObj_Electricpole, TickObj_Busstation, TickObj_fan, TickObj_schoolStuff, TickObj_OilTankers,
        TickObj_damage, TickObj_Stag, TickObj_Zebra, TickObj_Sheep, TickObj_Prasaaurolophs,
        TickObj_Apatosaurus, TickObj_Bear, TickObj_Cow;

    int LevelTime = 0;        // seconds
    int TargetCount = 0;      // total shown on the HUD
    int TargetCountDone = 0;  // object targets done so far; only grows

    // Radar marker groups (scene content), inactive until the level enables them.
    std::vector<engine::Ref<engine::GameObject>> GenartorRadars, BunkRadars, FanRadars, stagRadars,
        SheepRadars, ZebraRadars, DinoRadars, BearRadars, CowRadars;

    // Minutes and seconds of LevelTime, for the briefing's time text.
    float min = 0.0f, sec = 0.0f;

    // Entry point, called once per play scene by the HUD controller in mission mode.
    void TaskIn();
    // Does nothing.
    void TaskOut();
    // Fills the mission state of CurrentLevel (read again from "CurrentThemeLevelC"): targets,
    // time, HUD total and slots, the countdown, the briefing pictures and time text, radars.
    // A level without a catalogue row assigns nothing and leaves the countdown alone.
    void AssignTask();

    void EnableGenratorRadars();
    void EnableBunkRadars();
    void EnableFanRadars();
    void EnableStagRadars();
    void EnableSheepRadars();
    void EnableZebraRadars();
    void EnableDinoRadars();
    void EnableBearRadars();
    void EnableCowRadars();
    void enableRadars(RadarGroup group);

    // The target / HUD slot field of a kind.
    int& target(TargetKind kind);
    int target(TargetKind kind) const { return const_cast<CityTaskScript*>(this)->target(kind); }
    engine::Ref<engine::GameObject>& tick(TargetKind kind);
    std::vector<engine::Ref<engine::GameObject>>& radars(RadarGroup group);

    // The catalogue row of a level; null for a level outside 1 to 20.
    static const MissionLevel* missionsFor(int level);
    // The briefing's time line for a level time in seconds (the time in red, "MM : SS").
    static std::string briefingTimeText(int levelTimeSeconds);

  protected:
    void onCreated() override;
    void onStarted() override;
};
