#pragma once
// The mission controller of the city play scene: the level's target per kind, its time, the HUD
// total and done count, the links from each kind to its HUD slot and the radar marker groups.
// AssignTask() fills them from the level catalogue (missions/LevelCatalogue.h).
//
// One per play scene, published in `myScript` when created (cleared if its object dies). The
// state lives as long as the scene; a retry reloads the scene and starts from zero.
#include <array>
#include <string>
#include <vector>

#include "missions/LevelCatalogue.h"
#include "missions/TargetKind.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class CityTaskScript : public engine::Cloneable<CityTaskScript, engine::Behaviour> {
  public:
    static CityTaskScript* myScript;

    CityTaskScript() = default;
    ~CityTaskScript() override;

    int CurrentLevel = 0;

    int LevelTime = 0;        // seconds
    int TargetCount = 0;      // total shown on the HUD
    int TargetCountDone = 0;  // object targets done so far; only grows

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

    // Activates every marker of a radar group, in list order.
    void enableRadars(RadarGroup group);

    // The design's Count_<kind> and TickObj_<kind> fields and radar lists, one per row of the
    // registry (missions/TargetKind.h):
    // the target of a kind (0 = no target of that kind; the damage kind's is a score threshold),
    // the HUD slot showing its progress (empty when the kind is no target) and the radar marker
    // groups (scene content, inactive until the level enables them).
    int& target(TargetKind kind) { return targets_[kindIndex(kind)]; }
    int target(TargetKind kind) const { return targets_[kindIndex(kind)]; }
    engine::Ref<engine::GameObject>& tick(TargetKind kind) { return ticks_[kindIndex(kind)]; }
    std::vector<engine::Ref<engine::GameObject>>& radars(RadarGroup group) {
        return radarGroups_[radarIndex(group)];
    }

    // The level being played: CurrentLevel of the live mission controller; 0 without one.
    static int currentLevel() { return myScript ? myScript->CurrentLevel : 0; }
    // The catalogue row of a level; null for a level without missions (outside 1 to kLevelCount,
    // or its record is broken).
    static const MissionLevel* missionsFor(int level);
    // The briefing's time line for a level time in seconds (the time in red, "MM : SS").
    static std::string briefingTimeText(int levelTimeSeconds);

  protected:
    void onCreated() override;
    void onStarted() override;

  private:
    std::array<int, kTargetKindCount> targets_{};
    std::array<engine::Ref<engine::GameObject>, kTargetKindCount> ticks_{};
    std::array<std::vector<engine::Ref<engine::GameObject>>, kRadarGroupCount> radarGroups_{};
};
