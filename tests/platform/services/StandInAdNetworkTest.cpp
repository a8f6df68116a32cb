#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ui/UiTestSupport.h"
#include "platform/core/GameObject.h"
#include "platform/services/Answer.h"
#include "platform/services/Overlay.h"
#include "platform/services/StandInAdNetwork.h"
#include "platform/settings/Settings.h"
#include "platform/ui/UiElement.h"

namespace {

using engine::services::AdEvent;
using engine::services::AdFormat;
using engine::services::BannerFormat;
using engine::services::StandInAdNetwork;

// Joins the names with single spaces, so one text comparison checks the events, their order and
// their number: Loaded then Opened gives "Loaded Opened".
std::string names(const std::vector<AdEvent>& events) {
    std::string s;
    for (AdEvent e : events) s += std::string(s.empty() ? "" : " ") + engine::services::adEventName(e);
    return s;
}

class StandInAdNetworkTest : public ::testing::Test {
  protected:
    // Also called by hand from Flows, so it has to work more than once on the same fixture.
    void SetUp() override {
        engine::Settings::get().reset();
        StandInAdNetwork::resetAll();
        engine::services::setPlayerPresent(false);
    }
    void TearDown() override {
        StandInAdNetwork::resetAll();
        engine::services::setPlayerPresent(false);
        engine::Settings::get().reset();
    }
    // A setting that is refused fails here, next to its key, and not later as a puzzling order of
    // events.
    void set(const std::string& k, const std::string& v) {
        ASSERT_TRUE(engine::Settings::get().set(k, v)) << k;
    }

    // Each event adds one entry to formats, events and frames, so the same index in the three
    // lists means the same event.
    StandInAdNetwork& listen(int n) {
        StandInAdNetwork& net = StandInAdNetwork::get(n);
        net.setListener([this, &net](AdFormat f, AdEvent ev) {
            formats.push_back(f);
            events.push_back(ev);
            frames.push_back(ue.e.frameCount());
            // When Loaded is heard the loading state must already be over, so a listener can trust
            // isLoading() inside its callback.
            EXPECT_FALSE(net.isLoading(f) && ev == AdEvent::Loaded);
        });
        return net;
    }
    void runFor(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / uitest::kDt); ++i) ue.frame();
    }
    // An object that exists but is inactive, itself or through a parent, counts as not on screen.
    engine::GameObject* shown(const char* name) {
        engine::GameObject* o = engine::GameObject::find(name);
        return o && o->activeInHierarchy() ? o : nullptr;
    }
    // Goes through the pointer at the middle of the object, so a button covered by something else
    // would not react.
    void tap(const char* name) {
        engine::GameObject* o = shown(name);
        ASSERT_NE(o, nullptr) << name << " is not on screen";
        ue.tap(engine::uiScreenRect(*o).center());
    }

    uitest::UiEngine ue;
    std::vector<AdEvent> events;
    std::vector<AdFormat> formats;
    std::vector<long long> frames;
};

