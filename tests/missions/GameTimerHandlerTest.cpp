/*
 * These tests drive the mission countdown frame by frame inside a small play scene and check its
 * clock, text, flags, sounds and banked score. Building a run resets the shared state and plays
 * the first frame; a test then sets the started flag, advances time in fixed steps and reads the
 * results. Completion is signalled through a static flag on DinoCollider, which the countdown
 * picks up on a later frame. Preferences written before a run is built are wiped by its reset, so
 * they go in afterwards or through the beforeLoad hook.
 */
#include <gtest/gtest.h>

#include "tests/missions/MissionScene.h"

using namespace engine;
using mission_test::PlaySceneRun;

namespace {

// Fixed frame length of 0.02 s, which also bounds how far the clock can overshoot zero.
constexpr float kDt = 1.0f / 50.0f;

struct TimerRun : PlaySceneRun {
    // The hook runs after the store is reset but before the scene loads, so it suits settings the
    // first frame must already see, such as the game mode.
    explicit TimerRun(int level, const std::function<void()>& beforeLoad = {})
        : PlaySceneRun(level, true, beforeLoad) {}
    GameTimerHandler& timer() { return *scene->timer; }
    // Sets the flag directly, so a test need not go through the briefing.
    void start() { scene->area->Is_GameStarted = true; }
    void run(float seconds) { e.runFor(seconds, kDt); }
    int played(const char* clip) { return audio->timesPlayed(clip); }
    bool popUpShown() { return scene->timeUpPopUp->activeSelf(); }
};

TEST(GameTimerHandlerTest, WaitsUntilTheGameStartsButKeepsTheDisplayFresh) {
    TimerRun t(1);
    EXPECT_EQ(t.timer().TimerTxt->text, "01 : 00") << "refreshed on the first frame already";
    t.run(2.0f);
    EXPECT_FLOAT_EQ(t.timer().mf_LevelCompleteTimer, 60.0f);
    // Seconds are rounded up for display: 89.2 becomes 90, shown as 01 : 30. After one more second
    // 88.2 becomes 89, hence min 1 and sec 29.
    t.timer().mf_LevelCompleteTimer = 89.2f;
    t.run(kDt);
    EXPECT_EQ(t.timer().TimerTxt->text, "01 : 30");
    t.start();
    t.run(1.0f);
    EXPECT_NEAR(t.timer().mf_LevelCompleteTimer, 88.2f, 1e-3f);
    EXPECT_EQ(t.timer().min, 1);
    EXPECT_EQ(t.timer().sec, 29);
}

TEST(GameTimerHandlerTest, CompletionIsHandedOverOnceOnTheNextFrame) {
    TimerRun t(1);
    // The level's 120 points are added to the stored 1000 at completion. The total must still be
    // 1120 after five more seconds, which a repeated handover would break.
    Prefs::setInt(MyGameprefs::LevelScore, 120);
    Prefs::setInt(MyGameprefs::TotalScore, 1000);
    t.start();
    t.run(1.0f);
    DinoCollider::Is_LeveComplete = true;
    t.run(kDt);
    EXPECT_TRUE(t.timer().Is_Temp1);
    EXPECT_TRUE(t.scene->area->isInvoking("LevelUpPopup"));
    EXPECT_EQ(Prefs::getInt(MyGameprefs::TotalScore), 1120);
    // Read after the handover frame, so any later tick would show up as a difference.
    const float left = t.timer().mf_LevelCompleteTimer;
    t.run(5.0f);
    EXPECT_EQ(t.played("level_complete"), 1) << "handed over once";
    EXPECT_EQ(Prefs::getInt(MyGameprefs::TotalScore), 1120);
    EXPECT_FLOAT_EQ(t.timer().mf_LevelCompleteTimer, left) << "the clock stops when the level is complete";
    EXPECT_TRUE(t.scene->completePage->activeSelf());
    EXPECT_FALSE(t.popUpShown());
}

TEST(GameTimerHandlerTest, TimeOutFailsOnceStopsAtZeroAndShowsRed) {
    TimerRun t(4);  // 60 s
    t.start();
    t.run(59.0f);
    EXPECT_FALSE(t.popUpShown());
    EXPECT_EQ(t.timer().TimerTxt->text, "<color=#FF0000FF>00 : 01</color>");
    t.run(1.5f);
    EXPECT_TRUE(t.popUpShown());
    EXPECT_TRUE(t.timer().Is_LevelFail);
    EXPECT_TRUE(t.timer().Is_Temp1);
    EXPECT_LE(t.timer().mf_LevelCompleteTimer, 0.0f);
    EXPECT_GE(t.timer().mf_LevelCompleteTimer, -kDt) << "it stops at the first frame past zero";
    EXPECT_EQ(t.timer().TimerTxt->text, "<color=#FF0000FF>00 : 00</color>");
    t.run(3.0f);
    EXPECT_EQ(t.played("level_fail"), 1);
    EXPECT_EQ(t.played("time_up"), 0);
    EXPECT_EQ(Prefs::getInt(MyGameprefs::TotalScore), 0) << "a failed mission adds nothing";
}

TEST(GameTimerHandlerTest, CompletionWinsOverATimeOutInTheSameFrame) {
    TimerRun t(4);
    t.start();
    t.run(kDt);
    // Half a frame is left, so this step alone would take the clock to about -0.01 s while the
    // completion flag is also set.
    t.timer().mf_LevelCompleteTimer = kDt / 2;
    DinoCollider::Is_LeveComplete = true;
    t.run(kDt);
    EXPECT_TRUE(t.timer().Is_Temp1);
    EXPECT_FALSE(t.timer().Is_LevelFail);
    t.run(3.0f);
    EXPECT_FALSE(t.popUpShown());
    EXPECT_EQ(t.played("level_fail"), 0);
    EXPECT_TRUE(t.scene->completePage->activeSelf());
}

TEST(GameTimerHandlerTest, TwoContinuesInARowEachGiveSixtySeconds) {
    TimerRun t(4);
    t.start();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        // In round two the pop-up is already up from the end of round one, so this run adds no
        // further failure.
        t.run(61.0f);
        ASSERT_TRUE(t.popUpShown());
        t.timer().watchVideoContinue();
        EXPECT_FALSE(t.popUpShown());
        EXPECT_FLOAT_EQ(t.timer().mf_LevelCompleteTimer, 60.0f);
        EXPECT_FALSE(t.timer().Is_LevelFail);
        EXPECT_FALSE(t.timer().Is_Temp1);
        t.run(30.0f);
        EXPECT_NEAR(t.timer().mf_LevelCompleteTimer, 30.0f, 1e-2f);
        EXPECT_FALSE(t.popUpShown());
        t.run(31.0f);
        EXPECT_TRUE(t.popUpShown()) << "a second time out fails again";
    }
    // One failure from the first time out, plus one after each of the two continues.
    EXPECT_EQ(t.played("level_fail"), 3);
}

