// The configuration reader against documents served by the fixture: what each element sets, the
// mended failure rules (all or nothing per element, stop at the failing step, pairing of the
// promoted games by number), and the picture chain.
#include <gtest/gtest.h>

#include "ads/LCMoreGames.h"
#include "tests/ads/AdsFixture.h"

namespace {

using ads_test::AdsWorld;

// Feeds configuration documents to XMLReader and checks what ends up in AdManager. The fixture
// test fills the fixture's tables of documents and pictures, calls start() and then runs frames
// before it looks at results; the rule tests skip the fetching and hand parsed text straight to
// the static apply functions. This full common document is the base for both: it is served whole,
// or copied with one piece of text swapped by commonWith. The expected values further down are
// read off these attributes, so a change here has to be carried through to them.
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

// Both elements are present with different links, so a test can tell which of the two was applied.
const char* kMenuAd = R"(<games>
  <com.quillmoor.dinostomp mimg="art/menu.png" linkto="market://details?id=promo" MgLink="https://more.example" exitLink="https://exit.example" />
  <common mimg="art/other.png" linkto="x" MgLink="y" exitLink="z" />
</games>)";

class XMLReaderTest : public AdsWorld {
  protected:
    // The picture keys are the documents' folder plus the relative address written in the XML.
    // art/c.png has no entry because promoted game 3 has no link and is dropped. Call this before
    // start().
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
    // These frames are for the two documents; the pictures they name get their own frames further
    // down.
    frames(5);
    ASSERT_TRUE(XMLReader::instance->documentsDone());
    AdManager& a = ads();
    EXPECT_EQ(a.RatingPopInLevels, (std::vector<int>{2, 5}));
    EXPECT_EQ(a.SharingPopInLevels, (std::vector<int>{5, 7}));
    EXPECT_EQ(a.RateCoins, 50);
    EXPECT_EQ(a.ShareCoins, 75);
    EXPECT_EQ(a.RotationAdsList, (std::vector<int>{0, 2, 0}));
    EXPECT_EQ(a.AdIndexAtRAdsList, 1);  // only network 2 is used
    // The list 3_1 starts with a usable network, so the index is 0, while the leading 0 in 0_2_0
    // moves the other index to 1.
    EXPECT_EQ(a.AdIndexAtVideoRAdsList, 0);
    EXPECT_EQ(a.RateDesc, "Rate us");
    EXPECT_FLOAT_EQ(a.LcAdDelay, 1.5f);
    // The 3.25 of upldelay ends up in both this delay and the upgrade delay.
    EXPECT_FLOAT_EQ(a.LsAdDelay, 3.25f);
    EXPECT_FLOAT_EQ(a.UpgradeAdDelay, 3.25f);
    EXPECT_EQ(a.AdDelay, 40);
    // With no advert shown yet, the last time is set to minus the interval, 0 - 40, so at time 0
    // the 40 seconds already count as passed.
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
    // The picture addresses are known once the documents are applied, so the pictures need further
    // frames to arrive.
    frames(5);
    EXPECT_TRUE(a.menuAdImg);
    // The same picture twice is fetched once and shared; the list is built after the last entry.
    ASSERT_EQ(a.MgImgList.size(), 2u);
    EXPECT_TRUE(a.MgImgList[0]);
    EXPECT_EQ(a.MgImgList[0].texture(), a.MgImgList[1].texture());
    EXPECT_EQ(std::count(fetched.begin(), fetched.end(), "file:config/art/a.png"), 1);
    ASSERT_TRUE(LCMoreGames::instance);
    EXPECT_TRUE(LCMoreGames::instance->IsCreatedMGList);
    // The count is of list entries, not of distinct pictures: two games share art/a.png and still
    // count as 2.
    EXPECT_EQ(LCMoreGames::instance->MgListCount, 2);
}

}  // namespace

namespace {

// A full common document with one attribute or element replaced.
std::string commonWith(const std::string& from, const std::string& to) {
    // Only the first match is replaced, and the text must match kCommon character for character. A
    // miss is reported with EXPECT because ASSERT cannot be used in a function that returns a
    // value; the unchanged document is then returned and the case fails on its own checks as well.
    std::string doc = kCommon;
    const auto at = doc.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) doc.replace(at, from.size(), to);
    return doc;
}

