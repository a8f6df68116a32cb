#pragma once
// Checks of the progress values read from the preference store. A value outside its range
// (an open level of 0, -5 or a text locks every level; a negative balance; a coin value that
// does not fit 32 bits or is a text) is repaired to the nearest sound value, with a log line, and
// the value found is first kept aside in the store as "<key>.bad-<UTC time>" so nothing is lost.
#include <cstdint>
#include <string>

// Checks every core progress key that is present (absent keys stay absent: the first-run fill
// decides those). Cheap; run when the store is opened and when the menu starts.
void checkStoredValues();

// The coin balance, checked: 0 to INT32_MAX.
int32_t readCoins();
// Read-add-write of the balance, held within 0 to INT32_MAX (a negative amount spends). Returns
// true when the new balance is stored.
bool addCoins(int64_t amount);

// "UnLckLevels1E", checked: 1 to kLevelCount + 1 (after the last level it is one past it).
int32_t readOpenLevel();

// The aside key for `key` at this moment: "<key>.bad-<UTC time>" (a counter added if taken).
std::string badValueKey(const std::string& key);
