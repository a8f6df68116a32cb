// The stand-in menu: the first-run fill, the level grid's locks, and a level start that hands the
// play scene what the menu hands it.
#include <gtest/gtest.h>

#include <string>

#include "content/MenuStandIn.h"
#include "level/Loading_RS.h"
#include "menu/MenuScript.h"
#include "missions/DinoCollider.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiElement.h"
#include "platform/ui/UiSystem.h"
#include "state/LevelData.h"
#include "state/MyGameprefs.h"

namespace {

// Brings up a menu scene on an in-memory store and runs one frame. The order matters: the store is
// installed before the unlock value is written, and both precede the scene load that builds the
// menu from them.
struct MenuRun {
    engine::Engine e;
    // Zero writes no unlock value, which leaves the store empty as on a first start.
    explicit MenuRun(int unlocked = 0) {
        engine::setLogLevel(engine::LogLevel::Error);
        engine::Prefs::installInMemory();
        if (unlocked > 0) engine::Prefs::setInt(MyGameprefs::UnLckLevels1, unlocked);
        // These statics outlive the engine, so values left by an earlier test must be reset here.
        Loading_RS::levelName = "Menu";
        MenuScript::TaskTextt = {};
        e.addSystem<engine::UiSystem>();
        e.setScreenSize(1280, 800);
        e.registerScene("Menu", 1, [] { content::buildMenuStandIn(); });
        // An empty scene is enough, because the tests only check that a level start arrives here.
        e.registerScene("Loading", 2, [] {});
        e.loadSceneNow("Menu");
        e.frame(1.0f / 60.0f);
    }
    engine::GameObject* button(int level) { return engine::GameObject::find(MenuStandIn::buttonName(level)); }
    // Press and release each get their own frame, at the same point, so the UI sees a complete
    // tap.
    void tap(int level) {
        const engine::UiRect r = engine::uiScreenRect(*button(level));
        e.input().touchDown(5, r.center());
        e.frame(1.0f / 60.0f);
        e.input().touchUp(5, r.center());
        e.frame(1.0f / 60.0f);
    }
};

TEST(MenuStandIn, AFirstStartFillsTheStoreAndOpensOnlyLevelOne) {
    // Both flags are raised before the menu is built, since building it is what should lower them.
    DinoCollider::Is_LeveComplete = true;  // left up by an interrupted level
    MenuScript::ComingForLevels = true;
    MenuRun m;
    // The fallback of -1 differs from each expected number, so a key that was never written fails
    // the check.
    EXPECT_EQ(engine::Prefs::getInt(MyGameprefs::GameMode, -1), 0);
    EXPECT_EQ(engine::Prefs::getInt(MyGameprefs::GameTheme, -1), 1);
    EXPECT_EQ(engine::Prefs::getInt(MyGameprefs::Coinns, -1), 0);
    EXPECT_EQ(engine::Prefs::getInt(MyGameprefs::UnLckLevels1, -1), 1);
    EXPECT_EQ(engine::Prefs::getString("dino10"), "false");
    EXPECT_FALSE(DinoCollider::Is_LeveComplete);
    EXPECT_FALSE(MenuScript::ComingForLevels);
    EXPECT_TRUE(m.button(1)->getComponent<engine::Button>()->interactable);
    EXPECT_FALSE(m.button(2)->getComponent<engine::Button>()->interactable);
}

TEST(MenuStandIn, ATapOnAnOpenLevelStartsItThroughTheLoadingScene) {
    MenuRun m(/*unlocked*/ 4);
    for (int level = 1; level <= kLevelCount; ++level)
        EXPECT_EQ(m.button(level)->getComponent<engine::Button>()->interactable, level <= 4) << level;
    m.tap(4);
    EXPECT_EQ(m.e.sceneName(), "Loading");
    EXPECT_EQ(engine::Prefs::getInt(MyGameprefs::Current1Level), 4);
    EXPECT_EQ(engine::Prefs::getInt(MyGameprefs::GameTheme), 1);
    EXPECT_EQ(Loading_RS::levelName, "GamePlay");
    // The table counts from zero, so level 4 is entry 3.
    const Leveldata& data = levelDataTable()[3];
    for (size_t i = 0; i < 4; ++i) {
        // Stops before an empty optional is dereferenced on the next line.
        ASSERT_TRUE(MenuScript::TaskTextt[i].has_value()) << i;
        EXPECT_EQ(*MenuScript::TaskTextt[i], data.MissionData[i]) << i;
    }
}

TEST(MenuStandIn, ALockedLevelIgnoresTapsAndAStartIsClampedToTheHighestOpenLevel) {
    MenuRun m(/*unlocked*/ 2);
    m.tap(7);
    EXPECT_EQ(m.e.sceneName(), "Menu");
    EXPECT_EQ(engine::Prefs::getInt(MyGameprefs::Current1Level), 0);
    // Calling the start directly goes past the locked button, so the clamp itself is tested: 7
    // becomes 2.
    MenuStandIn::instance->StartLevel(7);
    EXPECT_EQ(engine::Prefs::getInt(MyGameprefs::Current1Level), 2);
    // Beyond the last level (after completing it the unlock value is 21): the last level.
    engine::Prefs::setInt(MyGameprefs::UnLckLevels1, 21);
    // Here the unlock value alone would still let 21 through, so the level count has to be the
    // final limit.
    MenuStandIn::instance->StartLevel(25);
    EXPECT_EQ(engine::Prefs::getInt(MyGameprefs::Current1Level), kLevelCount);
}

}  // namespace