// One table for the flows of both formats, each through the real stand-in, its settings and its
// buttons as a finger presses them.
TEST_F(StandInAdNetworkTest, Flows) {
    struct Case {
        const char* what;
        AdFormat format;
        std::vector<std::pair<std::string, std::string>> settings;
        const char* answer;  // nullptr: a person taps `tapName` when it appears
        const char* tapName;
        const char* expected;
        bool showAccepted = true;
    } cases[] = {
        {"video watched to the end, nobody there",
         AdFormat::Rewarded,
         {},
         "watch",
         nullptr,
         "Loaded Opened Started Rewarded Closed"},
        {"video skipped, nobody there",
         AdFormat::Rewarded,
         {},
         "skip",
         nullptr,
         "Loaded Opened Started Closed"},
        {"video skipped by the player",
         AdFormat::Rewarded,
         {},
         nullptr,
         "VideoSkipBtn",
         "Loaded Opened Started Closed"},
        {"video watched and closed by the player",
         AdFormat::Rewarded,
         {},
         nullptr,
         "VideoCloseBtn",
         "Loaded Opened Started Rewarded Closed"},
        {"interstitial closed by the player",
         AdFormat::Interstitial,
         {},
         nullptr,
         "AdCloseBtn",
         "Loaded Opened Closed"},
        {"interstitial closes itself, nobody there",
         AdFormat::Interstitial,
         {},
         "cancel",
         nullptr,
         "Loaded Opened Closed"},
        {"no fill", AdFormat::Rewarded, {{"ads.net2.fill", "0"}}, "watch", nullptr, "LoadFailed", false},
        {"load failure",
         AdFormat::Interstitial,
         {{"ads.net2.load_failure", "true"}},
         "cancel",
         nullptr,
         "LoadFailed",
         false},
        {"show failure",
         AdFormat::Rewarded,
         {{"ads.net2.show_failure", "true"}},
         "watch",
         nullptr,
         "Loaded ShowFailed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework runs SetUp() and TearDown() once for the whole table, so each case calls
        // them itself. The engine in ue stays the same for all cases.
        SetUp();
        events.clear();
        formats.clear();
        frames.clear();
        set("ads.video_seconds", "2");
        set("ads.interstitial_close_delay", "1");
        // Set after the common values, so a case could also replace one of those.
        for (const auto& [k, v] : c.settings) set(k, v);
        if (c.answer) {
            set("answer", c.answer);
        } else {
            // With a player present the advert waits for the tap, and no "answer" is set.
            engine::services::setPlayerPresent(true);
        }
        StandInAdNetwork& net = listen(2);
        net.load(c.format);
        EXPECT_TRUE(events.empty()) << "answered inside load()";
        runFor(1.0f);  // network 2 answers after 0.8 s
        EXPECT_EQ(net.isReady(c.format), c.showAccepted);
        // A failed load makes show() return false with no further event. The show failure setting
        // is different: the advert is loaded and show() accepts it, and the failure comes as
        // ShowFailed.
        EXPECT_EQ(net.show(c.format), c.showAccepted);
        if (c.showAccepted) {
            EXPECT_FALSE(net.isReady(c.format)) << "a show uses the advert up";
        }
        if (c.tapName) {
            // The close button of an interstitial waits for its delay; a video's end for its length.
            if (std::string(c.tapName) != "VideoSkipBtn") {
                ue.frame();
                EXPECT_EQ(shown(c.tapName), nullptr) << c.tapName << " came at once";
                EXPECT_TRUE(engine::services::Overlay::modalOpen());
                EXPECT_TRUE(ue.e.timeSuspended()) << "game time runs under an advert";
                // Long enough for both waits set above, the 2 s video and the 1 s delay of the
                // interstitial's close button.
                runFor(2.2f);
            } else {
                // The skip button is there from the first frame, so the tap comes before the 2 s
                // are over and no Rewarded event may follow.
                ue.frame();
            }
            tap(c.tapName);
        } else {
            // Covers the 2 s video and also an interstitial that closes itself.
            runFor(4.0f);
        }
        ue.frame();
        EXPECT_EQ(names(events), c.expected);
        EXPECT_FALSE(net.showing(c.format));
        EXPECT_FALSE(ue.e.timeSuspended());
        EXPECT_FALSE(engine::services::Overlay::modalOpen());
        // An event reported under the other format would pass the comparison of names, so the
        // formats are checked separately.
        for (AdFormat f : formats) EXPECT_EQ(f, c.format);
        TearDown();
    }
}

TEST_F(StandInAdNetworkTest, EventsComeOnALaterFrameAndALoadAnswersOnce) {
    set("ads.net1.load_delay", "0");
    StandInAdNetwork& net = listen(1);
    const long long asked = ue.e.frameCount();
    net.load(AdFormat::Interstitial);
    // A second request while the first is under way joins it: a single Loaded is expected for
    // both.
    net.load(AdFormat::Interstitial);
    EXPECT_TRUE(net.isLoading(AdFormat::Interstitial));
    runFor(0.2f);
    ASSERT_EQ(names(events), "Loaded");
    // Even with a delay of 0 the answer must come on a later frame than the request.
    EXPECT_GT(frames[0], asked);
    net.load(AdFormat::Interstitial);  // already ready: nothing new
    // Readiness is kept per format, so the loaded interstitial does not let a video be shown.
    EXPECT_FALSE(net.show(AdFormat::Rewarded)) << "nothing loaded for videos";
    runFor(0.2f);
    EXPECT_EQ(names(events), "Loaded");
}

TEST_F(StandInAdNetworkTest, BannersShowLabelledAndHide) {
    StandInAdNetwork& net = StandInAdNetwork::get(3);
    net.showBanner(BannerFormat::Standard);
    net.showBanner(BannerFormat::Medium);
    ue.frame();
    EXPECT_TRUE(net.bannerVisible(BannerFormat::Standard));
    ASSERT_NE(shown("AdBanner"), nullptr);
    ASSERT_NE(shown("AdMediumBanner"), nullptr);
    // Looked up below the banner itself, so a label elsewhere on the screen does not count.
    EXPECT_NE(shown("AdBanner")->transform().find("AdLabel"), nullptr);
    // The strip sits at the top centre, the rectangle at the top left, both inside the screen.
    const engine::UiRect strip = engine::uiScreenRect(*shown("AdBanner"));
    const engine::UiRect rect = engine::uiScreenRect(*shown("AdMediumBanner"));
    // 640 is half of a screen 1280 wide. y grows upwards here, so y + height is a banner's top
    // edge and 800 the top of the screen.
    EXPECT_NEAR(strip.center().x, 640.0f, 1.0f);
    // At the top edge, where the game keeps its band free (the HUD's counters sit below it).
    EXPECT_NEAR(strip.y + strip.height, 800.0f - engine::services::kStandardBannerTop, 0.5f);
    EXPECT_NEAR(strip.height, engine::services::kStandardBannerHeight, 0.5f);
    EXPECT_LT(rect.x, 40.0f);
    EXPECT_LE(rect.y + rect.height, 800.0f);
    EXPECT_FALSE(engine::services::Overlay::modalOpen()) << "a banner leaves the game tappable";
    // The two banner formats are independent: hiding the strip must leave the rectangle up.
    net.hideBanner(BannerFormat::Standard);
    ue.frame();
    EXPECT_FALSE(net.bannerVisible(BannerFormat::Standard));
    EXPECT_EQ(shown("AdBanner"), nullptr);
    EXPECT_NE(shown("AdMediumBanner"), nullptr);
}

}  // namespace
