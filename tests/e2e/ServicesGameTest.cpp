// Whole games with the real outside-service stand-ins: the analytics events and achievements of
// played levels, the rating pop-up after a listed level, and leaving a level by the pause page.
// Headless, fixed 1/30 s frames; the autoplay driver plays through the screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "ads/AdManager.h"
#include "ads/MenuAdPage.h"
#include "ads/bannerAd.h"
#include "content/Autoplay.h"
#include "content/GameSettingKeys.h"
#include "content/GameSetup.h"
#include "content/Scenes.h"
#include "level/GamePlayScript.h"
#include "level/Loading_RS.h"
#include "menu/MenuScript.h"
#include "missions/DinoCollider.h"
#include "missions/GameTimerHandler.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/services/EventLog.h"
#include "platform/services/GameServicesClient.h"
#include "platform/settings/Settings.h"
#include "platform/ui/UiElement.h"
#include "platform/ui/UiSystem.h"
#include "services/AppShell.h"
#include "services/RatePage.h"
#include "state/MyGameprefs.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::services::EventLog;
using engine::services::GameServicesClient;

constexpr float kDt = 1.0f / 30.0f;

struct ServicesGameTest : ::testing::Test {
    std::string eventFile;

    void SetUp() override {
        engine::setLogLevel(engine::LogLevel::Error);
        content::declareGameSettings();
        engine::Prefs::installInMemory();
        eventFile =
            (fs::temp_directory_path() / ("dinostomp-e2e-events-" + std::to_string(::getpid()) + ".jsonl"))
                .string();
        fs::remove(eventFile);
        EventLog::setPath(eventFile);
    }
    void TearDown() override {
        EventLog::setPath("");
        fs::remove(eventFile);
        engine::Settings::get().reset();
        GameServicesClient::get().resetRun();
        engine::setLogLevel(engine::LogLevel::Info);
    }

    // What a new run of the program starts with (the store stays).
    static void newProcess() {
        Loading_RS::levelName = "Menu";
        MenuScript::ComingForLevels = false;
        MenuScript::TaskTextt = {};
        DinoCollider::Is_LeveComplete = false;
        DinoCollider::DamageScore = 0;
        GamePlayScript::dragBegin = false;
        bannerAd::instance = nullptr;
        GameServicesClient::get().resetRun();
    }

    std::vector<std::string> events() const {
        std::vector<std::string> out;
        for (const auto& ev : EventLog::readLast(eventFile, 1000)) out.push_back(ev.name);
        return out;
    }

    // A finger taps the widget where it stands.
    static void tapObject(engine::Engine& e, GameObject* o) {
        ASSERT_NE(o, nullptr);
        ASSERT_TRUE(o->activeInHierarchy()) << o->name() << " is not on screen";
        const glm::vec2 at = engine::uiScreenRect(*o).center();
        e.input().touchDown(5, at);
        e.frame(kDt);
        e.input().touchUp(5, at);
        e.frame(kDt);
    }
    // The newest shown object of that name.
    static void tap(engine::Engine& e, const std::string& name) {
        GameObject* o = nullptr;
        for (GameObject* c : GameObject::findAll(name))
            if (c->activeInHierarchy()) o = c;
        ASSERT_NE(o, nullptr) << name << " is not on screen";
        tapObject(e, o);
    }
    static bool runUntil(engine::Engine& e, const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
            if (done()) return true;
            e.frame(kDt);
        }
        return done();
    }
};

TEST_F(ServicesGameTest, AutoplayOfLevelsOneToFiveLeavesItsEventsAndUnlocksTheirAchievements) {
    engine::Settings::get().set("answer", "accept");  // the first run's sign-in prompt is accepted
    for (int level = 1; level <= 5; ++level) {
        SCOPED_TRACE(level);
        newProcess();
        engine::Engine e;
        content::setUpGame(e, {.audio = false, .navCache = false});
        content::Autoplay driver(level);
        e.loadSceneNow(content::kStartScene);
        while (!driver.finished() && e.unscaledTime() < 1200.0) {
            driver.beforeFrame(e);
            e.frame(kDt);
        }
        ASSERT_TRUE(driver.result().complete) << driver.result().line();
        // The complete page's next button, as the player goes on.
        e.runFor(0.5f, kDt);
        tap(e, "Nextlevel");
        e.runFor(1.0f, kDt);  // answers of the reports arrive
        EXPECT_TRUE(GameServicesClient::get().isSignedIn()) << "prompted on the first run, silent later";
    }
    // Each level's start and completion, in order.
    std::vector<std::string> levelEvents;
    for (const std::string& name : events())
        if (name.rfind("Level", 0) == 0) levelEvents.push_back(name);
    std::vector<std::string> expected;
    for (int level = 1; level <= 5; ++level) {
        expected.push_back("Levelstart_" + std::to_string(level));
        expected.push_back("LevelCompleted_" + std::to_string(level));
    }
    EXPECT_EQ(levelEvents, expected);
    // The achievements of levels 1, 3 and 4 (of 1, 3, 4, 10, 20) and no others.
    std::string unlocked;
    for (const auto& a : GameServicesClient::get().achievements()) unlocked += a.unlocked ? "1" : "0";
    EXPECT_EQ(unlocked, "11100");
}

