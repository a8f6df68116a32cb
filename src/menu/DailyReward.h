#pragma once
// The daily reward: seven days of coins, one claim per local calendar day.
//
// Rules (all state in the preference store):
//   "DailyRewardDay"     the local calendar day (days since 1970-01-01) of the last claim
//   "DailyRewardStreak"  the day of the run (1 to 7) that claim paid
//   "DailyRewardDoubled" the calendar day whose claim was doubled by a video
// - Nothing claimed yet: day 1 can be claimed.
// - The next calendar day after a claim: the next day of the run (after day 7, day 1 again).
// - A day or more missed: the run starts again at day 1.
// - The same calendar day, or a clock set back before the last claim: nothing can be claimed
//   until the calendar passes the day of the last claim, so a clock set back never gives a second
//   claim on one day.
// - After a claim, a watched video doubles it once (the same coins again).
#include <array>
#include <ctime>
#include <functional>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace engine {
class Text;
}

inline constexpr std::array<int, 7> kDailyRewardCoins = {100, 150, 200, 300, 400, 600, 1000};

struct DailyRewardStatus {
    bool canClaim = false;
    int day = 1;  // the day of the run a claim pays now (or, when claimed, the one it paid)
    bool claimedToday = false;
    bool canDouble = false;  // claimed today and not doubled yet
};

// The local calendar day of `t` (days since 1970-01-01 in the local time zone).
int localCalendarDay(std::time_t t);

// The rules over the stored state, for the calendar day `today`.
DailyRewardStatus dailyRewardStatus(int today);
// Claims today's reward: stores the claim and returns the coins to pay (0 when none is due).
// The caller pays them.
int claimDailyReward(int today);
// Marks today's claim doubled and returns its coins (0 when there is nothing to double).
int doubleDailyReward(int today);

// The daily-reward pop-up of the menu: the seven day cards (in a DailyReward_Scroll strip),
// the claim button "ClaimDailyBtn", the video button "DoubleDailyBtn" and "CloseOBj".
class DailyRewardPage : public engine::Cloneable<DailyRewardPage, engine::Behaviour> {
  public:
    // The clock the page reads (tests set their own); the system clock by default.
    static std::function<std::time_t()> clock;

    std::array<engine::Ref<engine::GameObject>, 7> DayCards;  // each: "Check" and "Glow" children
    engine::Ref<engine::GameObject> ClaimBtn, DoubleBtn;
    engine::Ref<engine::Text> StatusTxt;
    // Shown on the title page's button while a reward waits.
    engine::Ref<engine::GameObject> Badge;

    void Claim();
    void WatchToDouble();
    // Shows the state: which days are taken, which one is today, what the buttons offer.
    void Refresh();
    static int today();

  protected:
    void onEnabled() override;
};

// Keeps the title page's daily-reward badge up to date (on the badge's object).
class DailyRewardBadge : public engine::Cloneable<DailyRewardBadge, engine::Behaviour> {
  public:
    engine::Ref<engine::GameObject> Badge;

  protected:
    void onEnabled() override { refresh(); }
    void onUpdate() override;

  private:
    void refresh();
    float nextCheck_ = 0.0f;
};
