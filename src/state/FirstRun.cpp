/*
 * Seeds the preference store with starting progress in two steps, the first of which also repairs
 * stored values that are out of range. Existing keys guard the writes, so later visits keep the
 * player's progress.
 */
#include "state/FirstRun.h"

#include "platform/prefs/PrefsStore.h"
#include "state/MyGameprefs.h"
#include "state/StoredValues.h"

using engine::Prefs;

void fillFirstRunKeysOnCreate() {
    // Repairs come before the fill: they leave absent keys absent, so the hasKey tests below still
    // recognise a first run.
    checkStoredValues();
    if (!Prefs::hasKey(MyGameprefs::GameMode)) Prefs::setInt(MyGameprefs::GameMode, 0);
    if (!Prefs::hasKey(MyGameprefs::GameTheme)) Prefs::setInt(MyGameprefs::GameTheme, 1);
    if (!Prefs::hasKey(MyGameprefs::UnLckdLevels)) {
        Prefs::setInt(MyGameprefs::UnLckdLevels, 1);
        Prefs::setInt(MyGameprefs::Coinns, 0);
    }
}

void fillFirstRunKeysOnStart() {
    for (const std::string* key : {&MyGameprefs::UnLckDino1, &MyGameprefs::UnLckDino2,
                                   &MyGameprefs::UnLckDino3, &MyGameprefs::UnLckDino4}) {
        if (!Prefs::hasKey(*key)) Prefs::setString(*key, "false");
    }
    if (!Prefs::hasKey(MyGameprefs::UnLckDino5)) {
        for (const std::string* key :
             {&MyGameprefs::UnLckDino5, &MyGameprefs::UnLckDino6, &MyGameprefs::UnLckDino7,
              &MyGameprefs::UnLckDino8, &MyGameprefs::UnLckDino9, &MyGameprefs::UnLckDino10}) {
            Prefs::setString(*key, "false");
        }
    }
    // 1 is the lowest value the range check accepts for this key, so a fresh store passes it
    // unrepaired.
    if (!Prefs::hasKey(MyGameprefs::UnLckLevels1)) Prefs::setInt(MyGameprefs::UnLckLevels1, 1);
}