// Plays `level` to its end through the autoplay driver in a new engine (the store stays).
content::AutoplayResult playLevel(engine::Engine& e, int level, bool idle = false) {
    content::setUpGame(e, {.audio = false, .navCache = false});
    content::Autoplay driver(level, idle);
    e.loadSceneNow(content::kStartScene);
    while (!driver.finished() && e.unscaledTime() < 1200.0) {
        driver.beforeFrame(e);
        e.frame(kDt);
    }
    return driver.result();
}

TEST_F(ServicesGameTest, ACompletedListedLevelOpensTheRatingPopUpAndFiveStarsOpenTheStoreAndPay) {
    // Level 2 is in the shipped document's rating levels (50 coins); the network is there.
    engine::Settings::get().set("net.reachability", "online");
    engine::Settings::get().set("answer", "cancel");
    for (const char* fill : {"ads.net1.fill", "ads.net2.fill", "ads.net3.fill"})
        engine::Settings::get().set(fill, "0");  // no interstitial over the pop-up
    engine::Prefs::setInt(MyGameprefs::UnLckLevels1, 2);
    newProcess();
    engine::Engine e;
    const content::AutoplayResult r = playLevel(e, 2);
    ASSERT_TRUE(r.complete) << r.line();
    e.runFor(0.5f, kDt);
    tap(e, "Nextlevel");
    ASSERT_TRUE(runUntil(
        e, [] { return RatePage::instance && RatePage::instance->isOpen(); }, 5.0f))
        << "the rating pop-up follows the complete page's hook";
    e.runFor(0.6f, kDt);  // its slide-in
    // The menu's advert page of the first arrival in the menu lies over it: closed as a player would.
    if (MenuAdPage::instance && MenuAdPage::instance->isOpen()) {
        e.runFor(3.5f, kDt);  // its close button grows in
        tapObject(e, MenuAdPage::instance->CloseBtn.get());
        e.runFor(0.5f, kDt);
    }
    const int coins = engine::Prefs::getInt(MyGameprefs::Coinns);
    tap(e, "Star5");
    tapObject(e, RatePage::instance->RateBtn.get());  // the pop-up's (the title page has one too)
    EXPECT_EQ(engine::Prefs::getString("IsRated"), "true");
    EXPECT_FALSE(RatePage::instance->isOpen());
    EXPECT_NE(GameObject::find("StorePage"), nullptr) << "the store page of the game";
    ASSERT_TRUE(runUntil(
        e, [&] { return engine::Prefs::getInt(MyGameprefs::Coinns) > coins; }, 4.0f));
    EXPECT_EQ(engine::Prefs::getInt(MyGameprefs::Coinns), coins + 50);
    std::vector<std::string> ev = events();
    EXPECT_NE(std::find(ev.begin(), ev.end(), "RatePopupClicked"), ev.end());
}

TEST_F(ServicesGameTest, LeavingALevelByThePausePagesHomeButtonUnlocksNothing) {
    engine::Settings::get().set("answer", "accept");
    for (const char* fill : {"ads.net1.fill", "ads.net2.fill", "ads.net3.fill"})
        engine::Settings::get().set(fill, "0");  // no advert over the pages
    newProcess();
    engine::Engine e;
    content::setUpGame(e, {.audio = false, .navCache = false});
    content::Autoplay driver(1, /*idle*/ true);
    e.loadSceneNow(content::kStartScene);
    // Into the level (the idle driver leaves the dinosaur standing) until the countdown runs.
    float firstSeen = -1.0f;
    ASSERT_TRUE(runUntil(
        e,
        [&] {
            driver.beforeFrame(e);
            GameTimerHandler* timer = GameTimerHandler::myScript;
            if (e.sceneName() != content::kPlayScene || !timer) return false;
            if (firstSeen < 0.0f) firstSeen = timer->mf_LevelCompleteTimer;
            return timer->mf_LevelCompleteTimer < firstSeen - 2.0f;
        },
        120.0f));
    ASSERT_TRUE(GameServicesClient::get().isSignedIn());
    // What the pause page's "Home_btn" hands the orchestrator, with the level still running.
    ASSERT_NE(AdManager::instance, nullptr);
    AdManager::instance->RunActions(AdManager::PageType::LC, 1, 0);
    e.runFor(1.0f, kDt);
    for (const auto& a : GameServicesClient::get().achievements()) EXPECT_FALSE(a.unlocked) << a.info.id;
}

}  // namespace
