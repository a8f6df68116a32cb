#pragma once
// What the program (app/) needs of the game. The program may include only the engine and content,
// so the few game facts it uses (the number of levels, the player's progress, the app shell) are
// offered here.
#include <string>

namespace content {

// The number of levels.
int levelCount();
// Checks the progress values in the store once after it is opened (a bad value is logged and set
// aside; see state/StoredValues.h).
void checkStoredProgress();
// The highest level the player may open (the store's "UnLckLevels1E", 1 when absent), 1 to
// levelCount().
int highestOpenLevel();
// Opens `level` for this run (the store's "UnLckLevels1E").
void openLevelForThisRun(int level);
// Moves the game onto a store held in memory that starts as a copy of the player's progress, so a
// run can play without changing it.
void playOnACopyOfTheStore();

// The app shell (services/AppShell.h).
std::string applicationIdentifier();
std::string storePageAddress(const std::string& appId);
void openAddress(const std::string& address);
void setFullScreen(bool on);

}  // namespace content
