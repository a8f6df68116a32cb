/*
 * Drives the play scene by taps on named buttons, stick pushes and whole frames, and checks what
 * each stage leaves on the screen, on the clock and in the stored coins and unlocks. Each test
 * builds its own PlayFlow, which comes up on the briefing with the countdown standing until
 * MissionContinue is tapped. A level is then left by completion, by time running out, or from the
 * pause page or the briefing, and static fields such as MenuScript::ComingForLevels and
 * Loading_RS::levelName carry the choice to the next scene. The ad and analytics doubles record
 * calls, and a test ends a requested video itself with finishVideo.
 */
#include <gtest/gtest.h>

#include "level/LevelFailPage.h"
#include "level/LevelMissionpage.h"
#include "platform/ui/Text.h"
#include "tests/level/PlayFlowScene.h"

using namespace engine;
using flow_test::PlayFlow;
using Page = AdManager::PageType;

namespace {

TEST(LevelFlowTest, BriefingThenHitsCompleteTheLevelPayTheRewardAndUnlockTheNext) {
    // Level 1: two boats; a mailbox counts as one. Hydrant 5 + mailbox 2 + boat 30 = 37 damage.
    PlayFlow f(1, {{"Hydrant", 6}, {"MailBox", 12}, {"boat", 18}});
    // The purse is not empty, so the payout has to be added to it: 1000 + 318 gives the 1318
    // checked below.
    Prefs::setInt(MyGameprefs::Coinns, 1000);
    EXPECT_TRUE(f.shown(f.ui.briefingPage)) << "the level opens on its briefing";
    EXPECT_EQ(f.ui.briefing->MissionTime_txt->text,
              "Complete the Targets with in  <color=#FF0000FF> 01 : 00</color> minutes");
    EXPECT_EQ(f.ui.playArea->Text_TargetCount->text, "Target   0 / 2");
    EXPECT_TRUE(PlayFlow::ads().called(Page::InGame, 1));
    EXPECT_EQ(PlayFlow::analytics().events, std::vector<std::string>{"Levelstart_1"});
    EXPECT_TRUE(bannerAd::instance != nullptr);

    f.stick(1.0f);  // pushing the stick before the start changes nothing on the clock
    f.run(1.0f);
    EXPECT_FLOAT_EQ(f.ui.timer->mf_LevelCompleteTimer, 60.0f) << "the countdown waits for the briefing";
    f.stick(0.0f);
    // The push may have moved the dinosaur, so it goes back to the start and the run meets the
    // props from the first one on.
    f.dino->transform().setPosition({0, 1.2f, 0});

    f.tap("MissionContinue");
    EXPECT_FALSE(f.shown(f.ui.briefingPage));
    EXPECT_TRUE(f.ui.playArea->Is_GameStarted);
    f.run(0.5f);
    EXPECT_LT(f.ui.timer->mf_LevelCompleteTimer, 60.0f);

    f.stick(1.0f);
    // The flag has to be caught here, because it is cleared again once the complete page has
    // opened.
    ASSERT_TRUE(f.runUntil([] { return DinoCollider::Is_LeveComplete; }, 5.0f))
        << "the dinosaur runs through the props";
    f.stick(0.0f);
    DinoCollider* scorer = DinoCollider::myScript;
    EXPECT_EQ(scorer->ScoreInGame, 37);
    EXPECT_EQ(scorer->counter(TargetKind::Hydrant), 1);
    EXPECT_EQ(scorer->counter(TargetKind::Boat), 2);
    EXPECT_EQ(f.ui.playArea->Text_TargetCount->text, "Target   2 / 2");
    EXPECT_EQ(scorer->Text_ScoreInGame->text, "Damage   37");

    // 1.9 s and then 0.2 s more bracket the 2 s wait. The unlock is still 1 before the page and 2
    // with it, so it is not stored at the last hit.
    f.run(1.9f);
    EXPECT_FALSE(f.shown(f.ui.completePageObj)) << "the complete page waits 2 s";
    EXPECT_EQ(Prefs::getInt(MyGameprefs::UnLckLevels1), 1);
    f.run(0.2f);
    ASSERT_TRUE(f.shown(f.ui.completePageObj));
    // 300 × 1 + 37 / 2 = 18.5, an exact half: to the even 18.
    EXPECT_EQ(f.ui.completePage->LevelScore->text, "Damage Reward   18");
    EXPECT_EQ(f.ui.completePage->RewardCoins->text, "Level Reward    300");
    EXPECT_EQ(f.ui.completePage->Coinsearned->text, "Coins Earned    318");
    EXPECT_EQ(f.ui.completePage->CoinsTxt->text, "1318");
    EXPECT_EQ(Prefs::getInt(MyGameprefs::Coinns), 1318);
    EXPECT_EQ(Prefs::getInt(MyGameprefs::UnLckLevels1), 2) << "the next level is open";
    EXPECT_EQ(Prefs::getInt(MyGameprefs::TotalScore), 37);
    // Both are static and outlive the scene; left as they were, they would carry this level's
    // result into the next one.
    EXPECT_FALSE(DinoCollider::Is_LeveComplete);
    EXPECT_EQ(DinoCollider::DamageScore, 0);
    EXPECT_EQ(PlayFlow::analytics().events.back(), "LevelCompleted_1");
    EXPECT_TRUE(bannerAd::instance->mediumBannerVisible());

    f.tap("Nextlevel");
    EXPECT_TRUE(PlayFlow::ads().called(Page::LC, 1));
    EXPECT_TRUE(MenuScript::ComingForLevels);
    EXPECT_EQ(Loading_RS::levelName, "Menu");
    ASSERT_TRUE(f.runUntil([&] { return f.e.sceneName() == "Menu"; }, 1.0f)) << "through the loading scene";
    EXPECT_EQ(Prefs::getInt(MyGameprefs::Coinns), 1318) << "paid once";
}

// The pop-up's two ways of giving up differ in timing: CloseTimePop brings the fail page within a
// second, retryLevel in the next test at once.
TEST(LevelFlowTest, TimeUpThenGiveUpShowsTheFailPageAndGoesHome) {
    PlayFlow f(4);  // 60 s
    Prefs::setInt(MyGameprefs::Coinns, 50);
    f.tap("MissionContinue");
    // The countdown starts at 60 s, so 61 s leaves one second of margin.
    ASSERT_TRUE(f.runUntil([&] { return f.shown(f.ui.timeUpPopUp); }, 61.0f));
    EXPECT_EQ(f.ui.timer->TimerTxt->text, "<color=#FF0000FF>00 : 00</color>");
    EXPECT_TRUE(f.ui.timer->Is_LevelFail);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f) << "the world keeps running behind the pop-up";