// Each mutation fails one element: that element and every one after it keep their values, the
// ones before are applied.
TEST(XMLReaderRules, AnElementIsAppliedWholeOrNotAndTheReadingStopsThere) {
    using Step = XMLReader::Step;
    // One edit of the common document and the step at which the reading has to stop because of it.
    struct Case {
        std::string from, to;
        Step stop;
    };
    // The values probe the edges of the number rules: 4294967296 is 2 to the power 32 and does not
    // fit a 32-bit integer, 1e39 is beyond the largest float of about 3.4e38, 1__2 has an empty
    // number in the middle, " 1" has a leading space, 3,25 uses a comma, and 4.5 is no whole
    // number for the interval.
    const Case cases[] = {
        {R"(<PopUpLvls RateInLvls="2_5" ShareInLvls="5_7" />)", "", Step::PopUpLvls},
        {R"(RateInLvls="2_5")", R"(RateInLvls="")", Step::PopUpLvls},
        {R"(ShareInLvls="5_7")", R"(ShareInLvls="5_x")", Step::PopUpLvls},
        {R"(RateCoins="50")", R"(RateCoins="-5")", Step::Coins},
        {R"(ShareCoins="75")", R"(ShareCoins="4294967296")", Step::Coins},
        {R"(RotationRewardType="3_1")", R"(RotationRewardType="1__2")", Step::AdType},
        {R"(RotationType="0_2_0")", R"(RotationType=" 1")", Step::AdType},
        {R"(ShareDesc="Share us")", "", Step::Desc},
        {R"(lcaddelay="1.5")", R"(lcaddelay="nan")", Step::Addelay},
        {R"(lfaddelay="2")", R"(lfaddelay="1e39")", Step::Addelay},
        {R"(prelfdelay="0.5")", R"(prelfdelay="-1")", Step::Addelay},
        {R"(upldelay="3.25")", R"(upldelay="3,25")", Step::Addelay},
        {R"(Addelay="40")", R"(Addelay="4.5")", Step::Addelay},
        {R"(urlFB="https://share.example/x")", "", Step::ShareLink},
        {R"(pages="1_2")", R"(pages="1_2_3_4_5_6_7")", Step::AdIn},
    };
    for (const Case& c : cases) {
        // A new engine and manager for each case, so an element that was not applied shows its
        // default and not a value left by the case before.
        engine::Engine e;
        AdManager ads;
        pugi::xml_document doc;
        ASSERT_TRUE(XMLReader::parse(commonWith(c.from, c.to), doc, nullptr)) << c.to;
        const XMLReader::CommonResult r = XMLReader::ApplyAllCommon(doc.child("GameData"), ads);
        EXPECT_EQ(r.stoppedAt, c.stop) << c.from << " -> " << c.to << ": " << r.why;
        // Steps compare in reading order, so an element was applied exactly when the stop lies
        // after it. A stop at AdType, for example, means levels 2 and 5 and 50 coins are in, while
        // the video rotation is still 1, 2, 3 and the interval still 90.
        const bool popUps = c.stop > Step::PopUpLvls, coins = c.stop > Step::Coins, rotation = c.stop > Step::AdType;
        const std::vector<int> rateLevels = popUps ? std::vector<int>{2, 5} : std::vector<int>{};
        const std::vector<int> videoRotation = rotation ? std::vector<int>{3, 1} : std::vector<int>{1, 2, 3};
        EXPECT_EQ(ads.RatingPopInLevels, rateLevels) << c.to;
        EXPECT_EQ(ads.RateCoins, coins ? 50 : 0) << c.to;
        EXPECT_EQ(ads.RotationVideoAdsList, videoRotation) << c.to;
        EXPECT_EQ(ads.AdDelay, c.stop > Step::Addelay ? 40 : 90) << c.to;
        // Whether the rotation was applied or not, there is a list to pick a network from.
        EXPECT_FALSE(ads.RotationAdsList.empty());
        EXPECT_TRUE(ads.MgImgLinkList.empty()) << "no promoted games after a failed step";
        if (c.stop == Step::AdIn) {
            // More than six numbers fill the six positions and stop there.
            EXPECT_EQ(ads.AdInPages, (std::array<int, 6>{1, 2, 3, 4, 5, 6}));
        }
    }
}

// The counterpart of the -40 seen above: once an advert has been shown, applying a document must
// not move the time back, or the next advert could come too early.
TEST(XMLReaderRules, ADocumentAfterAnInterstitialKeepsTheIntervalRunning) {
    engine::Engine e;
    AdManager ads;
    // An interval of 0 lets ShowAd go ahead at once, and the index is set after the list because
    // it points into it.
    ads.AdDelay = 0;
    ads.RotationAdsList = {1};
    ads.SetInitialAdIndex();
    // Moves the clock off 0 before the advert, so the recorded time is that of a running game.
    e.frame(0.5f);
    ads.ShowAd();
    const float shown = ads.LastAdShownTime;
    pugi::xml_document doc;
    ASSERT_TRUE(XMLReader::parse(kCommon, doc, nullptr));
    XMLReader::ApplyAllCommon(doc.child("GameData"), ads);
    EXPECT_FLOAT_EQ(ads.LastAdShownTime, shown);
}

TEST(XMLReaderRules, TheCategoryDocumentFallsBackToCommonAndNeedsOneOfThem) {
    struct Case {
        const char* doc;
        bool applied;
        const char* link;
    };
    // The first document has both elements and this game's own wins; the second has just common,
    // whose link c is used; the third has neither, so nothing is applied and the link stays empty.
    const Case cases[] = {
        {kMenuAd, true, "market://details?id=promo"},
        {R"(<games><common mimg="" linkto="c" MgLink="" exitLink="" /></games>)", true, "c"},
        {R"(<games><com.other.game linkto="o" /></games>)", false, ""},
    };
    for (const Case& c : cases) {
        AdManager ads;
        pugi::xml_document doc;
        ASSERT_TRUE(XMLReader::parse(c.doc, doc, nullptr));
        EXPECT_EQ(XMLReader::ApplyMenuAd(doc.child("games"), "com.quillmoor.dinostomp", ads), c.applied) << c.doc;
        EXPECT_EQ(ads.MenuAdLinkTo, c.link) << c.doc;
    }
}

TEST(XMLReaderRules, NoDocumentTypeDeclarationOrEntityIsRead) {
    const std::string doc = R"(<?xml version="1.0"?>
<!DOCTYPE GameData [ <!ENTITY x SYSTEM "file:///etc/passwd"> ]>
<GameData><Desc RateDesc="&x;" ShareDesc="s" /></GameData>)";
    pugi::xml_document d;
    // Either outcome passes: the document is refused, or it is read with the entity left
    // unexpanded. The word root stands in the account file of usual Unix systems, so finding it
    // would show that the file was pulled in.
    if (XMLReader::parse(doc, d, nullptr)) {
        EXPECT_EQ(std::string(d.child("GameData").child("Desc").attribute("RateDesc").value()).find("root"),
                  std::string::npos);
    }
}

