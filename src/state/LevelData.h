#pragma once
// The level data table: one record per level, in level order (index = level number - 1).
// Authored content read from content/levels.json; loaded once on first use and then read-only
// for the whole run, so it stays readable after the menu scene that shows it has gone.
#include <string>
#include <vector>

struct Leveldata {
    std::string lvlimage;                  // preview picture, a name under the generated images
    std::vector<std::string> MissionData;  // at least 4 lines; "" marks a slot without a mission
};

inline constexpr int kLevelCount = 20;
inline constexpr int kMissionSlots = 4;

// Always holds kLevelCount records, each with at least kMissionSlots lines. A missing or broken
// file (or a broken record in it) is logged as an error and gives records with empty lines.
// Loads on the first call; safe to call from any thread.
const std::vector<Leveldata>& levelDataTable();

// Reads the table from `path` instead of DS_SOURCE_DIR "/content/levels.json". Takes effect
// only before the first levelDataTable() call; later calls log a warning and change nothing.
void setLevelDataPath(const std::string& path);

// The loaders behind levelDataTable(), open for tests and tools; same guarantees as the table.
// `origin` names the source in log lines.
std::vector<Leveldata> loadLevelDataFile(const std::string& path);
std::vector<Leveldata> parseLevelData(const std::string& jsonText, const std::string& origin);
