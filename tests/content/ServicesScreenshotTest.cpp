// Draws the game-services screens and the pop-ups of the services over the menu, at three screen
// shapes, writes the pictures next to the test binary (services_*.png) and checks they are real
// pictures. Skipped where no OpenGL 3.3 context can be made without a display.
#include <gtest/gtest.h>

#include <functional>

#include "ads/AdManager.h"
#include "content/GameSettingKeys.h"
#include "content/GameSetup.h"
#include "content/Scenes.h"
#include "platform/app/Window.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screenshot.h"
#include "platform/services/Answer.h"
#include "platform/services/GameServicesClient.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Button.h"
#include "services/RatePage.h"
#include "services/SharePage.h"
#include "tests/support/OffscreenWindow.h"

using namespace engine;
using engine::services::GameServicesClient;

namespace {

// One picture to take. The test calls `open` after `closeAll` and a 0.1 s run, lets the engine run
// for `settle` seconds, then reads the frame. `name` goes into the file name, and the value
// "signin" also selects extra steps in the loop, so renaming that entry changes what the test
// does.
struct ShownScreen {
    const char* name;
    std::function<void()> open;
    float settle = 0.8f;  // seconds before the picture
};

// Clears the view between pictures so that one screen does not show in the next. The three named
// panels are destroyed outright, while the rate and share pages are closed through their instance,
// if there is one.
void closeAll() {
    for (const char* panel : {"SignInPrompt", "AchievementsScreen", "LeaderboardScreen"})
        for (GameObject* o : GameObject::findAll(panel)) GameObject::destroy(o);
    if (RatePage::instance) RatePage::instance->Close();
    if (SharePage::instance) SharePage::instance->Close();
}

}  // namespace

TEST(ServicesScreenshotTest, ScreensLookFinishedOnEveryShape) {
    [[maybe_unused]] test_support::DriverAllocations driver;
    setLogLevel(LogLevel::Error);
    content::declareGameSettings();
    // The prompt waits for the player.
    engine::services::setPlayerPresent(true);
    Prefs::installInMemory();
    GameServicesClient& client = GameServicesClient::get();

    // The order matters: "leaderboard_empty" has to come before "leaderboard", whose step reports
    // four scores to the same client. The entries are built once and run again for each screen
    // size.
    const ShownScreen screens[] = {
        {"signin", [&] { client.signIn({}); }},
        {"achievements", [&] { client.showAchievementsScreen(); }},
        {"leaderboard_empty", [&] { client.showLeaderboardScreen(); }},
        {"rate",
         [&] {
             if (AdManager::instance) AdManager::instance->RateCoins = 50;
             RatePage::instance->Open();
             RatePage::instance->StarClick(4);
         }},
        {"rate_thanks",
         [&] {
             RatePage::instance->Open();
             RatePage::instance->StarClick(2);
         }},
        {"share",
         [&] {
             if (AdManager::instance) AdManager::instance->ShareCoins = 75;
             SharePage::instance->Open();
         },
         3.2f},
        {"leaderboard",
         [&] {
             for (int s : {1000, 2450, 730, 12800})
                 client.reportScore(s, Settings::get().text("gs.leaderboard"), {});
             client.showLeaderboardScreen();
         }},
    };
    const glm::ivec2 sizes[] = {{1280, 800}, {1024, 768}, {720, 1280}, {1080, 2400}};
    for (const glm::ivec2 size : sizes) {
        std::string why;
        // Declared outside the inner block so that the window outlives the engine and renderer
        // made there: the block ends first, then the window goes at the end of the pass.
        std::unique_ptr<Window> window = test_support::openOffscreenWindow(size.x, size.y, &why);
        if (!window) GTEST_SKIP() << "no offscreen OpenGL 3.3: " << why;
        Prefs::installInMemory();
        // The client is shared by all the passes, and the previous one left its reported scores
        // and progress there, so it is reset before the next size.
        client.resetRun();
        {
            Engine e;
            content::setUpGame(e, {.audio = false, .drawing = true, .navCache = false});
            RenderSystem* renderer = test_support::addGlRenderer(e, size.x, size.y, &why);
            ASSERT_TRUE(renderer) << why;
            RenderSystem& rs = *renderer;
            e.loadSceneNow(content::kStartScene);
            e.runFor(1.5f);
            // Closes what the start scene may have opened by itself during the 1.5 s run.
            closeAll();
            // Signed in, with two achievements unlocked, for the screens that need it.
            client.signIn({});
            GameObject::find("SignInContinue")->getComponent<Button>()->click();
            const auto list = client.achievements();
            ASSERT_GE(list.size(), 2u);
            client.reportProgress(list[0].info.id, 100.0, {});
            client.reportProgress(list[2].info.id, 100.0, {});
            e.runFor(0.2f);
            for (const ShownScreen& s : screens) {
                SCOPED_TRACE(s.name);
                closeAll();
                // The setup above signed the player in, so this entry signs out first to have the
                // prompt to draw.
                if (std::string(s.name) == "signin") client.signOut();
                e.runFor(0.1f);
                s.open();
                e.runFor(s.settle);
                PixelImage img;
                ASSERT_TRUE(rs.backend().readPixels(img.width, img.height, img.rgba));
                // For example, the "rate" screen at 720 by 1280 goes to
                // services_rate_720x1280.png.
                const std::string file =
                    strCat(DS_BINARY_DIR, "/services_", s.name, "_", size.x, "x", size.y, ".png");
                ASSERT_TRUE(writePng(file, img, &why)) << why;
                EXPECT_TRUE(looksNonBlank(imageStats(img))) << file;
                if (std::string(s.name) == "signin") {
                    // Pressing the prompt's button signs in again, as the screens after this one
                    // are drawn for a signed-in player.
                    GameObject* cont = GameObject::find("SignInContinue");
                    ASSERT_NE(cont, nullptr);
                    cont->getComponent<Button>()->click();
                    e.runFor(0.1f);
                }
            }
            // Detaches the backend while the engine and the window are both still alive.
            rs.setBackend(nullptr);
        }
    }
    // The client, the player flag, the settings and the prefs are global and outlive this test, so
    // they are put back for whatever runs next in the same process.
    client.resetRun();
    engine::services::setPlayerPresent(false);
    Settings::get().reset();
    Prefs::installInMemory();
}
