/*
 * Fills a row of slots with promoted pictures and shows one slot per opening, going round the
 * list. CreateMGList has to run before Open, since it copies the pictures from AdManager and sets
 * the count and the flag that Open tests. Pictures, slots and AdManager's links share one index,
 * so the three lists must keep the same order.
 */
#include "ads/LCMoreGames.h"

#include <algorithm>

#include "ads/AdManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/Image.h"
#include "services/AppShell.h"

LCMoreGames* LCMoreGames::instance = nullptr;

LCMoreGames::~LCMoreGames() {
    if (instance == this) instance = nullptr;
}

void LCMoreGames::onCreated() {
    instance = this;
    IsCreatedMGList = false;
    if (engine::GameObject* p = Panel.get()) p->setActive(false);
}

bool LCMoreGames::isOpen() const {
    const engine::GameObject* p = Panel.get();
    return p && p->activeInHierarchy();
}

int LCMoreGames::shownSlot() const {
    if (!isOpen()) return -1;
    for (size_t i = 0; i < MGList.size(); ++i)
        if (const engine::GameObject* s = MGList[i].get(); s && s->activeSelf()) return static_cast<int>(i);
    return -1;
}

void LCMoreGames::CreateMGList(int count) {
    const AdManager* ads = AdManager::instance;
    MgListCount = std::clamp(count, 0, static_cast<int>(MGList.size()));
    IsCreatedMGList = true;
    if (!ads) return;
    // Copies no more pictures than there are slots, which keeps MGList[i] in range in the loop
    // below.
    pictures_.assign(ads->MgImgList.begin(),
                     ads->MgImgList.begin() + static_cast<long>(std::min(ads->MgImgList.size(), MGList.size())));
    for (size_t i = 0; i < pictures_.size(); ++i)
        if (engine::GameObject* slot = MGList[i].get())
            if (auto* img = slot->getComponent<engine::Image>()) img->sprite = pictures_[i].sprite();
}

void LCMoreGames::Open() {
    const AdManager* ads = AdManager::instance;
    if (!ads || ads->MgImgList.empty() || !IsCreatedMGList || MgListCount <= 0) return;
    // The announced count can be larger than the number of pictures held, so the smaller one
    // bounds the search.
    const int count = std::min<int>(MgListCount, static_cast<int>(pictures_.size()));
    // The next game after the one shown last, passing over pictures that never arrived.
    int pick = -1;
    int i = engine::Prefs::getInt("LastShownMGIndex", -1);
    for (int tries = 0; tries < count; ++tries) {
        // With count 3, a stored 0 leads to 1, and a stored 2 wraps to 0. A position left over
        // from a longer list, or one below -1, also restarts at 0.
        i = (i + 1 >= count || i + 1 < 0) ? 0 : i + 1;
        if (pictures_[static_cast<size_t>(i)]) {
            pick = i;
            break;
        }
    }
    // With no picture to show, the panel and the stored position both stay as they were.
    if (pick < 0) return;
    if (engine::GameObject* p = Panel.get()) p->setActive(true);
    for (auto& s : MGList)
        if (engine::GameObject* o = s.get()) o->setActive(false);
    if (pick < static_cast<int>(MGList.size()))
        if (engine::GameObject* o = MGList[static_cast<size_t>(pick)].get()) o->setActive(true);
    engine::Prefs::setInt("LastShownMGIndex", pick);
}

void LCMoreGames::MGBtnClick(int index) {
    const AdManager* ads = AdManager::instance;
    if (!ads || index < 0 || index >= static_cast<int>(ads->MgLinkToList.size())) return;
    AppShell::OpenURL(ads->MgLinkToList[static_cast<size_t>(index)]);
}

void LCMoreGames::Close() {
    if (engine::GameObject* p = Panel.get()) p->setActive(false);
}
