// Draws the advertisement layer as a player meets it, at three screen shapes, writes the pictures
// next to the test binary (ads_*.png) and checks they are real pictures: the menu advert page over
// the menu, an interstitial, the coins-added pop-up, the banner strip over the play scene's HUD
// and the more-games panel beside the level-complete page. Skipped where no OpenGL 3.3 context
// can be made without a display.
#include <gtest/gtest.h>

#include <functional>

#include "ads/AdController.h"
#include "ads/AdManager.h"
#include "ads/CallbacksController.h"
#include "ads/LCMoreGames.h"
#include "ads/MenuAdPage.h"
#include "ads/XMLReader.h"
#include "content/GameSettingKeys.h"
#include "content/GameSetup.h"
#include "content/Scenes.h"
#include "level/Loading_RS.h"
#include "level/PlayArea.h"
#include "platform/ui/Button.h"
#include "platform/app/Window.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/net/Downloads.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screenshot.h"
#include "platform/services/Answer.h"
#include "platform/services/StandInAdNetwork.h"
#include "platform/settings/Settings.h"
#include "state/MyGameprefs.h"
#include "tests/support/OffscreenWindow.h"

using namespace engine;

namespace {

// Frames until `done` holds (at most `seconds`), letting downloads land.
bool runUntil(Engine& e, const std::function<bool()>& done, float seconds) {
    for (float t = 0.0f; t < seconds; t += 1.0f / 30.0f) {
        if (done()) return true;
        while (net::transferringCount() > 0) {
        }
        e.frame(1.0f / 30.0f);
    }
    return done();
}

void shoot(RenderSystem& rs, const char* name, glm::ivec2 size) {
    PixelImage img;
    ASSERT_TRUE(rs.backend().readPixels(img.width, img.height, img.rgba));
    const std::string file = strCat(DS_BINARY_DIR, "/ads_", name, "_", size.x, "x", size.y, ".png");
    std::string why;
    ASSERT_TRUE(writePng(file, img, &why)) << why;
    EXPECT_TRUE(looksNonBlank(imageStats(img))) << file;
}

}  // namespace

TEST(AdsScreenshotTest, AdvertsAndPopUpsLookFinishedOnEveryShape) {
    [[maybe_unused]] test_support::DriverAllocations driver;
    setLogLevel(LogLevel::Error);
    content::declareGameSettings();
    services::setPlayerPresent(true);  // the adverts wait for a tap
    Settings::get().set("ads.interstitial_close_delay", "0.5");
    const glm::ivec2 sizes[] = {{1280, 800}, {1024, 768}, {720, 1280}, {1080, 2400}};
    for (const glm::ivec2 size : sizes) {
        SCOPED_TRACE(size.x);
        std::string why;
        std::unique_ptr<Window> window = test_support::openOffscreenWindow(size.x, size.y, &why);
        if (!window) GTEST_SKIP() << "no offscreen OpenGL 3.3: " << why;
        Prefs::installInMemory();
        Prefs::setString("IsGotWelcomeGift", "true");
        Prefs::setInt(MyGameprefs::UnLckLevels1, 3);
        services::StandInAdNetwork::resetAll();
        {
            Engine e;
            content::setUpGame(e, {.audio = false, .drawing = true, .navCache = false});
            RenderSystem* renderer = test_support::addGlRenderer(e, size.x, size.y, &why);
            ASSERT_TRUE(renderer) << why;
            RenderSystem& rs = *renderer;
            e.loadSceneNow(content::kStartScene);

            // The menu advert over the menu, its close button grown in (after the player has
            // answered the game services' sign-in prompt, which holds game time).
            ASSERT_TRUE(runUntil(e, [] { return GameObject::find("SignInCancel") != nullptr; }, 12.0f));
            GameObject::find("SignInCancel")->getComponent<Button>()->click();
            ASSERT_TRUE(runUntil(e, [] { return MenuAdPage::instance && MenuAdPage::instance->isOpen(); }, 12.0f));
            e.runFor(3.2f, 1.0f / 30.0f);
            shoot(rs, "menuad", size);
            MenuAdPage::instance->Close();

            // An interstitial of network 1 with its close button.
            AdController::instance->LoadNet1Interstitial();
            ASSERT_TRUE(runUntil(e, [] { return AdController::instance->IsNet1InterstitialReady(); }, 5.0f));
            AdController::instance->ShowNet1Interstitial();
            e.runFor(1.0f, 1.0f / 30.0f);
            shoot(rs, "interstitial", size);
            if (GameObject* close = GameObject::find("AdCloseBtn")) close->getComponent<Button>()->click();
            e.runFor(0.3f, 1.0f / 30.0f);

            // The coins-added pop-up after a watched video.
            CallbacksController::instance->AddCoins(500, AdManager::RewardDescType::WatchVideo,
                                                    AdManager::RewardType::Coins);
            e.runFor(3.3f, 1.0f / 30.0f);
            shoot(rs, "coins", size);
            if (GameObject* close = GameObject::find("CoinsCloseBtn")) close->getComponent<Button>()->click();

            // The banner strip over the HUD, and the more-games panel beside the complete page.
            Prefs::setInt(MyGameprefs::Current1Level, 1);
            Loading_RS::levelName = content::kPlayScene;
            e.loadScene(content::kPlayScene);
            ASSERT_TRUE(runUntil(e, [] { return PlayArea::mYScript != nullptr; }, 10.0f));
            e.runFor(1.8f, 1.0f / 30.0f);
            if (GameObject* go = GameObject::find("MissionContinue")) go->getComponent<Button>()->click();
            e.runFor(1.0f, 1.0f / 30.0f);
            shoot(rs, "hud_banner", size);
            PlayArea::mYScript->LevelCompleteIn();
            e.runFor(3.5f, 1.0f / 30.0f);
            shoot(rs, "complete_moregames", size);
            rs.setBackend(nullptr);
        }
    }
    services::setPlayerPresent(false);
    Settings::get().reset();
    Prefs::installInMemory();
}