    f.tap("CloseTimePop");
    EXPECT_FALSE(f.shown(f.ui.failPageObj));
    f.run(1.0f);
    EXPECT_FALSE(f.shown(f.ui.timeUpPopUp));
    ASSERT_TRUE(f.shown(f.ui.failPageObj));
    f.frame();
    EXPECT_EQ(PlayFlow::analytics().events.back(), "LevelFailed_4");
    // A lost level neither unlocks nor pays: the 50 coins stay as they are until the video below
    // makes them 550.
    EXPECT_EQ(Prefs::getInt(MyGameprefs::UnLckLevels1), 4);
    EXPECT_EQ(Prefs::getInt(MyGameprefs::Coinns), 50);

    f.tap("WatchVideo");
    PlayFlow::ads().finishVideo(true);
    EXPECT_EQ(Prefs::getInt(MyGameprefs::Coinns), 550) << "a watched video pays 500";

    f.run(1.0f);  // let the page come to rest
    f.tap("Home");
    EXPECT_TRUE(PlayFlow::ads().called(Page::LF, 4));
    ASSERT_TRUE(f.runUntil([&] { return f.e.sceneName() == "Menu"; }, 1.0f));
    EXPECT_TRUE(MenuScript::ComingForLevels);
}

TEST(LevelFlowTest, TheGiveUpButtonOfThePopUpFailsAtOnce) {
    PlayFlow f(4);
    f.tap("MissionContinue");
    ASSERT_TRUE(f.runUntil([&] { return f.shown(f.ui.timeUpPopUp); }, 61.0f));
    f.tap("retryLevel");
    EXPECT_TRUE(f.shown(f.ui.failPageObj));
    EXPECT_FALSE(f.shown(f.ui.timeUpPopUp));
    EXPECT_TRUE(f.shown(f.ui.loadingPanel)) << "the loading cover shows for 1.6 s";
    EXPECT_TRUE(PlayFlow::ads().called(Page::LF, 4));
    EXPECT_TRUE(PlayFlow::ads().called(Page::AdRequest, 1));
    f.run(1.7f);
    EXPECT_FALSE(f.shown(f.ui.loadingPanel));
}

