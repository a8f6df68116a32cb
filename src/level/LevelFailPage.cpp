/*
 * Runs the page shown after a failed level. Enabling it plays the entry animation, and its start
 * shows the banner and social panel and reports the failure. Leaving goes through the Loading
 * scene, which opens the scene named in Loading_RS::levelName.
 */
#include "level/LevelFailPage.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "ads/AdManager.h"
#include "ads/bannerAd.h"
#include "level/Loading_RS.h"
#include "level/PlayArea.h"
#include "menu/MenuScript.h"
#include "missions/CityTaskScript.h"
#include "platform/core/Engine.h"
#include "platform/prefs/PrefsStore.h"
#include "services/AppShell.h"
#include "services/FirebaseManager.h"
#include "state/MyGameprefs.h"
#include "state/StoredValues.h"

void LevelFailPage::onEnabled() {
    playPageEntry({val, movefrom_obj, scalefrom_obj, fromLeft_obj, fromDown_obj, fromRight_obj});
}

void LevelFailPage::onStarted() {
    if (bannerAd::instance) bannerAd::instance->showMediumBanner();
    // The follow panel offers a social page to follow for coins beside the page.
    if (AdManager::instance) AdManager::instance->ShowSocialBtns();
    if (FirebaseManager::instance) FirebaseManager::instance->Levelfail(CityTaskScript::currentLevel());
}

void LevelFailPage::ButtonClicks(engine::GameObject* button) {
    if (!button) return;
    const std::string& name = button->name();
    if (name == "Retrylevel" || name == "Home") {
        // The frozen screen is left before the scene change is requested, and the two static
        // values are set before it so the next scenes find them.
        PlayArea::LeaveFrozenScreen();
        MenuScript::ComingForLevels = true;
        Loading_RS::levelName = "Menu";
        engine::SceneManager::loadScene("Loading");
        if (AdManager::instance)
            AdManager::instance->RunActions(AdManager::PageType::LF, CityTaskScript::currentLevel(), 0);
    }
}

void LevelFailPage::WatchVideo() {
    if (!AdManager::instance) return;
    // The callback captures nothing from the page, so it does not depend on the page still
    // existing when the video ends.
    AdManager::instance->ShowRewardVideoWithCallback([](bool rewarded) {
        if (rewarded) addCoins(500);
    });
}

void LevelFailPage::moregames() {
    AppShell::OpenURL("market://search?q=pub:Quillmoor Games");
}
