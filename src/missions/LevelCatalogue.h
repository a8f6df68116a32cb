#pragma once
// The level catalogue: for each of the twenty levels its preview picture, time limit, targets in
// HUD slot order, HUD total, radar groups and mission lines. Authored content read from
// content/levels.json, checked entry by entry, loaded once on first use and then read-only for
// the whole run (the menu shows it, the briefing and the mission controller read it again in the
// play scene).
//
// A level record in levels.json:
//   {"lvlimage": "levels/level04.png", "time": 60,
//    "targets": [{"kind": "oil tanker", "count": 5}, {"kind": "damage", "count": 200}],
//    "radars": ["fan"]}
// "kind" and "radars" name rows of the registry (missions/TargetKind.h); the order of the targets
// is the order of the HUD slots; a mission line is made from its kind's line and its count. A
// broken record is logged with the reason and the level gets no missions (all targets 0).
#include <string>
#include <vector>

#include "missions/TargetKind.h"
#include "state/LevelData.h"

// One target of a level, in HUD slot order.
struct MissionTarget {
    TargetKind kind;
    int count;  // objects, or the score threshold of the damage kind
};

// One level of the catalogue (index = level number - 1).
struct Leveldata {
    int level = 0;                         // 1 to kLevelCount
    bool hasMissions = false;              // false: the record was missing or broken
    std::string lvlimage;                  // preview picture, a name under the generated images
    std::vector<std::string> MissionData;  // kMissionSlots lines; "" marks a slot without a mission
    int time = 0;                          // level time, seconds
    std::vector<MissionTarget> targets;    // slot 0 first, at most kMissionSlots
    int targetCount = 0;                   // HUD total: object targets plus 1 for a damage target
    std::vector<RadarGroup> radars;        // enabled in this order
};
using MissionLevel = Leveldata;

// Always holds kLevelCount records, each with kMissionSlots lines. Loads on the first call; safe
// to call from any thread.
const std::vector<Leveldata>& levelDataTable();
// The record of a level with missions; null for a level outside 1 to kLevelCount or one whose
// record was missing or broken.
const Leveldata* levelWithMissions(int level);

// Reads the table from `path` instead of DS_SOURCE_DIR "/content/levels.json". Takes effect
// only before the first levelDataTable() call; later calls log a warning and change nothing.
void setLevelDataPath(const std::string& path);

// The loaders behind levelDataTable(), open for tests and tools; same guarantees as the table.
// `origin` names the source in log lines.
std::vector<Leveldata> loadLevelDataFile(const std::string& path);
std::vector<Leveldata> parseLevelData(const std::string& jsonText, const std::string& origin);

// A level's mission line for `count` of `kind` ("Destroy 2 boats").
std::string missionLine(TargetKind kind, int count);
