/*
 * Drives the game services client through sign-in, reports, storage and its screens on a real
 * engine, clicking buttons directly on their components instead of through pointer input. The
 * client is one shared object that outlives the engine of a single test, so an empty preferences
 * store together with resetRun() is what separates tests. Inside a test, resetRun() alone plays a
 * new start of the program over the same stored data. Answers come back through callbacks on later
 * frames, so a test makes a request, runs frames and then looks at the outcome.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/services/GameServicesClient.h"
#include "platform/services/Overlay.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiElement.h"
#include "platform/ui/UiSystem.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::services::GameServicesClient;

struct GameServicesClientTest : ::testing::Test {
    engine::Engine e;
    GameServicesClient& client = GameServicesClient::get();

    // The empty store goes in before the client is reset, so neither a remembered account nor
    // earlier progress reaches the next test.
    void SetUp() override {
        engine::setLogLevel(engine::LogLevel::Error);
        e.addSystem<engine::UiSystem>();
        e.setScreenSize(1280, 800);
        engine::Prefs::installInMemory();
        client.resetRun();
        // The order matters: the tests read achievements()[0] as A1 and achievements()[1] as A2.
        client.defineAchievements(
            {{"A1", "First Stomp", "Complete level 1"}, {"A2", "City Wrecker", "Complete level 3"}});
        client.defineLeaderboard("lb", "High scores");
    }
    // Settings are shared by the whole process. An "answer" left behind would decide the sign-in
    // prompt of a later test.
    void TearDown() override {
        engine::Settings::get().reset();
        client.resetRun();
        engine::setLogLevel(engine::LogLevel::Info);
    }
    // Three frames, 0.05 s, give pending answers time to arrive and closed panels time to go.
    void frames(int n = 3) {
        for (int i = 0; i < n; ++i) e.frame(1.0f / 60.0f);
    }
    // Signs in through the prompt, pressing "Continue" before anything could answer for the player.
    void signInByHand() {
        // No callback is given, so the outcome is read from isSignedIn() once the frames have run.
        client.signIn({});
        GameObject* cont = GameObject::find("SignInContinue");
        ASSERT_NE(cont, nullptr);
        cont->getComponent<engine::Button>()->click();
        frames();
        ASSERT_TRUE(client.isSignedIn());
    }
    // A panel that is not there gives an empty list, so a has() check for a text fails instead of
    // reading through null.
    static std::vector<std::string> texts(const char* panel) {
        std::vector<std::string> out;
        GameObject* p = GameObject::find(panel);
        if (p)
            for (engine::Text* t : p->getComponentsInChildren<engine::Text>()) out.push_back(t->plainText());
        return out;
    }
    // Compares whole strings, so "Unlocked" has to be a text of its own and cannot be met by "1 of
    // 2 unlocked".
    static bool has(const std::vector<std::string>& v, const std::string& s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    }
};

TEST_F(GameServicesClientTest, ThePromptAnswersOnALaterFrameAndOnlyContinueRemembersTheAccount) {
    struct Case {
        const char* answer;
        bool signedIn;
    } cases[] = {{"cancel", false}, {"accept", true}, {"auto", false}};  // auto: nobody draws here
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // The cases share one fixture. Without a new store, the account remembered by "accept"
        // would still be there in the "auto" case.
        engine::Prefs::installInMemory();
        client.resetRun();
        engine::Settings::get().set("answer", c.answer);
        int answers = 0;
        // Starts as the opposite of what is expected, so only a callback that really ran can make
        // the later comparison hold.
        bool result = !c.signedIn;
        client.signIn([&](bool ok) {
            ++answers;
            result = ok;
        });
        EXPECT_TRUE(client.promptOpen());
        EXPECT_TRUE(engine::services::Overlay::modalOpen());
        EXPECT_EQ(answers, 0) << "never inside the call";
        // 60 frames are one second of engine time, and the count must still be exactly one
        // afterwards.
        frames(60);
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(result, c.signedIn);
        EXPECT_EQ(client.isSignedIn(), c.signedIn);
        EXPECT_FALSE(client.promptOpen());
        EXPECT_EQ(client.rememberedPlayer(), c.signedIn ? GameServicesClient::kLocalPlayer : "");
    }
}

TEST_F(GameServicesClientTest, SilentSignInNeedsTheRememberedAccountAndSignOutForgetsIt) {
    // Starts as true, so the false below has to come from the callback.
    bool ok = true;
    client.signInSilently([&](bool r) { ok = r; });
    frames();
    EXPECT_FALSE(ok);
    EXPECT_FALSE(client.promptOpen()) << "a silent sign-in never shows anything";

    signInByHand();
    // Drops the signed-in state but leaves the preferences store alone, and from that store the
    // silent sign-in finds the account again.
    client.resetRun();  // the next run
    client.signInSilently([&](bool r) { ok = r; });
    frames();
    EXPECT_TRUE(ok);
    EXPECT_TRUE(client.isSignedIn());

    client.signOut();
    client.resetRun();
    // ok is still true from the run before, so false here shows that signing out removed the
    // stored account and not just the session.
    client.signInSilently([&](bool r) { ok = r; });
    frames();
    EXPECT_FALSE(ok);
    EXPECT_FALSE(client.isSignedIn());
}

TEST_F(GameServicesClientTest, ReportsNeedASignedInPlayerAndKeepTheFirstUnlockTime) {
    bool ok = true;
    // Refused without a player, and also not kept for later: A1 has to stay locked.
    client.reportProgress("A1", 100.0, [&](bool r) { ok = r; });
    frames();
    EXPECT_FALSE(ok);
    EXPECT_FALSE(client.achievements()[0].unlocked);

    signInByHand();
    client.reportProgress("A2", 40.0, {});
    client.reportProgress("A1", 100.0, [&](bool r) { ok = r; });
    frames();
    EXPECT_TRUE(ok);
    auto list = client.achievements();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(list[0].unlocked);
    EXPECT_FALSE(list[1].unlocked);
    EXPECT_DOUBLE_EQ(list[1].percent, 40.0);
    const std::string first = list[0].unlockedAt;
    // The clock is real, so just the first two digits are compared. They show that the stored time
    // begins with the year.
    EXPECT_EQ(first.substr(0, 2), "20");

    // Again, lower, and nonsense: the unlock and its time stay.
    usleep(5000);
    client.reportProgress("A1", 100.0, {});
    client.reportProgress("A1", 10.0, {});
    // ok is still true from the accepted report above, so false shows that the NaN itself was
    // refused.
    client.reportProgress("A1", std::nan(""), [&](bool r) { ok = r; });
    frames();
    EXPECT_FALSE(ok);
    list = client.achievements();
    EXPECT_TRUE(list[0].unlocked);
    EXPECT_EQ(list[0].unlockedAt, first);
    // Progress never goes down: neither the 10 nor the NaN replaces the 100.
    EXPECT_DOUBLE_EQ(list[0].percent, 100.0);
}

TEST_F(GameServicesClientTest, EveryWriteIsInTheFileWhenTheCallReturns) {
    // The process id in the name keeps test programs that run side by side out of each other's
    // directory, and remove_all() clears leftovers under the same name.
    const fs::path dir = fs::temp_directory_path() / ("dinostomp-gs-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const std::string file = (dir / "prefs.sqlite").string();
    engine::Prefs::install(engine::PrefsStore::open(file));
    engine::Prefs::setString("coins_text", "kept");
    signInByHand();
    client.reportProgress("A1", 100.0, {});
    // No frame runs between the reports and the queries below, so a write put off to a later frame
    // would be missed.
    client.reportScore(1000, "lb", {});

    // A second connection, as after a kill: everything reported is there already.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // Gives -1 when the statement cannot be prepared or has no row, for example because a table is
    // missing, which keeps that apart from a true count of 0.
    auto count = [&](const char* sql) {
        sqlite3_stmt* s = nullptr;
        int n = -1;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            n = sqlite3_column_int(s, 0);
        // Reached after a failed prepare too, where s is still null; SQLite defines finalizing
        // null as doing nothing.
        sqlite3_finalize(s);
        return n;
    };
    EXPECT_EQ(count("SELECT count(*) FROM gs_account"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM gs_achievements WHERE id = 'A1' AND unlocked_at IS NOT NULL"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM gs_scores WHERE board = 'lb' AND score = 1000"), 1);
    sqlite3_close(db);

    // The store with our tables in it opens as the same store again.
    engine::Prefs::install(engine::PrefsStore::open(file));
    EXPECT_TRUE(engine::Prefs::store().isPersistent());
    EXPECT_EQ(engine::Prefs::getString("coins_text"), "kept");
    EXPECT_TRUE(client.achievements()[0].unlocked);
    EXPECT_EQ(client.topScores("lb").size(), 1u);
    // Takes the file store out of use before its directory is deleted.
    engine::Prefs::installInMemory();
    fs::remove_all(dir);
}

TEST_F(GameServicesClientTest, ScreensShowLockedAndUnlockedAchievementsAndTheBoardOrEmptiness) {
    signInByHand();
    client.reportProgress("A1", 100.0, {});
    frames();
    client.showAchievementsScreen();
    frames();
    auto shown = texts("AchievementsScreen");
    EXPECT_TRUE(has(shown, "1 of 2 unlocked"));
    EXPECT_TRUE(has(shown, "First Stomp"));
    EXPECT_TRUE(has(shown, "Unlocked"));
    EXPECT_TRUE(has(shown, "Locked"));
    // The date changes from day to day, so any text of at least 8 characters with a space followed
    // by "20" will do. "1 of 2 unlocked" does not match, since its 2 is followed by a space.
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const std::string& s) {
        return s.size() >= 8 && s.find(" 20") != std::string::npos;
    })) << "the unlock date";
    GameObject::find("AchievementsClose")->getComponent<engine::Button>()->click();
    frames();
    EXPECT_EQ(GameObject::find("AchievementsScreen"), nullptr);

    client.showLeaderboardScreen();
    frames();
    EXPECT_TRUE(has(texts("LeaderboardScreen"), "No scores yet"));
    GameObject::find("LeaderboardClose")->getComponent<engine::Button>()->click();
    frames();

    // Reported out of order, so 1000 first and 300 last shows that the list is sorted from the
    // highest down.
    for (int s : {300, 1000, 700}) client.reportScore(s, "lb", {});
    // A score on another board must not appear under "lb", whose list stays at three entries.
    client.reportScore(5, "other", {});
    frames();
    const auto top = client.topScores("lb");
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0].score, 1000);
    EXPECT_EQ(top[2].score, 300);
    client.showLeaderboardScreen();
    frames();
    shown = texts("LeaderboardScreen");
    EXPECT_FALSE(has(shown, "No scores yet"));
    EXPECT_TRUE(has(shown, "1,000"));
    EXPECT_TRUE(has(shown, "High scores"));
}

}  // namespace

namespace {
TEST_F(GameServicesClientTest, ThePromptCardGrowsOnlyOnTallScreens) {
    struct Case {
        int w, h;
        bool grows;
    } cases[] = {{1280, 800, false}, {1024, 768, false}, {800, 800, false}, {800, 1280, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        e.setScreenSize(c.w, c.h);
        client.signIn({});
        frames();
        GameObject* card = GameObject::find("Card");
        ASSERT_NE(card, nullptr);
        const float scale = card->transform().localScale().x;
        // At 800 pixels wide the card has to be wider than 680. The square 800x800 case shows that
        // a narrow width alone does not make it grow.
        if (c.grows)  // nearly the phone's whole width
            EXPECT_GT(engine::uiScreenRect(*card).width / static_cast<float>(c.w), 0.85f);
        else
            EXPECT_FLOAT_EQ(scale, 1.0f);
        GameObject* cancel = GameObject::find("SignInCancel");
        ASSERT_NE(cancel, nullptr);
        // Closes this prompt, so that the next case finds its own "Card" and not this one.
        cancel->getComponent<engine::Button>()->click();
        frames();
    }
}
}  // namespace
