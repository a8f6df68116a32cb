// The ad kit's panels and bridge on the real start scene: the more-games rotation, the follow
// panel's order, the web-view bridge's back key and store links, the sample page.
#include <gtest/gtest.h>

#include "ads/LCMoreGames.h"
#include "ads/MenuSample.h"
#include "ads/SocialBtnsController.h"
#include "ads/WebViewController.h"
#include "platform/services/WebView.h"
#include "platform/ui/Text.h"
#include "services/AppShell.h"
#include "tests/ads/AdsFixture.h"

namespace {

using ads_test::AdsWorld;

// Starts the scene once for every test and records the addresses the panels would open. The opener
// is replaced before start(), so nothing opened during the start gets past it.
class PanelsTest : public AdsWorld {
  protected:
    void SetUp() override {
        AdsWorld::SetUp();
        engine::Prefs::setString("IsGotWelcomeGift", "true");
        AppShell::setOpener([this](const std::string& a) { opened.push_back(a); });
        start();
        frames(2);
    }
    void TearDown() override {
        // The opener refers to this fixture, so it is removed before the fixture goes away.
        AppShell::setOpener({});
        AdsWorld::TearDown();
    }
    std::vector<std::string> opened;
};

TEST_F(PanelsTest, MoreGamesShowsTheNextGameEachTimeAndSkipsMissingPictures) {
    AdManager& a = ads();
    // The three lists run in parallel, one index for each game. The third picture is left empty,
    // as after a failed download.
    a.MgImgLinkList = {"a.png", "b.png", "c.png"};
    a.MgLinkToList = {"market://details?id=a", "market://details?id=b", "market://details?id=c"};
    a.MgImgList = {ads_test::testPicture(), ads_test::testPicture(), AdPicture{}};
    LCMoreGames& mg = *LCMoreGames::instance;
    mg.Open();
    EXPECT_FALSE(mg.isOpen()) << "nothing before the list is built";
    mg.CreateMGList(3);
    std::vector<int> shown;
    // The third opening passes over slot 2, which has no picture, and wraps round to slot 0.
    for (int i = 0; i < 3; ++i) {
        mg.Open();
        shown.push_back(mg.shownSlot());
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 0}));  // the third game's picture never came
    mg.MGBtnClick(1);
    mg.MGBtnClick(7);  // no such game: nothing
    EXPECT_EQ(opened, (std::vector<std::string>{"market://details?id=b"}));
}

TEST_F(PanelsTest, FollowPanelOffersTheNetworksNotYetUsedInTurn) {
    SocialBtnsController& s = *SocialBtnsController::instance;
    engine::Prefs::setString("FacebookUsed", "true");
    // The stored value is where the search begins. Facebook at 0 is already used, so button 1 is
    // shown and 2 is stored for the next time.
    engine::Prefs::setInt("ScocialBtnType", 0);
    s.Open();
    EXPECT_EQ(s.shownButton(), 1);  // YouTube
    EXPECT_EQ(engine::Prefs::getInt("ScocialBtnType", 0), 2);
    // The next search starts at 2, which this click has just used up, so it lands on 3.
    s.TwitterBtnClick();  // follows, then offers the next one
    EXPECT_EQ(s.shownButton(), 3);
    // With all four networks used there is nothing left to offer, which the panel reports as -1.
    for (const char* k : {"YoutubeUsed", "InstagramUsed"}) engine::Prefs::setString(k, "true");
    s.Open();
    EXPECT_EQ(s.shownButton(), -1);
}

TEST_F(PanelsTest, BackKeyOpensAndClosesTheExitPageAndStoreLinksKeepOnlyIdentifierCharacters) {
    WebViewController& w = *WebViewController::instance;
    ads().ExitLink = "https://exit.example";
    // The same key both opens and closes the page, depending on whether it is already showing.
    w.BackPressedAction();
    EXPECT_TRUE(w.showExitView);
    EXPECT_EQ(engine::services::WebViewPlugin::pageShowing(), "exit");
    w.BackPressedAction();
    EXPECT_FALSE(w.showExitView);
    EXPECT_EQ(WebViewController::storeAddress("com.quillmoor.dino_x"), "market://details?id=com.quillmoor.dino_x");
    // Spaces, dashes and punctuation are dropped and the letters close up. If no character is
    // left, as with "%%%", the result is an empty string rather than a link without an identifier.
    EXPECT_EQ(WebViewController::storeAddress("a&b=c; rm -rf /"), "market://details?id=abcrmrf");
    EXPECT_EQ(WebViewController::storeAddress("%%%"), "");
    // Messages are dispatched by method name, and the result tells whether the name was known.
    EXPECT_TRUE(w.receive("OpenLink", "com.other.game"));
    EXPECT_FALSE(w.receive("NoSuchMethod", ""));
    EXPECT_EQ(opened.back(), "market://details?id=com.other.game");
}

TEST_F(PanelsTest, SamplePageStartsWithItsOwnHundredCoins) {
    // This test writes no coin balance, so the 100 comes from the page itself.
    MenuSample::instance->Open();
    EXPECT_TRUE(MenuSample::instance->isOpen());
    EXPECT_EQ(MenuSample::instance->CoinsTxt->text, "Coins:100");
}

}  // namespace
