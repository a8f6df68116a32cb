/*
 * Gives the program's start-up code a narrow set of calls over the level state, the preferences
 * store and the app shell. Most calls forward directly; the real work is swapping the preferences
 * for an in-memory copy, which has to happen before any write that should stay out of the saved
 * progress.
 */
#include "content/ProgramSupport.h"

#include <algorithm>
#include <vector>

#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "services/AppShell.h"
#include "state/LevelData.h"
#include "state/MyGameprefs.h"
#include "state/StoredValues.h"

namespace content {

int levelCount() {
    return kLevelCount;
}

void checkStoredProgress() {
    checkStoredValues();
}

int highestOpenLevel() {
    // Caps the result at the last level, so a stored value of kLevelCount + 1 still yields
    // kLevelCount.
    return std::min(readOpenLevel(), kLevelCount);
}

void openLevelForThisRun(int level) {
    // Stored as given, with no range check, in whichever store is installed at the time.
    engine::Prefs::setInt(MyGameprefs::UnLckLevels1, level);
}

void playOnACopyOfTheStore() {
    struct Entry {
        std::string key;
        bool text;
    };
    // Only keys listed here reach the copy, so a new preference must be added with its right type.
    std::vector<Entry> keys;
    for (const std::string* k :
         {&MyGameprefs::GameMode, &MyGameprefs::GameTheme, &MyGameprefs::Current1Level,
          &MyGameprefs::Current2Level, &MyGameprefs::UnLckLevels1, &MyGameprefs::UnLckLevels2,
          &MyGameprefs::SelectedDino, &MyGameprefs::LevelScore, &MyGameprefs::TotalScore,
          &MyGameprefs::Coinns, &MyGameprefs::UnLckdLevels})
        keys.push_back({*k, false});
    keys.push_back({"SessionCount", false});
    // Covers dino0 to dino15, held as text.
    for (int n = 0; n < 16; ++n) keys.push_back({engine::strCat("dino", n), true});
    for (const char* k : {"IsGotWelcomeGift", "IsRated", "IsFBShared", "IsGoogleAuthenticate"})
        keys.push_back({k, true});
    struct Value {
        Entry entry;
        int number;
        std::string text;
    };
    std::vector<Value> values;
    // Unset keys are skipped so that they stay unset in the copy.
    for (const Entry& k : keys)
        if (engine::Prefs::hasKey(k.key))
            values.push_back({k, engine::Prefs::getInt(k.key), engine::Prefs::getString(k.key)});
    // Must follow the reads above, which need the original store.
    engine::Prefs::installInMemory();
    for (const Value& v : values) {
        if (v.entry.text)
            engine::Prefs::setString(v.entry.key, v.text);
        else
            engine::Prefs::setInt(v.entry.key, v.number);
    }
}

std::string applicationIdentifier() {
    return AppShell::ApplicationIdentifier();
}

std::string storePageAddress(const std::string& appId) {
    return AppShell::StorePageAddress(appId);
}

void openAddress(const std::string& address) {
    AppShell::OpenURL(address);
}

void setFullScreen(bool on) {
    AppShell::SetFullScreen(on);
}

}  // namespace content
