#pragma once
// The number of levels and of mission slots per level, for the progress keys' ranges and every
// loop over levels. The levels themselves are the level catalogue (missions/LevelCatalogue.h).

inline constexpr int kLevelCount = 20;
inline constexpr int kMissionSlots = 4;
