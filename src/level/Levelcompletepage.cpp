/*
 * Pays out and presents a completed level. Enabling the page starts the entry animation and then
 * payReward, which computes the reward, adds the coins, clears the damage score and refreshes the
 * labels. The score must therefore stay untouched until the page is enabled. The buttons lead back
 * to the menu through the Loading scene, or reload the current scene after the last level.
 */
#include "level/Levelcompletepage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "ads/AdManager.h"
#include "ads/bannerAd.h"
#include "level/Loading_RS.h"
#include "level/PlayArea.h"
#include "menu/MenuScript.h"
#include "missions/CityTaskScript.h"
#include "missions/DinoCollider.h"
#include "platform/core/Engine.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/Text.h"
#include "services/AppShell.h"
#include "services/FirebaseManager.h"
#include "state/LevelData.h"
#include "state/MyGameprefs.h"
#include "state/StoredValues.h"

Levelcompletepage* Levelcompletepage::mee = nullptr;

// Level 3 with damage 125 gives 62.5, rounded to 62, plus 900, so 962 in total. Damage 127 gives
// 63.5, which rounds to 64.
LevelReward computeLevelReward(int level, int damageScore) {
    // Half in single precision, then to the nearest integer with halves to even (the default
    // rounding mode of nearbyint).
    const float half = static_cast<float>(damageScore) * 0.5f;
    const int d = static_cast<int>(std::nearbyint(half));
    // Widened before multiplying, because from level 7158279 on the product exceeds 32 bits. The
    // clamp then limits the result; d needs none, since half an int always fits.
    const long long r = static_cast<long long>(level) * 300;
    const long long total = r + d;
    auto clamp32 = [](long long v) {
        return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::max()));
    };
    return {d, clamp32(r), clamp32(total)};
}

Levelcompletepage::~Levelcompletepage() {
    if (mee == this) mee = nullptr;
}

// Payment is tied to enabling, so each time the page is enabled it pays again. The damage part is
// then 0 unless new damage was scored, but the level part is paid in full.
void Levelcompletepage::onEnabled() {
    mee = this;
    playPageEntry({val, movefrom_obj, scalefrom_obj, fromLeft_obj, fromDown_obj, fromRight_obj});
    DinoCollider::Is_LeveComplete = false;
    payReward();
}

void Levelcompletepage::payReward() {
    const int level = CityTaskScript::currentLevel();
    const LevelReward reward = computeLevelReward(level, DinoCollider::DamageScore);
    TotalEarned = reward.total;
    if (auto* t = LevelScore.get()) t->text = engine::strCat("Damage Reward   ", reward.damageReward);
    if (auto* t = RewardCoins.get()) t->text = engine::strCat("Level Reward    ", reward.levelReward);
    if (auto* t = Coinsearned.get()) t->text = engine::strCat("Coins Earned    ", TotalEarned);
    // The order matters: the score has been read by now and can be cleared, and the balance label
    // is filled after the coins are added so that it includes them.
    addCoins(TotalEarned);
    DinoCollider::DamageScore = 0;
    if (auto* t = CoinsTxt.get()) t->text = engine::strCat(engine::Prefs::getInt(MyGameprefs::Coinns));
    if (bannerAd::instance) bannerAd::instance->showMediumBanner();
    // The more-games panel promotes the next of the maker's games beside the page.
    if (AdManager::instance) AdManager::instance->ShowLCMoreGames();
    if (FirebaseManager::instance) FirebaseManager::instance->Levelcomplete(level);
}

void Levelcompletepage::ButtonClicks(engine::GameObject* button) {
    if (!button) return;
    const std::string& name = button->name();
    const int level = CityTaskScript::currentLevel();
    // Both exits change scene, so the frozen state is lifted once here, before either load is
    // requested. Other names leave it alone.
    if (name == "Nextlevel" || name == "charaselect") PlayArea::LeaveFrozenScreen();
    if (name == "Nextlevel") {
        if (AdManager::instance) AdManager::instance->RunActions(AdManager::PageType::LC, level, 0);
        if (level < kLevelCount) {  // the last level's "Nextlevel" replays it
            MenuScript::ComingForLevels = true;
            Loading_RS::levelName = "Menu";
            engine::SceneManager::loadScene("Loading");
        } else {
            // Reloads the active scene by build index without passing through Loading, so
            // levelName and ComingForLevels stay as they were.
            engine::SceneManager::loadScene(engine::SceneManager::activeSceneBuildIndex());
        }
    } else if (name == "charaselect") {
        MenuScript::ComingForLevels = true;
        Loading_RS::levelName = "Menu";
        engine::SceneManager::loadScene("Loading");
    }
}

void Levelcompletepage::WatchVideo() {
    if (!AdManager::instance) return;
    // Coins are added only when the callback reports a reward; an abandoned video pays nothing.
    AdManager::instance->ShowRewardVideoWithCallback([](bool rewarded) {
        if (rewarded) addCoins(500);
    });
}

// Only refreshes the label and pays nothing; any damage score not yet paid out is dropped.
void Levelcompletepage::updateRewardTxt() {
    if (auto* t = CoinsTxt.get()) t->text = engine::strCat(engine::Prefs::getInt(MyGameprefs::Coinns));
    DinoCollider::DamageScore = 0;
}

void Levelcompletepage::Share() {
    if (AdManager::instance) AdManager::instance->FacebookShare(0);
}

void Levelcompletepage::moregames() {
    AppShell::OpenURL("market://search?q=pub:Quillmoor Games");
}
