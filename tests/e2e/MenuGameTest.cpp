// A whole game from a fresh store, the way a new player goes: the welcome gift is claimed, its
// coins buy a dinosaur on the dinosaur page, that dinosaur is chosen, the level is chosen on the
// level page and played to the end with it. Headless, fixed 1/30 s frames.
#include <gtest/gtest.h>

#include <algorithm>

#include "ads/bannerAd.h"
#include "content/Autoplay.h"
#include "content/GameSetup.h"
#include "content/PlayScene.h"
#include "content/Scenes.h"
#include "dino/DinoController.h"
#include "level/GamePlayScript.h"
#include "level/Loading_RS.h"
#include "menu/DinoData.h"
#include "menu/LevelSelectionPage.h"
#include "menu/MenuScript.h"
#include "menu/UpgardePage.h"
#include "menu/WelcomeGiftPage.h"
#include "missions/DinoCollider.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/RenderSettings.h"
#include "state/MyGameprefs.h"

namespace {

// Every run starts from the menu with a new, empty store and no state left by an earlier run.
void startFresh() {
    engine::setLogLevel(engine::LogLevel::Error);
    Loading_RS::levelName = "Menu";
    MenuScript::ComingForLevels = false;
    MenuScript::TaskTextt = {};
    LevelSelectionPage::CurrentLevel = 0;
    DinoCollider::Is_LeveComplete = false;
    DinoCollider::DamageScore = 0;
    GamePlayScript::dragBegin = false;
    bannerAd::instance = nullptr;
    engine::Prefs::installInMemory();
}

}  // namespace

TEST(MenuGame, ANewPlayerBuysADinosaurWithTheWelcomeGiftAndPlaysWithIt) {
    startFresh();

    constexpr int kDino = 2;  // the first one for sale
    const int price = dinoDataTable()[kDino].price;
    ASSERT_LE(price, WelcomeGiftPage::kGiftCoins) << "the welcome gift should buy the first dinosaur";

    engine::Engine e;
    content::setUpGame(e, {.audio = false, .navCache = false});
    const float playShadows = engine::RenderSettings::current().shadowDistance;
    content::Autoplay driver(content::MenuWalk::Goal{.level = 1, .dino = kDino, .buy = true});
    e.loadSceneNow(content::kStartScene);
    bool sawGift = false;
    float menuShadows = playShadows;
    while (!driver.finished() && e.unscaledTime() < 600.0) {
        driver.beforeFrame(e);
        e.frame(1.0f / 30.0f);
        if (WelcomeGiftPage::instance && WelcomeGiftPage::instance->gameObject()->activeInHierarchy())
            sawGift = true;
        if (UpgardePage::mee && UpgardePage::mee->gameObject()->activeInHierarchy())
            menuShadows = std::min(menuShadows, engine::RenderSettings::current().shadowDistance);
    }
    ASSERT_TRUE(driver.finished());
    // The dinosaur page draws its podium's shadows from a map of its own; play gets its own back.
    EXPECT_LT(menuShadows, playShadows);
    EXPECT_EQ(engine::RenderSettings::current().shadowDistance, playShadows);
    EXPECT_TRUE(driver.result().complete) << driver.result().line();
    EXPECT_TRUE(sawGift);
    EXPECT_EQ(engine::Prefs::getString("IsGotWelcomeGift"), "true");
    EXPECT_EQ(engine::Prefs::getString("dino2"), "true");
    EXPECT_EQ(engine::Prefs::getInt(MyGameprefs::SelectedDino, -1), kDino);
    EXPECT_EQ(engine::Prefs::getInt(MyGameprefs::Coinns),
              WelcomeGiftPage::kGiftCoins - price + driver.result().coins);
    // The dinosaur that played is the one bought.
    const content::PlayScene& s = content::lastPlayScene();
    ASSERT_NE(s.controller, nullptr);
    ASSERT_GT(s.controller->MyDino.size(), static_cast<size_t>(kDino));
    for (size_t i = 0; i < s.controller->MyDino.size(); ++i)
        EXPECT_EQ(s.controller->MyDino[i]->activeSelf(), i == kDino) << i;
}

// A returning player's choice stands: the way to the level passes the dinosaur page, which opens
// on the first dinosaur, and plays with the one chosen before.
TEST(MenuGame, AReturningPlayerPlaysWithTheDinosaurChosenBefore) {
    startFresh();
    engine::Prefs::setString("IsGotWelcomeGift", "true");
    constexpr int kDino = 12;  // open from the start
    engine::Prefs::setInt(MyGameprefs::SelectedDino, kDino);

    engine::Engine e;
    content::setUpGame(e, {.audio = false, .navCache = false});
    content::Autoplay driver(content::MenuWalk::Goal{.level = 1});
    e.loadSceneNow(content::kStartScene);
    while (!driver.finished() && e.unscaledTime() < 600.0) {
        driver.beforeFrame(e);
        e.frame(1.0f / 30.0f);
    }
    ASSERT_TRUE(driver.finished());
    EXPECT_EQ(engine::Prefs::getInt(MyGameprefs::SelectedDino, -1), kDino);
    const content::PlayScene& s = content::lastPlayScene();
    ASSERT_NE(s.controller, nullptr);
    ASSERT_GT(s.controller->MyDino.size(), static_cast<size_t>(kDino));
    EXPECT_TRUE(s.controller->MyDino[kDino]->activeSelf());
}
