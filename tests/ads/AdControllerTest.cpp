// The ad kit's waterfalls and outcome reports over the three stand-in networks, each filled or
// not, failing or not, as their settings say.
#include <gtest/gtest.h>

#include "ads/AdController.h"
#include "platform/services/StandInAdNetwork.h"
#include "platform/services/Toast.h"
#include "tests/ads/AdsFixture.h"

namespace {

using ads_test::AdsWorld;
using engine::services::AdFormat;
using engine::services::StandInAdNetwork;

// Fixture that keeps the ad runs short: one-second videos, no load delay and no wait before an
// interstitial can close. A test sets fill and show failures per network through kitWith, triggers
// a show, and reads the network on screen with up.
class AdControllerTest : public AdsWorld {
  protected:
    void SetUp() override {
        AdsWorld::SetUp();
        engine::Prefs::setString("IsGotWelcomeGift", "true");
        auto& s = engine::Settings::get();
        s.set("ads.video_seconds", "1");
        s.set("ads.interstitial_close_delay", "0");
        for (const char* n : {"1", "2", "3"}) s.set(engine::strCat("ads.net", n, ".load_delay"), "0");
    }
    // Networks filled as `ready` says (index 0 = network 1), every format loaded.
    AdController& kitWith(std::array<bool, 3> ready, bool enable3, std::array<bool, 3> showFails = {}) {
        auto& s = engine::Settings::get();
        // The settings count networks from 1 and the arrays from 0, so ready[2] goes to
        // ads.net3.fill.
        for (int n = 0; n < 3; ++n) {
            s.set(engine::strCat("ads.net", n + 1, ".fill"), ready[static_cast<size_t>(n)] ? "1" : "0");
            s.set(engine::strCat("ads.net", n + 1, ".show_failure"), showFails[static_cast<size_t>(n)] ? "true" : "false");
        }
        start();
        frames(1);
        // The pointer is used without a check, so start() and a frame have to come first to bring
        // the controller up.
        AdController& k = *AdController::instance;
        k.IsEnableNet3Interstitial = k.IsEnableNet3Reward = enable3;
        // Requested by hand here are network 1's interstitial and both formats of network 2. The
        // frames that follow give the zero-delay loads time to finish.
        k.LoadNet1Interstitial();
        k.RequestNet2Interstitial();
        k.RequestNet2RewardVideo();
        frames(3);
        return k;
    }
    // Gives the lowest-numbered network showing the format, or 0 when none is, which matches the 0
    // in the case tables.
    static int up(AdFormat f) {
        for (int n = 1; n <= 3; ++n)
            if (StandInAdNetwork::get(n).showing(f)) return n;
        return 0;
    }
};

// Pins the fallback order of the three show calls. Starting at network 1, the kit tries 2 and then
// 3; starting at 2, it can fall back to 1 or to 3; starting at 3, it has no fallback. The enable
// switch matters only when network 3 is a fallback: with it off, a call for network 1 shows
// nothing although 3 is filled, yet a direct call for network 3 still shows.
TEST_F(AdControllerTest, InterstitialWaterfalls) {
    struct Case {
        std::array<bool, 3> ready;
        bool enable3;
        int op;     // ShowNet<op>Interstitial
        int shown;  // the network on screen, 0 for none
    };
    const Case cases[] = {
        {{true, true, true}, true, 1, 1},    {{false, true, true}, true, 1, 2},
        {{false, false, true}, true, 1, 3},  {{false, false, true}, false, 1, 0},
        {{true, true, true}, true, 2, 2},    {{true, false, false}, false, 2, 1},
        {{false, false, true}, true, 2, 3},  {{false, false, false}, true, 2, 0},
        {{true, true, true}, false, 3, 3},   {{true, true, false}, true, 3, 0},
    };
    for (const Case& c : cases) {
        AdController& k = kitWith(c.ready, c.enable3);
        if (c.op == 1) k.ShowNet1Interstitial();
        if (c.op == 2) k.ShowNet2Interstitial();
        if (c.op == 3) k.ShowNet3Interstitial();
        // The show is given two frames to reach the screen before it is checked.
        frames(2);
        EXPECT_EQ(up(AdFormat::Interstitial), c.shown)
            << "ShowNet" << c.op << "Interstitial with " << c.ready[0] << c.ready[1] << c.ready[2];
    }
}

// Sends each request through AdManager and checks four results: the network that went up first,
// what the callback heard, whether the toast appeared, and that the controller no longer marks a
// video as requested. A watched video reports true and a skipped one false.
TEST_F(AdControllerTest, RewardedWaterfallsAndOutcomes) {
    struct Case {
        const char* name;
        std::array<bool, 3> ready;
        std::array<bool, 3> showFails;
        int op;
        const char* answer;
        int shown;                   // the network whose video went up first
        std::vector<bool> reported;  // what AdManager heard
        bool toast;
    };
    // An empty report list is not the same as {false}. With nothing filled the callback is never
    // called, while a filled video that fails to show, with no other to replace it, reports false
    // once; both raise the toast. When network 1 takes over from a failed network 3, only the
    // final outcome is reported, so the list holds a single true.
    const Case cases[] = {
        {"net 1 watched", {true, true, true}, {}, 1, "watch", 1, {true}, false},
        {"net 1 empty, net 2", {false, true, true}, {}, 1, "watch", 2, {true}, false},
        {"net 2 first", {true, true, true}, {}, 2, "watch", 2, {true}, false},
        {"net 2 empty, net 1", {true, false, false}, {}, 2, "skip", 1, {false}, false},
        {"only net 3", {false, false, true}, {}, 1, "watch", 3, {true}, false},
        {"net 3 skipped", {false, false, true}, {}, 3, "skip", 3, {false}, false},
        {"nothing anywhere", {false, false, false}, {}, 1, "watch", 0, {}, true},
        {"net 3 fails, net 1 takes over", {true, false, true}, {false, false, true}, 3, "watch", 1, {true}, false},
        {"net 3 fails alone", {false, false, true}, {false, false, true}, 3, "watch", 0, {false}, true},
    };
    for (const Case& c : cases) {
        engine::Settings::get().set("answer", c.answer);
        AdController& k = kitWith(c.ready, true, c.showFails);
        std::vector<bool> reported;
        // The page's request on the rotation slot of network `op`.
        ads().RotationVideoAdsList = {c.op};
        // The list has just been replaced, so the index is set again to match it; with one entry,
        // network `op` is the only possible start.
        ads().SetInitialAdIndex();
        ads().ShowRewardVideoWithCallback([&](bool r) { reported.push_back(r); });
        frames(2);
        // The toast and the network on screen are read now, because after the wait below the
        // one-second video is over. The reports are compared after it, since the outcome comes
        // only when the video ends.
        const std::string toast = engine::services::currentToast();
        const int first = up(AdFormat::Rewarded);
        // The callback writes to this row's `reported` by reference, so the video has to finish
        // before the row does; 3 s leaves ample room for 1 s of video.
        seconds(3.0f);
        EXPECT_EQ(first, c.shown) << c.name;
        EXPECT_EQ(reported, c.reported) << c.name;
        EXPECT_EQ(toast == "Video not ready to display", c.toast) << c.name << ": toast \"" << toast << "\"";
        EXPECT_FALSE(k.IsRewardVideoRequested) << c.name;
    }
}

// Pins that a second rewarded show is refused while one is on screen, and refused quietly: the
// call returns false and no toast is raised.
TEST_F(AdControllerTest, ARewardedShowReturnsAtOnceWhileOneIsUp) {
    engine::Settings::get().set("answer", "watch");
    AdController& k = kitWith({true, true, true}, true);
    EXPECT_TRUE(k.ShowNet1RewardVideo());
    frames(2);
    // Network 2 is filled too, so the refusal comes from the video already showing and not from a
    // lack of one.
    EXPECT_FALSE(k.ShowNet2RewardVideo());
    frames(1);
    EXPECT_EQ(engine::services::currentToast(), "");
}

// Pins the limit on retries after a failed load: the count stops at 1, the request flag is down
// again and no load is left running, so the kit does not keep asking a network that goes on
// failing.
TEST_F(AdControllerTest, ANetwork2VideoThatFailsToLoadIsRetriedOnce) {
    auto& s = engine::Settings::get();
    s.set("ads.net2.load_failure", "true");
    AdController& k = kitWith({true, true, true}, false);
    // With the load delay at 0, half a second is enough for both the first failure and the retry
    // to play out.
    seconds(0.5f);
    EXPECT_EQ(k.RequestCount, 1);
    EXPECT_FALSE(k.IsNet2RewardRequested);
    EXPECT_FALSE(StandInAdNetwork::get(2).isLoading(AdFormat::Rewarded));
}

}  // namespace
