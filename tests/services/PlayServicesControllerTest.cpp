#include <gtest/gtest.h>

#include "content/GameSettingKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/services/GameServicesClient.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "services/PlayServicesController.h"

namespace {

using engine::GameObject;
using engine::Prefs;
using engine::services::GameServicesClient;

// One run of the program: a fresh engine and controller over the same store.
struct GameRun {
    engine::Engine e;
    PlayServicesController* gs = nullptr;
    explicit GameRun(const char* answer) {
        GameServicesClient::get().resetRun();
        engine::Settings::get().set("answer", answer);
        e.addSystem<engine::UiSystem>();
        gs = GameObject::create("AdManager")->addComponent<PlayServicesController>();
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) e.frame(1.0f / 60.0f);
    }
    bool prompted() const { return GameServicesClient::get().promptOpen(); }
};

struct PlayServicesControllerTest : ::testing::Test {
    void SetUp() override {
        engine::setLogLevel(engine::LogLevel::Error);
        content::declareGameSettings();
        engine::Settings::get().set("gs.achievements", "A1,A2,A3,A4,A5");
        Prefs::installInMemory();
    }
    void TearDown() override {
        engine::Settings::get().reset();
        GameServicesClient::get().resetRun();
        engine::setLogLevel(engine::LogLevel::Info);
    }
    static std::string stored() {
        return Prefs::hasKey("IsGoogleAuthenticate") ? Prefs::getString("IsGoogleAuthenticate") : "(none)";
    }
};

TEST_F(PlayServicesControllerTest, SignInAcrossRuns) {
    // First run, the player cancels: nothing is stored and the next run asks again.
    {
        GameRun r("cancel");
        r.gs->CheckAutoSignIn();
        EXPECT_TRUE(r.prompted());
        r.frames(60);
        EXPECT_FALSE(r.gs->isSignedIn());
        EXPECT_EQ(stored(), "(none)");
        r.gs->CheckAutoSignIn();  // once per run
        EXPECT_FALSE(r.prompted());
    }
    // The next run asks again; this time the player continues.
    {
        GameRun r("accept");
        r.gs->CheckAutoSignIn();
        EXPECT_TRUE(r.prompted());
        r.frames(60);
        EXPECT_TRUE(r.gs->isSignedIn());
        EXPECT_EQ(stored(), "true");
    }
    // Remembered: signed in silently, no prompt.
    {
        GameRun r("cancel");
        r.gs->CheckAutoSignIn();
        EXPECT_FALSE(r.prompted());
        r.frames(3);
        EXPECT_TRUE(r.gs->isSignedIn());
        GameServicesClient::get().signOut();  // the player signs out on the device
    }
    // Signed out: the silent sign-in fails without a prompt and the stored "true" stays; the
    // leaderboard button then prompts, and the screen opens on the next tap once signed in.
    {
        GameRun r("accept");
        r.gs->CheckAutoSignIn();
        EXPECT_FALSE(r.prompted());
        r.frames(3);
        EXPECT_FALSE(r.gs->isSignedIn());
        EXPECT_EQ(stored(), "true");
        r.gs->ShowLeaderBoards();
        EXPECT_TRUE(r.prompted());
        r.frames(60);
        EXPECT_TRUE(r.gs->isSignedIn());
        EXPECT_EQ(GameObject::find("LeaderboardScreen"), nullptr) << "not opened by itself";
        r.gs->ShowLeaderBoards();
        EXPECT_NE(GameObject::find("LeaderboardScreen"), nullptr);
    }
}

TEST_F(PlayServicesControllerTest, AchievementLevelLists) {
    struct Case {
        const char* name;
        std::vector<int> levels;
        int completed;
        const char* unlocked;  // the id reported, or "" for none
    } cases[] = {
        {"listed level 10 is slot 1", {5, 10, 15}, 10, "A2"},
        {"unlisted level", {5, 10, 15}, 7, ""},
        {"first position of a level listed twice", {3, 5, 3, 8}, 3, "A1"},
        {"tenth entry is slot 9", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 10, "A1"},
        {"eleventh entry has no slot", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 11, ""},
        {"sixth entry is slot 5 (A1 again)", {1, 2, 3, 4, 5, 6}, 6, "A1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::installInMemory();
        GameRun r("accept");
        r.gs->SignIn();
        r.frames(60);
        ASSERT_TRUE(r.gs->isSignedIn());
        r.gs->UnlockAchievementsInLvls = c.levels;
        r.gs->Check_UnlockAchievement(c.completed);
        r.frames(2);
        std::string got;
        for (const auto& a : GameServicesClient::get().achievements())
            if (a.unlocked) got += a.info.id;
        EXPECT_EQ(got, c.unlocked);
    }
}

TEST_F(PlayServicesControllerTest, NotSignedInSkipsAchievementsAndScoresQuietly) {
    GameRun r("cancel");
    r.gs->Check_UnlockAchievement(1);
    r.gs->SubmitScoreToLB(1000);
    r.frames(2);
    for (const auto& a : GameServicesClient::get().achievements()) EXPECT_FALSE(a.unlocked);
    EXPECT_TRUE(GameServicesClient::get().topScores(r.gs->LeaderboardId).empty());
    EXPECT_FALSE(r.prompted());
}

TEST_F(PlayServicesControllerTest, DefaultLevelsAndTheScreenTexts) {
    engine::Settings::get().reset();
    content::declareGameSettings();
    GameRun r("accept");
    EXPECT_EQ(r.gs->UnlockAchievementsInLvls, (std::vector<int>{1, 3, 4, 10, 20}));
    const auto list = GameServicesClient::get().achievements();
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].info.description, "Complete level 1");
    EXPECT_EQ(list[4].info.description, "Complete level 20");
    EXPECT_EQ(r.gs->AchievementIds[5], r.gs->AchievementIds[0]);
    EXPECT_EQ(r.gs->AchievementIds[7], r.gs->AchievementIds[1]);
    EXPECT_EQ(PlayServicesController::parseLevelList(" 2, x ,0,7"), (std::vector<int>{2, 7}));
}

}  // namespace
