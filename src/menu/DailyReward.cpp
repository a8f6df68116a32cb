/*
 * Decides from three stored integers what the daily reward offers, and shows that on the page and
 * the badge. dailyRewardStatus only reads; claimDailyReward and doubleDailyReward consult it,
 * write the store and return the coins, which the page methods then pay out. The rules take the
 * day as a plain number, and page and badge both get it from DailyRewardPage::today().
 */
#include "menu/DailyReward.h"

#include <algorithm>

#include "ads/AdManager.h"
#include "menu/Coins.h"
#include "menu/MenuScript.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace {

const std::string kDayKey = "DailyRewardDay";
const std::string kStreakKey = "DailyRewardStreak";
const std::string kDoubledKey = "DailyRewardDoubled";
constexpr int kRunLength = static_cast<int>(kDailyRewardCoins.size());

int coinsFor(int day) {
    // Days count from 1, so day 1 reads index 0 and day 7 index 6; the clamp keeps other values
    // inside the array.
    return kDailyRewardCoins[static_cast<size_t>(std::clamp(day, 1, kRunLength) - 1)];
}

}  // namespace

std::function<std::time_t()> DailyRewardPage::clock;

int localCalendarDay(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    // Days since 1970-01-01 of the civil date (proleptic Gregorian calendar).
    int y = local.tm_year + 1900;
    const int m = local.tm_mon + 1, d = local.tm_mday;
    // The year is counted from March, which puts the leap day at its very end; January and
    // February therefore belong to the year before.
    y -= m <= 2 ? 1 : 0;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    // Days since 1 March: 1 March gives 2 / 5 + 1 - 1 = 0, and 1 April gives 155 / 5 + 1 - 1 = 31.
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years, or 146097 days. For 1970-01-01 era is 4, yoe 369, doy 306 and doe
    // 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

DailyRewardStatus dailyRewardStatus(int today) {
    DailyRewardStatus s;
    if (!engine::Prefs::hasKey(kDayKey)) {
        s.canClaim = true;
        s.day = 1;
        return s;
    }
    const int last = engine::Prefs::getInt(kDayKey);
    // A missing or out-of-range streak is forced into 1 to 7, so the day reported below is one
    // that has a card.
    const int streak = std::clamp(engine::Prefs::getInt(kStreakKey, 1), 1, kRunLength);
    if (today == last) {
        s.claimedToday = true;
        s.day = streak;
        s.canDouble = engine::Prefs::getInt(kDoubledKey, -1) != today;
    } else if (today < last) {
        s.day = streak;  // the clock went back: wait for the calendar to pass the last claim
    } else {
        s.canClaim = true;
        // After day 3 was claimed on calendar day 100, day 101 gives 3 % 7 + 1 = 4 and day 102
        // gives 1. After day 7 the next day gives 7 % 7 + 1 = 1.
        s.day = today == last + 1 ? streak % kRunLength + 1 : 1;
    }
    return s;
}

int claimDailyReward(int today) {
    const DailyRewardStatus s = dailyRewardStatus(today);
    if (!s.canClaim) return 0;
    // Once this is stored, a second call for the same day finds today == last and returns 0, so a
    // repeated tap pays nothing.
    engine::Prefs::setInt(kDayKey, today);
    engine::Prefs::setInt(kStreakKey, s.day);
    return coinsFor(s.day);
}

int doubleDailyReward(int today) {
    const DailyRewardStatus s = dailyRewardStatus(today);
    if (!s.canDouble) return 0;
    engine::Prefs::setInt(kDoubledKey, today);
    return coinsFor(s.day);
}

// ---- the page -----------------------------------------------------------------------------------

int DailyRewardPage::today() {
    const std::time_t now = clock ? clock() : std::time(nullptr);
    return localCalendarDay(now);
}

void DailyRewardPage::onEnabled() {
    Refresh();
}

void DailyRewardPage::Refresh() {
    const DailyRewardStatus s = dailyRewardStatus(today());
    // Days before the one due (or paid) are taken; the due one glows.
    const int done = s.claimedToday ? s.day : s.day - 1;
    for (int i = 0; i < kRunLength; ++i) {
        engine::GameObject* card = DayCards[static_cast<size_t>(i)].get();
        if (!card) continue;
        if (engine::Transform* check = card->transform().find("Check"))
            check->gameObject()->setActive(i < done);
        if (engine::Transform* glow = card->transform().find("Glow"))
            glow->gameObject()->setActive(i == s.day - 1 && !s.claimedToday && s.canClaim);
    }
    if (engine::GameObject* b = ClaimBtn.get()) {
        // The two buttons take turns: the claim button gives way while doubling is on offer, then
        // comes back but cannot be pressed.
        b->setActive(!s.canDouble);
        if (auto* button = b->getComponent<engine::Button>()) button->interactable = s.canClaim;
    }
    if (engine::GameObject* b = DoubleBtn.get()) b->setActive(s.canDouble);
    if (engine::Text* t = StatusTxt.get()) {
        if (s.canClaim)
            t->text = engine::strCat("Day ", s.day, ": ", coinsFor(s.day), " coins are waiting for you!");
        else if (s.claimedToday)
            t->text = s.canDouble ? "Claimed! Watch a video to double it." : "Claimed! Come back tomorrow.";
        else
            t->text = "Come back tomorrow for your next reward.";
    }
    if (engine::GameObject* badge = Badge.get()) badge->setActive(s.canClaim);
}

void DailyRewardPage::Claim() {
    const int coins = claimDailyReward(today());
    if (coins > 0) {
        menu_coins::pay(coins, AdManager::RewardDescType::Other, AdManager::RewardType::Coins);
        MenuScript::refreshCoinLabels();
    }
    Refresh();
}

void DailyRewardPage::WatchToDouble() {
    if (!AdManager::instance) return;
    engine::Ref<DailyRewardPage> self(this);
    AdManager::instance->ShowRewardVideoWithCallback([self](bool watched) {
        if (!watched) return;
        // The day is read afresh when the video ends. If midnight has passed, the claim is no
        // longer today's and nothing is doubled.
        const int coins = doubleDailyReward(today());
        if (coins <= 0) return;
        menu_coins::pay(coins, AdManager::RewardDescType::WatchVideo, AdManager::RewardType::DoubleCoins);
        MenuScript::refreshCoinLabels();
        // Only the redraw needs the page; the coins above are paid even if it has gone meanwhile.
        if (DailyRewardPage* page = self.get()) page->Refresh();
    });
}

void DailyRewardBadge::refresh() {
    if (engine::GameObject* b = Badge.get())
        b->setActive(dailyRewardStatus(DailyRewardPage::today()).canClaim);
}

void DailyRewardBadge::onUpdate() {
    // A new day may begin while the title page is up.
    const float now = static_cast<float>(engine::Engine::current().unscaledTime());
    if (now < nextCheck_) return;
    nextCheck_ = now + 5.0f;
    refresh();
}
