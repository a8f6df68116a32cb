/*
 * Builds a simple menu screen in code and starts the level picked on it. buildMenuStandIn creates
 * the objects and hands the coin text and the level buttons to the component; at start the
 * component paints them in Refresh from the preference store. A click goes to StartLevel, which
 * leaves the choice in the preferences and in static fields of other classes and then loads the
 * loading scene. Refresh and StartLevel read the highest open level from the same preference.
 */
#include "content/MenuStandIn.h"

#include <algorithm>

#include "level/Loading_RS.h"
#include "menu/MenuScript.h"
#include "missions/DinoCollider.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteFactory.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuild.h"
#include "state/FirstRun.h"
#include "state/LevelData.h"
#include "state/MyGameprefs.h"

MenuStandIn* MenuStandIn::instance = nullptr;

namespace {
const glm::vec4 kOpen{0.22f, 0.62f, 0.32f, 1.0f};
const glm::vec4 kLocked{0.35f, 0.36f, 0.40f, 1.0f};
const glm::vec4 kGold{1.0f, 0.84f, 0.25f, 1.0f};
}  // namespace

MenuStandIn::~MenuStandIn() {
    if (instance == this) instance = nullptr;
}

std::string MenuStandIn::buttonName(int level) {
    return engine::strCat("Level", level);
}

void MenuStandIn::onCreated() {
    instance = this;
    fillFirstRunKeysOnCreate();
}

void MenuStandIn::onStarted() {
    fillFirstRunKeysOnStart();
    // A level left at the moment of completion must not complete the next one at once.
    DinoCollider::Is_LeveComplete = false;
    MenuScript::ComingForLevels = false;
    Refresh();
}

void MenuStandIn::Refresh() {
    if (engine::Text* t = CoinsTxt.get())
        t->text = engine::strCat(engine::Prefs::getInt(MyGameprefs::Coinns));
    const int open = engine::Prefs::getInt(MyGameprefs::UnLckLevels1);
    for (int level = 1; level <= kLevelCount; ++level) {
        engine::GameObject* b = LevelButtons[static_cast<size_t>(level - 1)].get();
        // A slot without a button is passed over, and the remaining levels are still painted.
        if (!b) continue;
        const bool unlocked = level <= open;
        if (auto* button = b->getComponent<engine::Button>()) button->interactable = unlocked;
        if (auto* image = b->getComponent<engine::Image>()) image->color = unlocked ? kOpen : kLocked;
        // Found by the child name that buildMenuStandIn gives the badge; with the name changed on
        // one side, open levels would go on showing a lock.
        if (engine::Transform* lock = b->transform().find("Lock")) lock->gameObject()->setActive(!unlocked);
    }
}

void MenuStandIn::StartLevel(int level) {
    // The lower bound of 1 keeps the range below valid, since std::clamp needs its low end not
    // above its high end. With 5 levels open a request for 9 starts level 5; with 0 stored it
    // starts level 1.
    const int open = std::max(1, engine::Prefs::getInt(MyGameprefs::UnLckLevels1));
    const int chosen = std::clamp(level, 1, std::min(open, kLevelCount));
    engine::Prefs::setInt(MyGameprefs::Current1Level, chosen);
    engine::Prefs::setInt(MyGameprefs::GameTheme, 1);
    const Leveldata& data = levelDataTable()[static_cast<size_t>(chosen - 1)];
    // Each slot is written, with an empty string past the level's last mission line, so that text
    // from a level started earlier does not linger.
    for (size_t i = 0; i < MenuScript::TaskTextt.size(); ++i)
        MenuScript::TaskTextt[i] = i < data.MissionData.size() ? data.MissionData[i] : std::string();
    Loading_RS::levelName = MenuScript::MainGameScene;
    engine::SceneManager::loadScene("Loading");
}

namespace content {

void buildMenuStandIn() {
    using engine::GameObject;
    GameObject* controller = GameObject::create("MenuController");
    auto* menu = controller->addComponent<MenuStandIn>();

    GameObject* canvas = engine::makeCanvas("MenuCanvas", 0);
    GameObject* back = engine::makeStretchedUiObject(canvas, "Backdrop");
    back->addComponent<engine::Image>()->color = {0.10f, 0.16f, 0.22f, 1.0f};
    auto* title = engine::makeText(canvas, "Title", "DINOSTOMP", 84, {0.5f, 1.0f}, {0, -80}, {900, 110},
                                   engine::TextAnchor::MiddleCenter, kGold)
                      ->getComponent<engine::Text>();
    title->fontStyle = engine::FontStyle::Bold;
    engine::makeText(canvas, "Subtitle", "Choose a level", 34, {0.5f, 1.0f}, {0, -160}, {700, 50});

    GameObject* coins = engine::makeUiObject(canvas, "Coins", {1.0f, 1.0f}, {-170, -60}, {280, 70});
    engine::makeImage(coins, "CoinIcon", engine::SpriteFactory::icon(engine::Icon::Coin), {0.0f, 0.5f},
                      {40, 0}, {56, 56}, kGold);
    menu->CoinsTxt = engine::makeText(coins, "CoinsTxt", "0", 40, {0.0f, 0.5f}, {170, 0}, {180, 60},
                                      engine::TextAnchor::MiddleLeft, kGold)
                         ->getComponent<engine::Text>();

    // Five columns, four rows.
    constexpr float kCell = 150.0f, kGap = 22.0f;
    for (int level = 1; level <= kLevelCount; ++level) {
        // Levels count from 1, cells from 0: level 7 has index 6 and so column 1, row 1. Its
        // centre lies at x = (1 - 2) * 172 = -172 and y = 60 + 63.5 - 80 = 43.5.
        const int col = (level - 1) % 5, row = (level - 1) / 5;
        const glm::vec2 pos{(static_cast<float>(col) - 2.0f) * (kCell + kGap),
                            60.0f - (static_cast<float>(row) - 1.5f) * (kCell * 0.7f + kGap) - 80.0f};
        GameObject* b = engine::makeButton(canvas, MenuStandIn::buttonName(level),
                                           engine::SpriteFactory::roundedRect(150, 105, 20), {0.5f, 0.5f},
                                           pos, {kCell, kCell * 0.7f}, engine::strCat(level), kOpen);
        if (engine::Transform* label = b->transform().find("Text"))
            if (auto* t = label->gameObject()->getComponent<engine::Text>()) {
                t->fontSize = 48;
                t->fontStyle = engine::FontStyle::Bold;
            }
        GameObject* lock = engine::makeImage(b, "Lock", engine::SpriteFactory::icon(engine::Icon::Lock),
                                             {1.0f, 1.0f}, {-22, -22}, {36, 36}, {1, 1, 1, 0.9f});
        // The badge lies over the button's corner and would otherwise catch taps meant for the
        // button.
        lock->getComponent<engine::Image>()->raycastTarget = false;
        b->getComponent<engine::Button>()->addOnClick(
            menu, [menu, level](GameObject*) { menu->StartLevel(level); });
        menu->LevelButtons[static_cast<size_t>(level - 1)] = b;
    }
}

}  // namespace content