TEST(LevelFlowTest, AWatchedVideoContinuesWithSixtySecondsAndAnUnwatchedOneLeavesThePopUp) {
    PlayFlow f(4);
    f.tap("MissionContinue");
    ASSERT_TRUE(f.runUntil([&] { return f.shown(f.ui.timeUpPopUp); }, 61.0f));

    f.tap("WatchVideoContinue");
    EXPECT_EQ(PlayFlow::ads().videoRequests, 1);
    // A video that was not watched to its end gives nothing, and the pop-up stays usable, so the
    // same button can ask for another.
    PlayFlow::ads().finishVideo(false);
    f.frame();
    EXPECT_TRUE(f.shown(f.ui.timeUpPopUp)) << "skipped: the pop-up stays";

    f.tap("WatchVideoContinue");
    PlayFlow::ads().finishVideo(true);
    EXPECT_FALSE(f.shown(f.ui.timeUpPopUp));
    // No frame runs between the video's answer and this check, so the clock stands at exactly 60.
    // Ten seconds later it has to be counting again, near 50.
    EXPECT_FLOAT_EQ(f.ui.timer->mf_LevelCompleteTimer, 60.0f);
    f.run(10.0f);
    EXPECT_NEAR(f.ui.timer->mf_LevelCompleteTimer, 50.0f, 0.05f);
    EXPECT_FALSE(f.ui.timer->Is_LevelFail) << "the dinosaur takes input again";
    ASSERT_TRUE(f.runUntil([&] { return f.shown(f.ui.timeUpPopUp); }, 51.0f)) << "and can run out again";
}

TEST(LevelFlowTest, PauseFreezesOneSecondLaterResumeRetryAndHome) {
    PlayFlow f(2);
    f.tap("MissionContinue");
    f.run(1.0f);
    f.tap("PauseBtn");
    EXPECT_TRUE(f.shown(f.ui.pausePage));
    EXPECT_TRUE(bannerAd::instance->mediumBannerVisible());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    f.run(1.1f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f) << "frozen 1 s after the pause";
    // Frames go on while the time scale is 0, but the countdown must not move, so the value taken
    // here still holds 2 s later.
    const float frozen = f.ui.timer->mf_LevelCompleteTimer;
    f.run(2.0f);
    EXPECT_FLOAT_EQ(f.ui.timer->mf_LevelCompleteTimer, frozen);

    f.tap("Resume");
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(f.shown(f.ui.pausePage));
    f.run(0.2f);
    EXPECT_TRUE(bannerAd::instance->bannerVisible());

    // A resume inside the first second also drops the pending freeze.
    f.tap("PauseBtn");
    // At 0.3 s the freeze is still 0.7 s away; the 2 s after the resume run well past that moment,
    // so a freeze left pending would show.
    f.run(0.3f);
    f.tap("Resume");
    f.run(2.0f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);

    f.tap("PauseBtn");
    f.run(1.5f);
    f.tap("Retry");
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(Loading_RS::levelName, "GamePlay");
    // The first load of the play scene counts as 1, so 2 means exactly one reload.
    ASSERT_TRUE(f.runUntil([&] { return f.playLoads == 2; }, 1.0f)) << "the level reloads through Loading";
    f.frame();
    EXPECT_TRUE(f.shown(f.ui.briefingPage)) << "and starts again from its briefing";
    EXPECT_FALSE(MenuScript::ComingForLevels);

    f.tap("MissionContinue");
    f.tap("PauseBtn");
    f.run(1.5f);
    f.tap("Home_btn");
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(MenuScript::ComingForLevels);
    // Leaving from the pause page hands on LC, the type the complete page's next button uses,
    // although level 2 was not finished. Home on the fail page uses LF.
    EXPECT_TRUE(PlayFlow::ads().called(Page::LC, 2));
    ASSERT_TRUE(f.runUntil([&] { return f.e.sceneName() == "Menu"; }, 1.0f));
}

TEST(LevelFlowTest, TheBriefingsCloseButtonGoesBackWithoutStartingOrPaying) {
    PlayFlow f(3);
    f.run(1.5f);
    f.tap("Closemission");
    EXPECT_TRUE(MenuScript::ComingForLevels);
    ASSERT_TRUE(f.runUntil([&] { return f.e.sceneName() == "Menu"; }, 1.0f));
    // PlayFlow starts with an empty purse and the given level as the highest open one, so 0 and 3
    // are the untouched starting values.
    EXPECT_EQ(Prefs::getInt(MyGameprefs::Coinns), 0);
    EXPECT_EQ(Prefs::getInt(MyGameprefs::UnLckLevels1), 3);
}

TEST(LevelFlowTest, MoreGamesButtonsOpenThePublishersStorePages) {
    PlayFlow f(2);
    f.tap("MissionContinue");
    f.tap("MoreGamesHud");
    f.tap("PauseBtn");
    f.tap("Moregames_btn");
    // The comparison covers the order too: the HUD's button was tapped first, and it leads to
    // another publisher than the one on the pause page.
    EXPECT_EQ(f.opened, (std::vector<std::string>{"market://search?q=pub:Wendlow%20Games",
                                                  "market://search?q=pub:Quillmoor%20Games"}));
}

}  // namespace