TEST(ConfigLinks, ADocumentNamesOnlyNetworkAddressesOrFilesOfItsOwnFolder) {
    struct Case {
        const char* document;
        const char* link;
        const char* resolved;  // "" = refused
    };
    // A relative link is joined to the folder of the document, and a full http or https address is
    // kept. A file: link is accepted from a file: document for its own folder, but refused from a
    // network document. Climbing out with .. is refused also when the dots are written as %2e, as
    // are absolute paths, other schemes and an empty link.
    const Case cases[] = {
        {"file:config/allcomman.xml", "art/a.png", "file:config/art/a.png"},
        {"file:config/allcomman.xml", "file:config/art/a.png", "file:config/art/a.png"},
        {"file:config/allcomman.xml", "https://cdn.example/a.png", "https://cdn.example/a.png"},
        {"http://127.0.0.1:8000/config/allcomman.xml", "art/a.png", "http://127.0.0.1:8000/config/art/a.png"},
        {"file:config/allcomman.xml", "../secret.png", ""},
        {"file:config/allcomman.xml", "art/../../x.png", ""},
        {"file:config/allcomman.xml", "file:///etc/passwd", ""},
        {"file:config/allcomman.xml", "/etc/passwd", ""},
        {"file:config/allcomman.xml", "art/%2e%2e/x.png", ""},
        {"http://127.0.0.1:8000/config/allcomman.xml", "file:config/a.png", ""},
        {"file:config/allcomman.xml", "ftp://host/a.png", ""},
        {"file:config/allcomman.xml", "", ""},
    };
    for (const Case& c : cases) {
        const auto r = ads::resolveLink(c.document, c.link);
        // A refusal has no value, and value_or turns it into the empty string used in the table.
        EXPECT_EQ(r.value_or(""), c.resolved) << c.document << " + " << c.link;
    }
}

}  // namespace