TEST(GameTimerHandlerTest, FreezesWhenTheDoneCountMeetsTheTotalThenCompletesAtTheFirstHit) {
    TimerRun t(0);  // no catalogue row: total 0, done 0, 180 s
    t.start();
    t.run(kDt);
    EXPECT_TRUE(t.timer().tempLevelComplete);
    const float frozenAt = t.timer().mf_LevelCompleteTimer;
    // Longer than the 180 s limit, so a clock that was still running would have timed out.
    t.run(200.0f);
    EXPECT_FLOAT_EQ(t.timer().mf_LevelCompleteTimer, frozenAt) << "no time out while frozen";
    EXPECT_FALSE(t.popUpShown());
    DinoCollider::Is_LeveComplete = true;  // what the first hit does in such a level
    t.run(kDt);
    EXPECT_TRUE(t.timer().Is_Temp1);
    EXPECT_EQ(t.played("level_complete"), 1);
}

TEST(GameTimerHandlerTest, AfterGivingUpNothingMoreHappens) {
    TimerRun t(4);
    t.start();
    t.run(61.0f);
    t.timer().Is_LevelFail = true;  // what the pop-up's give-up button sets
    // The completion flag stays set for three seconds after the failure, yet must not start the
    // completion sequence.
    DinoCollider::Is_LeveComplete = true;
    t.run(3.0f);
    EXPECT_EQ(t.played("level_complete"), 0);
    EXPECT_EQ(t.played("level_fail"), 1);
}

TEST(GameTimerHandlerTest, ArcadeTimesUpAfterSixHundredSecondsAndBanksTheScore) {
    // Level 0 freezes at once in mission mode, so here the game mode alone makes the clock run on.
    TimerRun t(0, [] { Prefs::setInt(MyGameprefs::GameMode, 1); });
    EXPECT_TRUE(t.scene->area->Is_GameStarted) << "arcade starts at once, with no briefing";
    EXPECT_FALSE(t.scene->briefing->gameObject()->activeSelf());
    EXPECT_EQ(t.scene->area->Text_TargetCount->text, "");
    EXPECT_EQ(t.scene->area->Text_TargetDone->text, "");
    // The first frame, 1/60 s long, has already been counted; the tolerance covers its difference
    // from kDt.
    EXPECT_NEAR(t.timer().mf_LevelCompleteTimer, 600.0f - kDt, 0.02f);
    Prefs::setInt(MyGameprefs::LevelScore, 250);
    // Leaves just under 2 s, so the next 2.5 s cross zero.
    t.run(598.0f);
    EXPECT_FALSE(t.timer().tempLevelComplete) << "arcade never freezes";
    EXPECT_EQ(t.played("time_up"), 0);
    t.run(2.5f);
    EXPECT_EQ(t.played("time_up"), 1);
    EXPECT_EQ(t.played("level_fail"), 0);
    EXPECT_FALSE(t.popUpShown());
    EXPECT_EQ(Prefs::getInt(MyGameprefs::TotalScore), 250);
    EXPECT_TRUE(t.timer().Is_LevelFail);
}

TEST(GameTimerHandlerTest, TimerTextTurnsRedInTheLastFiveSeconds) {
    struct Case {
        float left;
        const char* text;
    };
    // The colour depends on the whole time left, not on the seconds shown: 65 s reads 01 : 05 in
    // plain text. At the boundary 5.01 rounds up to 6 and stays plain, while 5.0 turns red.
    // Slightly negative values show as zero.
    const Case cases[] = {
        {89.2f, "01 : 30"},
        {65.0f, "01 : 05"},
        {60.0f, "01 : 00"},
        {60.5f, "01 : 01"},
        {6.0f, "00 : 06"},
        {5.01f, "00 : 06"},
        {5.0f, "<color=#FF0000FF>00 : 05</color>"},
        {0.2f, "<color=#FF0000FF>00 : 01</color>"},
        {0.0f, "<color=#FF0000FF>00 : 00</color>"},
        {-0.02f, "<color=#FF0000FF>00 : 00</color>"},
        {600.0f, "10 : 00"},
    };
    for (const Case& c : cases) EXPECT_EQ(GameTimerHandler::timerText(c.left), c.text) << c.left;
}

}  // namespace
