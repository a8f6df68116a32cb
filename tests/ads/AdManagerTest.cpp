// The orchestrator on the real start scene and the stand-in networks: the rotation, the page
// switches and the minimum interval, the rewarded-video paths, the social rewards.
#include <gtest/gtest.h>

#include "ads/AdController.h"
#include "ads/CoinsAddedPopUp.h"
#include "ads/MenuAdPage.h"
#include "platform/services/StandInAdNetwork.h"
#include "services/AppShell.h"
#include "platform/services/Toast.h"
#include "platform/ui/Text.h"
#include "state/MyGameprefs.h"
#include "tests/ads/AdsFixture.h"

namespace {

using ads_test::AdsWorld;
using engine::services::AdFormat;
using engine::services::StandInAdNetwork;
using Page = AdManager::PageType;

class AdManagerTest : public AdsWorld {
  protected:
    void SetUp() override {
        AdsWorld::SetUp();
        // Must follow the base SetUp, which installs the in-memory store; a value written earlier
        // would go to another store.
        engine::Prefs::setString("IsGotWelcomeGift", "true");
        auto& s = engine::Settings::get();
        engine::net::setReachabilityMode(engine::net::ReachabilityMode::Online);
        s.set("ads.video_seconds", "1");
        s.set("ads.interstitial_close_delay", "0");
        s.set("answer", "watch");
        for (const char* n : {"1", "2", "3"}) s.set(engine::strCat("ads.net", n, ".load_delay"), "0");
    }
    // Starts the scene with a chosen interstitial rotation. SetInitialAdIndex must follow the new
    // list, because the old index belongs to the old one. It also passes over switched-off slots:
    // with {0, 2, 0} the first attempt already finds network 2.
    void startWith(std::vector<int> rotation) {
        start();
        frames(1);  // the start sequence restarts the rotations
        ads().RotationAdsList = std::move(rotation);
        ads().SetInitialAdIndex();
    }
    // The network whose interstitial is on screen, 0 for none.
    static int interstitialUp() {
        // Networks are numbered from 1, which leaves 0 free to mean that none is showing.
        for (int n = 1; n <= 3; ++n)
            if (StandInAdNetwork::get(n).showing(AdFormat::Interstitial)) return n;
        return 0;
    }
    static int videoUp() {
        for (int n = 1; n <= 3; ++n)
            if (StandInAdNetwork::get(n).showing(AdFormat::Rewarded)) return n;
        return 0;
    }
    // Loads one format on all three networks without going through the rotation; the three frames
    // let the zero-delay loads land.
    void loadEverywhere(AdFormat f) {
        for (int n = 1; n <= 3; ++n) StandInAdNetwork::get(n).load(f);
        frames(3);
    }
};

// Successive interstitial attempts walk the rotation: switched-off slots are skipped, but one
// advance takes at most three steps.
TEST_F(AdManagerTest, RotationVisitsTheSlotsInTurn) {
    // In the third case the index starts on network 2, and one advance steps over positions 1, 2
    // and 3, all switched off. Its three steps are then used up, so the second attempt finds 0.
    // The next advance reaches network 1 at position 4, and the one after wraps round to 2.
    struct Case {
        std::vector<int> rotation;
        std::vector<int> networks;  // the slot's network at each attempt
    };
    const Case cases[] = {
        {{1, 2, 3}, {1, 2, 3, 1}},
        {{0, 2, 0}, {2, 2, 2}},
        {{2, 0, 0, 0, 1}, {2, 0, 1, 2}},
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        startWith(c.rotation);
        // Without this the default minimum interval of 90 s would drop the second ShowAd as too
        // early.
        ads().AdDelay = 0;
        std::vector<int> seen;
        for (size_t i = 0; i < c.networks.size(); ++i) {
            // Read before ShowAd, since the call moves the index on to the slot of the next
            // attempt.
            seen.push_back(ads().currentInterstitialNetwork());
            ads().ShowAd();
            frames(1);
        }
        EXPECT_EQ(seen, c.networks) << "rotation of " << c.rotation.size();
        // The index has to stay inside the list even when every slot is switched off and no
        // advance can find a network.
        EXPECT_GE(ads().AdIndexAtRAdsList, 0);
        EXPECT_LT(ads().AdIndexAtRAdsList, static_cast<int>(c.rotation.size()));
    }
}

TEST_F(AdManagerTest, PageSwitchesDecideWhichHooksShowAnInterstitial) {
    struct Case {
        // An entry is its own position plus one when switched on and 0 when off, so {1, 0, 0, 4,
        // 0, 6} turns on positions 0, 3 and 5.
        std::array<int, 6> pages;
        std::vector<Page> showing, silent;
    };
    const Case cases[] = {
        {{1, 0, 0, 4, 0, 6}, {Page::LC, Page::LF}, {Page::LvlSelection, Page::Upgrade, Page::PreLF}},
        {{1, 2, 3, 4, 5, 6}, {Page::LvlSelection, Page::Upgrade, Page::LC, Page::LF, Page::PreLF}, {}},
        {{0, 0, 0, 0, 0, 0}, {}, {Page::LvlSelection, Page::Upgrade, Page::LC, Page::LF, Page::PreLF}},
    };
    for (const Case& c : cases) {
        start();
        // Set again after every start(), because each case rebuilds the scene.
        ads().AdInPages = c.pages;
        ads().levelCompleted = [] { return true; };
        for (Page p : c.showing) {
            // A ShowAd left pending by the previous page would satisfy this check, or spoil the
            // silent one below, so it is cancelled first. No frame runs between RunActions and the
            // check: what is tested is that the ad gets scheduled, not that it appears.
            ads().cancelInvoke("ShowAd");
            ads().RunActions(p, 3, 0);
            EXPECT_TRUE(ads().isInvoking("ShowAd")) << AdManager::pageTypeName(p);
        }
        for (Page p : c.silent) {
            ads().cancelInvoke("ShowAd");
            ads().RunActions(p, 3, 0);
            EXPECT_FALSE(ads().isInvoking("ShowAd")) << AdManager::pageTypeName(p);
        }
    }
}

TEST_F(AdManagerTest, MinimumIntervalDropsEarlyInterstitialsAndDelaysThePreload) {
    startWith({2});
    loadEverywhere(AdFormat::Interstitial);
    ads().RequestAd();  // at once: the interval is over from the start (-90)
    frames(3);
    ads().ShowAd();
    frames(2);
    EXPECT_EQ(interstitialUp(), 2);
    EXPECT_TRUE(ads().adAttempted());
    // Kept so that the dropped attempt below can be told from one that ran: a drop must leave the
    // time of the last ad as it was.
    const float shownAt = ads().LastAdShownTime;
    seconds(1.0f);  // the stand-in closes it by itself (nobody at the window)
    EXPECT_EQ(interstitialUp(), 0);
    ads().ShowAd();  // within 90 s: dropped
    frames(2);
    EXPECT_EQ(interstitialUp(), 0);
    EXPECT_FLOAT_EQ(ads().LastAdShownTime, shownAt);
    // 50 s after the attempt a preload waits half of the 40 s left.
    seconds(49.0f - (engine::Time::time() - shownAt));
    ads().RequestAd();
    EXPECT_TRUE(ads().isInvoking("RequestAdWithDelay"));
    // The checks after 19 s and 21 s bracket the expected wait of about 20 s: still pending at the
    // first, fired by the second.
    seconds(19.0f);
    EXPECT_TRUE(ads().isInvoking("RequestAdWithDelay"));
    seconds(2.0f);
    EXPECT_FALSE(ads().isInvoking("RequestAdWithDelay"));
    EXPECT_TRUE(AdController::instance->Net2Interstitial);  // network 2 is the current slot
}

TEST_F(AdManagerTest, PreloadAsksTheNetworkOfTheCurrentSlot) {
    // Slot 0 is switched off, so the current slot is the second one and network 1 must get the
    // request. The flag of network 2 staying false shows that the preload did not go there too.
    startWith({0, 1});
    ads().RequestAd();
    frames(2);
    EXPECT_TRUE(StandInAdNetwork::get(1).isReady(AdFormat::Interstitial));
    EXPECT_FALSE(AdController::instance->Net2Interstitial);
}

// Every way a rewarded request can end, with the callback's answer and the coins paid.
TEST_F(AdManagerTest, RewardedVideoPaths) {
    struct Case {
        const char* name;
        const char* answer;   // who answers the video
        bool fill;            // the networks have a video
        bool showFailure;
        // An empty list means the callback must not be called at all, which differs from {false},
        // where it is called once with a failure.
        std::vector<bool> expectCalls;  // the callback's answers
        // Empty means the toast is not checked, not that there must be none.
        const char* toast;
    };
    const Case cases[] = {
        {"watched", "watch", true, false, {true}, ""},
        {"skipped", "skip", true, false, {false}, ""},
        {"nothing to show", "watch", false, false, {}, "Video not ready to display"},
        {"show fails", "watch", true, true, {false}, "Video not ready to display"},
    };
    for (const Case& c : cases) {
        auto& s = engine::Settings::get();
        s.set("answer", c.answer);
        for (const char* n : {"1", "2", "3"}) {
            // Both keys are written in every case because settings last until TearDown. Otherwise
            // the fill of "0" from the third case would leave the fourth without a video, and its
            // show failure would never be reached.
            s.set(engine::strCat("ads.net", n, ".fill"), c.fill ? "1" : "0");
            s.set(engine::strCat("ads.net", n, ".show_failure"), c.showFailure ? "true" : "false");
        }
        start();
        ads().RequestRewardVideo();
        frames(3);
        // The callback holds a reference to this local list, so it must be answered or dropped
        // before the iteration ends; the pendingRewardCallback check below confirms that.
        std::vector<bool> calls;
        ads().ShowRewardVideoWithCallback([&calls](bool r) { calls.push_back(r); });
        frames(3);
        // Copied right after the show attempt, before the clock moves on by four seconds, so that
        // it is this attempt's message that gets compared.
        const std::string toast = engine::services::currentToast();
        seconds(4.0f);
        EXPECT_EQ(calls, c.expectCalls) << c.name;
        EXPECT_FALSE(ads().pendingRewardCallback()) << c.name;
        EXPECT_FALSE(AdController::instance->IsRewardVideoRequested) << c.name << ": a later video is not blocked";
        if (*c.toast) {
            EXPECT_EQ(toast, c.toast) << c.name;
        }
    }
}

TEST_F(AdManagerTest, ASecondRequestWhileAVideoIsUpKeepsTheFirstCallback) {
    start();
    ads().RequestRewardVideo();
    frames(3);
    int first = 0, second = 0;
    // Adding r counts successful answers: true adds 1 and false adds 0.
    ads().ShowRewardVideoWithCallback([&](bool r) { first += r; });
    frames(2);
    // Without a video on screen the second request would not overlap the first and the rest would
    // prove nothing, so the test stops here.
    ASSERT_NE(videoUp(), 0);
    ads().ShowRewardVideoWithCallback([&](bool r) { second += r; });
    seconds(4.0f);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(AdManagerTest, StoredRewardIsPaidOnceAndADroppedCallbackNeverFires) {
    start();
    engine::Prefs::setInt(MyGameprefs::Coinns, 10);
    // A request that shows nothing (slot switched off) drops its callback at once ...
    ads().RotationVideoAdsList = {0};
    ads().SetInitialAdIndex();
    // Counts every call whatever its answer, so a late failure report would show up as well as a
    // success.
    int stale = 0;
    ads().ShowRewardVideoWithCallback([&](bool) { ++stale; });
    EXPECT_FALSE(ads().pendingRewardCallback());
    // ... so the next video's outcome goes to the next request: 1000 coins of a stored reward.
    ads().RotationVideoAdsList = {1};
    ads().SetInitialAdIndex();
    frames(3);
    ads().ShowRewardVideo(1000, AdManager::RewardType::Coins);
    seconds(4.0f);
    EXPECT_EQ(stale, 0);
    EXPECT_EQ(engine::Prefs::getInt(MyGameprefs::Coinns), 1010);
    ASSERT_TRUE(CoinsAddedPopUp::instance->isOpen());
    EXPECT_EQ(CoinsAddedPopUp::instance->Desc->text, "Thank you for Watching!");
    EXPECT_EQ(CoinsAddedPopUp::instance->RewardDesc->text, "Your reward 1000 Coins");
    // The stored reward was used up by the first payment, 10 + 1000 = 1010, so another success
    // report finds nothing to pay.
    ads().VideoWatchedSuccessfully(true);  // a stray report pays nothing more
    EXPECT_EQ(engine::Prefs::getInt(MyGameprefs::Coinns), 1010);
    // Resume and DoubleCoins rewards pay nothing.
    CoinsAddedPopUp::instance->Close();
    // The pop-up is closed before the second video so that finding it closed at the end says
    // something about that video.
    frames(2);
    ads().ShowRewardVideo(1000, AdManager::RewardType::DoubleCoins);
    seconds(4.0f);
    EXPECT_EQ(engine::Prefs::getInt(MyGameprefs::Coinns), 1010);
    EXPECT_FALSE(CoinsAddedPopUp::instance->isOpen());
}

TEST_F(AdManagerTest, CoinsAddedPopUpOffersAnotherVideoPaidSilently) {
    start();
    engine::Prefs::setInt(MyGameprefs::Coinns, 0);
    ads().AddCoinsWithDelay(2.0f, 50, AdManager::RewardDescType::Rating);
    // 1.9 s is 57 frames and the next 0.2 s is 6 more, so the two checks lie just before and just
    // after the 2 s delay.
    seconds(1.9f);
    EXPECT_EQ(engine::Prefs::getInt(MyGameprefs::Coinns), 0);
    seconds(0.2f);
    EXPECT_EQ(engine::Prefs::getInt(MyGameprefs::Coinns), 50);
    ASSERT_TRUE(CoinsAddedPopUp::instance->isOpen());
    EXPECT_EQ(CoinsAddedPopUp::instance->Desc->text, "Thank you for Rating!");
    frames(3);
    CoinsAddedPopUp::instance->WatchVideoClick();
    seconds(1.8f);  // the video (1 s) is watched and closed
    EXPECT_EQ(engine::Prefs::getInt(MyGameprefs::Coinns), 50 + ads().RewardToWatchAnotherVideo);
    // Paid silently means that the second reward is announced by a toast and does not open the
    // pop-up again.
    EXPECT_FALSE(CoinsAddedPopUp::instance->isOpen());
    EXPECT_EQ(engine::services::currentToast(), engine::strCat(ads().RewardToWatchAnotherVideo, " Coins added successfully"));
}

TEST_F(AdManagerTest, FollowRewardsArePaidOncePerNetworkAndTheBalanceSaturates) {
    std::vector<std::string> opened;
    // Collects the addresses instead of opening them. The lambda refers to a local vector, which
    // is why the opener is cleared at the end of the test.
    AppShell::setOpener([&](const std::string& a) { opened.push_back(a); });
    start();
    // Leaves room for 60 coins, so a reward of 100 would overflow by 40; the balance must stop at
    // INT32_MAX instead of wrapping to a negative number.
    engine::Prefs::setInt(MyGameprefs::Coinns, INT32_MAX - 60);
    ads().FBLike(100);
    seconds(2.2f);
    EXPECT_EQ(engine::Prefs::getInt(MyGameprefs::Coinns), INT32_MAX);
    EXPECT_EQ(CoinsAddedPopUp::instance->Desc->text, "Thank you for Sharing!");
    EXPECT_EQ(engine::Prefs::getString("FacebookUsed", "false"), "true");
    // From a zero balance the final 100 can come from one reward alone. The second FBLike adds an
    // opened page but no coins, which gives three addresses and one payment.
    engine::Prefs::setInt(MyGameprefs::Coinns, 0);
    ads().FBLike(100);  // the page opens again, no second reward
    ads().TwitterFollow(100);
    seconds(2.2f);
    EXPECT_EQ(engine::Prefs::getInt(MyGameprefs::Coinns), 100);
    EXPECT_EQ(opened.size(), 3u);
    AppShell::setOpener({});
}

TEST_F(AdManagerTest, LeavingALevelByHomeKeepsTheInterstitialButNotTheOffers) {
    start();
    ads().RatingPopInLevels = {5};
    // The uncompleted level is tried first: a rating offer left pending by a completed one would
    // make the EXPECT_FALSE fail.
    ads().levelCompleted = [] { return false; };
    ads().RunActions(Page::LC, 5, 0);
    EXPECT_FALSE(ads().isInvoking("ShowRatePopUp"));
    EXPECT_TRUE(ads().isInvoking("ShowAd"));
    ads().levelCompleted = [] { return true; };
    ads().RunActions(Page::LC, 5, 0);
    EXPECT_TRUE(ads().isInvoking("ShowRatePopUp"));
}

TEST_F(AdManagerTest, RatingComesBeforeSharingUntilRated) {
    start();
    ads().RatingPopInLevels = {5};
    ads().SharingPopInLevels = {5};
    // Level 5 is in both lists, so the rating must win while it is still open. Once IsRated is set
    // the same level offers sharing, and with both done the call returns false.
    EXPECT_TRUE(ads().CheckAndDisplayPopUp(5));
    EXPECT_TRUE(ads().isInvoking("ShowRatePopUp"));
    EXPECT_FALSE(ads().isInvoking("ShowSharePopUp"));
    engine::Prefs::setString("IsRated", "true");
    EXPECT_TRUE(ads().CheckAndDisplayPopUp(5));
    EXPECT_TRUE(ads().isInvoking("ShowSharePopUp"));
    engine::Prefs::setString("IsFBShared", "true");
    EXPECT_FALSE(ads().CheckAndDisplayPopUp(5));
    // Makes the rating due again, so that being offline is the one reason left for the refusal.
    engine::Prefs::setString("IsRated", "false");
    engine::net::setReachabilityMode(engine::net::ReachabilityMode::Offline);
    EXPECT_FALSE(ads().CheckAndDisplayPopUp(5));
}

}  // namespace
