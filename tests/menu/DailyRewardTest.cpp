// The daily reward: its calendar rules (one claim a local day, the run of seven days, a missed
// day, a clock set back, the video that doubles a claim), the page a player claims on, and the
// dragged list of days.
#include <gtest/gtest.h>

#include "ads/CoinsAddedPopUp.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Button.h"

#include <cstdlib>
#include <ctime>

#include "ads/AdManager.h"
#include "menu/DailyReward.h"
#include "menu/DailyReward_Scroll.h"
#include "tests/menu/MenuFlow.h"

using menu_test::MenuFlow;

namespace {

TEST(DailyRewardRules, OneClaimADayARunOfSevenAMissedDayAndAClockSetBack) {
    engine::Prefs::installInMemory();
    struct Step {
        int today;
        int paid;  // 0: nothing can be claimed
    };
    const Step steps[] = {
        {100, 100}, {100, 0},              // the first claim, then the same day again
        {101, 150},                        // the next day: day 2 of the run
        {103, 100},                        // a day missed: the run starts again
        {104, 150}, {102, 0},   {104, 0},  // clock set back, or to the claim's own day: nothing
        {105, 200}, {106, 300}, {107, 400}, {108, 600}, {109, 1000},  // on to day 7
        {110, 100},                                                   // and round again
    };
    for (const Step& s : steps) {
        EXPECT_EQ(dailyRewardStatus(s.today).canClaim, s.paid > 0) << "day " << s.today;
        EXPECT_EQ(claimDailyReward(s.today), s.paid) << "day " << s.today;
    }
}

TEST(DailyRewardRules, AVideoDoublesTodaysClaimOnce) {
    engine::Prefs::installInMemory();
    EXPECT_EQ(doubleDailyReward(50), 0);  // nothing claimed yet
    EXPECT_EQ(claimDailyReward(50), 100);
    EXPECT_TRUE(dailyRewardStatus(50).canDouble);
    EXPECT_EQ(doubleDailyReward(50), 100);
    EXPECT_EQ(doubleDailyReward(50), 0);
    EXPECT_FALSE(dailyRewardStatus(51).canDouble);  // the next day is a new claim first
    EXPECT_EQ(claimDailyReward(51), 150);
    EXPECT_EQ(doubleDailyReward(51), 150);
}

TEST(DailyRewardRules, CalendarDaysAreLocalDays) {
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(localCalendarDay(0), 0);
    EXPECT_EQ(localCalendarDay(86399), 0);
    EXPECT_EQ(localCalendarDay(86400), 1);
    EXPECT_EQ(localCalendarDay(946641600), 10956);   // 1999-12-31, noon
    EXPECT_EQ(localCalendarDay(951912000), 11017);   // 2000-03-01 (after a leap day)
    EXPECT_EQ(localCalendarDay(1709208000), 19782);  // 2024-02-29
    setenv("TZ", "EST5", 1);                         // five hours behind: 03:00 UTC is still the day before
    tzset();
    EXPECT_EQ(localCalendarDay(86400 + 3 * 3600), 0);
    EXPECT_EQ(localCalendarDay(86400 + 6 * 3600), 1);
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

struct FixedClock {
    explicit FixedClock(std::time_t t) {
        DailyRewardPage::clock = [t] { return t; };
    }
    ~FixedClock() { DailyRewardPage::clock = {}; }
};

TEST(DailyRewardPageTest, APlayerClaimsAndDoublesFromTheTitlePage) {
    FixedClock clock(1'800'000'000);
    engine::Settings::get().set("answer", "watch");
    engine::Settings::get().set("ads.video_seconds", "1");
    MenuFlow f([] { engine::Prefs::setInt(MyGameprefs::Coinns, 40); });
    EXPECT_TRUE(f.shown("DailyBadge"));
    f.tap("DailyRewardBtn");
    f.run(0.8f);
    ASSERT_TRUE(f.shown("DailyReward_Ui"));
    EXPECT_TRUE(f.shown("ClaimDailyBtn"));
    EXPECT_FALSE(f.shown("DoubleDailyBtn"));
    f.tap("ClaimDailyBtn");
    EXPECT_EQ(MenuFlow::coins(), 140);
    EXPECT_EQ(f.text("coinns"), "140");
    EXPECT_FALSE(f.shown("DailyBadge"));
    // The coins-added pop-up tells of the reward; the player closes it once its button is in.
    ASSERT_TRUE(CoinsAddedPopUp::instance && CoinsAddedPopUp::instance->isOpen());
    f.run(3.2f);
    CoinsAddedPopUp::instance->CloseBtn->getComponent<engine::Button>()->click();
    ASSERT_TRUE(f.shown("DoubleDailyBtn"));
    f.tap("DoubleDailyBtn");
    // The stand-in video is watched to its end (nobody at the window: "answer" says watch).
    for (int i = 0; i < 120 && MenuFlow::coins() != 240; ++i) f.frame();
    EXPECT_EQ(MenuFlow::coins(), 240);
    ASSERT_TRUE(CoinsAddedPopUp::instance && CoinsAddedPopUp::instance->isOpen());
    f.run(3.2f);
    CoinsAddedPopUp::instance->CloseBtn->getComponent<engine::Button>()->click();
    EXPECT_FALSE(f.shown("DoubleDailyBtn"));
    EXPECT_FALSE(f.interactable("ClaimDailyBtn"));
    f.run(0.8f);
    f.tap("CloseOBj");
    EXPECT_FALSE(f.shown("DailyReward_Ui"));
    EXPECT_EQ(f.pageName(), "Menu_Ui");
    engine::Settings::get().reset();
}

TEST(DailyRewardPageTest, TheListMovesOnlyForADragBegunOnItAndCoastsAfterwards) {
    MenuFlow f;
    f.tap("DailyRewardBtn");
    f.run(0.8f);
    DailyReward_Scroll* scroll = DailyReward_Scroll::myScript;
    ASSERT_NE(scroll, nullptr);
    engine::GameObject* list = scroll->DragableObj.get();
    const float rest = list->transform().localPosition().x;
    const engine::UiRect view = engine::uiScreenRect(*scroll->TouchTexture);
    // A drag beside the list does nothing.
    glm::vec2 at{view.center().x, view.y - 40.0f};
    f.e.input().touchDown(3, at);
    f.frame();
    for (int i = 0; i < 10; ++i) {
        at.x -= 20.0f;
        f.e.input().touchMove(3, at);
        f.frame();
    }
    f.e.input().touchUp(3, at);
    f.frame();
    EXPECT_FLOAT_EQ(list->transform().localPosition().x, rest);
    // A drag on it moves it along, then it coasts to a stop.
    at = view.center();
    f.e.input().touchDown(3, at);
    f.frame();
    for (int i = 0; i < 10; ++i) {
        at.x -= 20.0f;
        f.e.input().touchMove(3, at);
        f.frame();
    }
    const float dragged = list->transform().localPosition().x;
    EXPECT_LT(dragged, rest - 100.0f);
    f.e.input().touchUp(3, at);
    f.frame();
    const float speed = scroll->Offset;
    f.frame();
    EXPECT_NEAR(scroll->Offset, speed * 0.75f, 1e-6f);
    f.run(3.0f);
    EXPECT_NEAR(scroll->Offset, 0.0f, 1e-4f);
    // It stays between its stops.
    EXPECT_GE(list->transform().localPosition().x, scroll->Maxlimit - 1.0f);
    EXPECT_LE(list->transform().localPosition().x, scroll->Minlimit + 1.0f);
}

}  // namespace
