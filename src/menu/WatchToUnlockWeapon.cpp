/*
 * Counts rewarded videos down for one weapon: WatchVideo asks for the ad, its callback runs
 * CheckCount, and at zero the weapon's flag is stored for unlocked() to read.
 */
#include "menu/WatchToUnlockWeapon.h"

#include "ads/AdManager.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/Text.h"

namespace {
std::string flagKey(int gun) {
    return engine::strCat("Gun", gun, "UnLocked");
}
}  // namespace

bool WatchToUnlockWeapon::unlocked() const {
    return engine::Prefs::getInt(flagKey(GunNum)) == 1;
}

void WatchToUnlockWeapon::onStarted() {
    showCount();
}

void WatchToUnlockWeapon::showCount() {
    if (engine::Text* t = WatchText.get())
        t->text = engine::strCat("Watch ", TotalViews, " videos\nto unlock");
}

void WatchToUnlockWeapon::CheckCount() {
    --TotalViews;
    showCount();
    if (TotalViews <= 0) engine::Prefs::setInt(flagKey(GunNum), 1);
}

void WatchToUnlockWeapon::WatchVideo() {
    if (!AdManager::instance) return;
    // The callback may run after this offer is gone, so it holds a Ref and checks it before
    // counting.
    engine::Ref<WatchToUnlockWeapon> self(this);
    AdManager::instance->ShowRewardVideoWithCallback([self](bool watched) {
        if (WatchToUnlockWeapon* offer = self.get(); offer && watched) offer->CheckCount();
    });
}
