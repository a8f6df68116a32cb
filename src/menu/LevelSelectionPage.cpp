#include "menu/LevelSelectionPage.h"

#include <algorithm>

#include "ads/AdManager.h"
#include "menu/MenuScript.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "state/LevelData.h"
#include "state/MyGameprefs.h"

int LevelSelectionPage::CurrentLevel = 0;
LevelSelectionPage* LevelSelectionPage::mee = nullptr;

namespace {
void setInteractable(const engine::Ref<engine::GameObject>& o, bool on) {
    if (engine::GameObject* g = o.get())
        if (auto* b = g->getComponent<engine::Button>()) b->interactable = on;
}
}  // namespace

LevelSelectionPage::~LevelSelectionPage() {
    if (mee == this) mee = nullptr;
}

int LevelSelectionPage::shownLevel() {
    return std::clamp(CurrentLevel, 1, kLevelCount);
}

void LevelSelectionPage::onStarted() {
    mee = this;
    if (AdManager::instance) AdManager::instance->RunActions(AdManager::PageType::LvlSelection, 1, 0);
}

void LevelSelectionPage::onEnabled() {
    if (!mee) mee = this;
    if (engine::Text* t = CoinsTxt.get())
        t->text = engine::strCat(engine::Prefs::getInt(MyGameprefs::Coinns));
    PageEntryTiming timing;
    timing.moveStart = 0.8f;
    timing.leftStart = 0.8f + 0.1f * static_cast<float>(movefrom_obj.size());
    timing.downStart = 1.0f;
    timing.rightStart = 0.6f;
    timing.rightStep = 0.2f;
    playPageEntry({val, movefrom_obj, scalefrom_obj, fromLeft_obj, fromDown_obj, fromRight_obj}, timing);
    CheckLevelStart();
}

void LevelSelectionPage::CheckLevelStart() {
    // After the last level the unlock value is 21, for which there is no level: show level 20.
    CurrentLevel = shownLevel();
    const int L = CurrentLevel;
    const int U = engine::Prefs::getInt(MyGameprefs::UnLckLevels1);
    if (engine::Text* t = MissionNum_txt.get()) t->text = engine::strCat("Mission ", L);
    setInteractable(ClickButtons[0], L != 1);
    setInteractable(ClickButtons[1], L != kLevelCount);
    const bool locked = U < L;
    if (engine::GameObject* lock = ClickButtons[2].get()) lock->setActive(locked);
    setInteractable(ClickButtons[3], !locked);
    MenuScript* menu = MenuScript::myScript;
    if (!menu) return;
    if (engine::Image* img = menu->Level_imge.get()) {
        const engine::Sprite s = menu->levelPreview ? menu->levelPreview(L) : engine::Sprite{};
        img->sprite = s;
        img->color = s ? glm::vec4(1.0f) : glm::vec4(0.16f, 0.24f, 0.20f, 1.0f);
    }
    // The briefing lines of the level shown, and its reward line.
    menu->TasksinLevel(L);
}

void LevelSelectionPage::NextLevel() {
    ++CurrentLevel;
    CheckLevelStart();
}

void LevelSelectionPage::PrevLevel() {
    --CurrentLevel;
    CheckLevelStart();
}

void LevelSelectionPage::ShowLevel(int level) {
    CurrentLevel = level;
    CheckLevelStart();
}
