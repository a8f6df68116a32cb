/*
 * Redraws the level page from one static number, CurrentLevel. The browse buttons and the strip
 * only change that number and then run CheckLevelStart, which clamps it and refreshes the page's
 * controls, the menu's preview and briefing lines, and the strip. The stored unlock value decides
 * what shows as locked. Switching the page on also starts its entry animation and the strip
 * scrollers; switching it off stops the scrollers.
 */
#include "menu/LevelSelectionPage.h"

#include <algorithm>

#include "ads/AdManager.h"
#include "menu/MenuScript.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiElement.h"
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

LevelSelectionPage::LevelSelectionPage() {
    // Registered under this name so that the delayed call in onEnabled can find it. The menu
    // controller is looked up when the call runs, not here.
    method("ActiveScroll", [](engine::Behaviour&) {
        if (MenuScript::myScript) MenuScript::myScript->ActiveScroll();
    });
}

LevelSelectionPage::~LevelSelectionPage() {
    if (mee == this) mee = nullptr;
}

int LevelSelectionPage::shownLevel() {
    // A value of 0 gives 1 and 21 gives 20; CurrentLevel itself is left unchanged.
    return std::clamp(CurrentLevel, 1, kLevelCount);
}

void LevelSelectionPage::onStarted() {
    mee = this;
    if (AdManager::instance) AdManager::instance->RunActions(AdManager::PageType::LvlSelection, 1, 0);
}

void LevelSelectionPage::onEnabled() {
    // The page can be enabled before it has started, so it publishes itself here if no page has
    // done so yet.
    if (!mee) mee = this;
    if (engine::Text* t = CoinsTxt.get())
        t->text = engine::strCat(engine::Prefs::getInt(MyGameprefs::Coinns));
    PageEntryTiming timing;
    timing.moveStart = 0.8f;
    // The left group waits for the moving group: with three elements in movefrom_obj it starts at
    // 0.8 + 0.3 = 1.1 seconds.
    timing.leftStart = 0.8f + 0.1f * static_cast<float>(movefrom_obj.size());
    timing.downStart = 1.0f;
    timing.rightStart = 0.6f;
    timing.rightStep = 0.2f;
    playPageEntry({val, movefrom_obj, scalefrom_obj, fromLeft_obj, fromDown_obj, fromRight_obj}, timing);
    // The strip's scroller publishes itself when it starts, after this first showing: switched on
    // from a call on the next frame.
    invoke("ActiveScroll", 0.0f);
    CheckLevelStart();
}

void LevelSelectionPage::onDisabled() {
    if (MenuScript::myScript) {
        MenuScript::myScript->DeActiveScroll();
        MenuScript::myScript->DeActiveScroll2();
    }
}

void LevelSelectionPage::markInStrip(bool bringIntoView) {
    engine::GameObject* strip = LevelStrip.get();
    if (!strip) return;
    const int L = shownLevel();
    const int U = engine::Prefs::getInt(MyGameprefs::UnLckLevels1);
    engine::Transform* shown = nullptr;
    for (int i = 0; i < static_cast<int>(strip->transform().childCount()); ++i) {
        engine::Transform* b = strip->transform().child(i);
        // The child order is the level number, so child 0 must be the button of level 1.
        const int level = i + 1;
        if (auto* img = b->gameObject()->getComponent<engine::Image>())
            img->color = level == L  ? glm::vec4(0.98f, 0.70f, 0.16f, 1.0f)   // shown
                         : level > U ? glm::vec4(0.30f, 0.33f, 0.42f, 1.0f)   // locked
                                     : glm::vec4(0.20f, 0.45f, 0.80f, 1.0f);  // open
        if (level == L) shown = b;
    }
    engine::Transform* view = strip->transform().parent();
    if (!bringIntoView || !shown || !view) return;
    const auto* viewEl = view->gameObject()->getComponent<engine::UiElement>();
    const auto* buttonEl = shown->gameObject()->getComponent<engine::UiElement>();
    if (!viewEl || !buttonEl) return;
    // The strip's x puts the button's centre into the middle of the window, within the strip's stops.
    const float centre = buttonEl->anchoredPosition().x + buttonEl->size.x * 0.5f;
    const float width = strip->getComponent<engine::UiElement>()->size.x;
    // With a window 600 wide, a strip 2000 wide and a button centre at 900, x is 300 - 900 = -600,
    // inside the stops -1408 and 8. The clamp needs its bounds in order, so the strip may be at
    // most 16 units narrower than the window.
    const float x = std::clamp(viewEl->size.x * 0.5f - centre, viewEl->size.x - width - 8.0f, 8.0f);
    glm::vec3 p = strip->transform().localPosition();
    p.x = x;
    strip->transform().setLocalPosition(p);
}

void LevelSelectionPage::CheckLevelStart() {
    // After the last level the unlock value is 21, for which there is no level: show level 20.
    CurrentLevel = shownLevel();
    const int L = CurrentLevel;
    const int U = engine::Prefs::getInt(MyGameprefs::UnLckLevels1);
    if (engine::Text* t = MissionNum_txt.get()) t->text = engine::strCat("Mission ", L);
    setInteractable(ClickButtons[0], L != 1);
    setInteractable(ClickButtons[1], L != kLevelCount);
    // The unlock value is itself an open level: with 5 stored, level 5 can be played and level 6
    // is locked.
    const bool locked = U < L;
    if (engine::GameObject* lock = ClickButtons[2].get()) lock->setActive(locked);
    setInteractable(ClickButtons[3], !locked);
    MenuScript* menu = MenuScript::myScript;
    // The picture, the briefing lines and the strip marking all come after this return, so they
    // are skipped while there is no menu controller.
    if (!menu) return;
    if (engine::Image* img = menu->Level_imge.get()) {
        const engine::Sprite s = menu->levelPreview ? menu->levelPreview(L) : engine::Sprite{};
        img->sprite = s;
        // White shows a picture in its own colours; without one the image becomes a plain dark
        // green panel.
        img->color = s ? glm::vec4(1.0f) : glm::vec4(0.16f, 0.24f, 0.20f, 1.0f);
    }
    // The briefing lines of the level shown, and its reward line.
    menu->TasksinLevel(L);
    markInStrip(true);
}

void LevelSelectionPage::NextLevel() {
    // May step past the end: from 20 it becomes 21, and CheckLevelStart brings it back to 20
    // before anything is drawn.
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
