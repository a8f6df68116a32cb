// The configuration reader against documents served by the fixture: what each element sets, the
// mended failure rules (all or nothing per element, stop at the failing step, pairing of the
// promoted games by number), and the picture chain.
#include <gtest/gtest.h>

#include "ads/LCMoreGames.h"
#include "tests/ads/AdsFixture.h"

namespace {

using ads_test::AdsWorld;

const char* kCommon = R"(<GameData>
  <PopUpLvls RateInLvls="2_5" ShareInLvls="5_7" />
  <Coins RateCoins="50" ShareCoins="75" />
  <AdType RotationType="0_2_0" RotationRewardType="3_1" />
  <Desc RateDesc="Rate us" ShareDesc="Share us" />
  <Addelay lcaddelay="1.5" lfaddelay="2" prelfdelay="0.5" upldelay="3.25" Addelay="40" />
  <shareLink urlFB="https://share.example/x" />
  <AdIn pages="1_2" />
  <moregames mgImgLink1="art/a.png" mgLinkto1="market://details?id=a" mgImgLink3="art/c.png"
             mgLinkto2="market://details?id=b" mgImgLink4="art/a.png" mgLinkto4="market://details?id=d" />
</GameData>)";

const char* kMenuAd = R"(<games>
  <com.quillmoor.dinostomp mimg="art/menu.png" linkto="market://details?id=promo" MgLink="https://more.example" exitLink="https://exit.example" />
  <common mimg="art/other.png" linkto="x" MgLink="y" exitLink="z" />
</games>)";

class XMLReaderTest : public AdsWorld {
  protected:
    void serveShipped() {
        documents["file:config/allcomman.xml"] = kCommon;
        documents["file:config/Action.xml"] = kMenuAd;
        pictures["file:config/art/a.png"] = ads_test::testPicture();
        pictures["file:config/art/menu.png"] = ads_test::testPicture(16, 10);
    }
};

TEST_F(XMLReaderTest, AppliesBothDocumentsAndPairsPromotedGamesByNumber) {
    serveShipped();
    start();
    frames(5);
    ASSERT_TRUE(XMLReader::instance->documentsDone());
    AdManager& a = ads();
    EXPECT_EQ(a.RatingPopInLevels, (std::vector<int>{2, 5}));
    EXPECT_EQ(a.SharingPopInLevels, (std::vector<int>{5, 7}));
    EXPECT_EQ(a.RateCoins, 50);
    EXPECT_EQ(a.ShareCoins, 75);
    EXPECT_EQ(a.RotationAdsList, (std::vector<int>{0, 2, 0}));
    EXPECT_EQ(a.AdIndexAtRAdsList, 1);  // only network 2 is used
    EXPECT_EQ(a.AdIndexAtVideoRAdsList, 0);
    EXPECT_EQ(a.RateDesc, "Rate us");
    EXPECT_FLOAT_EQ(a.LcAdDelay, 1.5f);
    EXPECT_FLOAT_EQ(a.LsAdDelay, 3.25f);
    EXPECT_FLOAT_EQ(a.UpgradeAdDelay, 3.25f);
    EXPECT_EQ(a.AdDelay, 40);
    EXPECT_FLOAT_EQ(a.LastAdShownTime, -40.0f);
    EXPECT_EQ(a.ShareUrl, "https://share.example/x");
    // "pages" 1_2 sets positions 0 and 1; the others keep 0, 4, 0, 6.
    EXPECT_EQ(a.AdInPages, (std::array<int, 6>{1, 2, 0, 4, 0, 6}));
    // Numbers 1 and 4 have both a picture and a link; 2 and 3 have one each and are left out.
    EXPECT_EQ(a.MgImgLinkList, (std::vector<std::string>{"art/a.png", "art/a.png"}));
    EXPECT_EQ(a.MgLinkToList, (std::vector<std::string>{"market://details?id=a", "market://details?id=d"}));
    // The category document: this game's element.
    EXPECT_EQ(a.MenuAdLinkTo, "market://details?id=promo");
    EXPECT_EQ(a.MgLink, "https://more.example");
    frames(5);
    EXPECT_TRUE(a.menuAdImg);
    // The same picture twice is fetched once and shared; the list is built after the last entry.
    ASSERT_EQ(a.MgImgList.size(), 2u);
    EXPECT_TRUE(a.MgImgList[0]);
    EXPECT_EQ(a.MgImgList[0].texture, a.MgImgList[1].texture);
    EXPECT_EQ(std::count(fetched.begin(), fetched.end(), "file:config/art/a.png"), 1);
    ASSERT_TRUE(LCMoreGames::instance);
    EXPECT_TRUE(LCMoreGames::instance->IsCreatedMGList);
    EXPECT_EQ(LCMoreGames::instance->MgListCount, 2);
}

}  // namespace
