// The start scene's hand-over as a table: the welcome gift while it is unclaimed, else the menu
// at once when the menu advert picture is there, when it arrives, or after 8 s at the latest;
// offline the shipped documents are not asked for at all.
#include <gtest/gtest.h>

#include "ads/MenuAdPage.h"
#include "menu/WelcomeGiftPage.h"
#include "tests/ads/AdsFixture.h"

namespace {

using ads_test::AdsWorld;

const char* kCommon = R"(<GameData><PopUpLvls RateInLvls="2" ShareInLvls="3" /><Coins RateCoins="1" ShareCoins="1" />
  <AdType RotationType="1" RotationRewardType="1" /><Desc RateDesc="" ShareDesc="" />
  <Addelay lcaddelay="0" lfaddelay="0" prelfdelay="0" upldelay="0" Addelay="30" />
  <shareLink urlFB="https://s.example" /><AdIn pages="1_0_0_4_0_6" /></GameData>)";

class StartSequenceTest : public AdsWorld {};

TEST_F(StartSequenceTest, GiftOrMenuAndWhenTheMenuOpens) {
    struct Case {
        const char* name;
        bool giftClaimed;
        const char* picture;  // "present", "absent", "late", or "offline" (network documents)
        float menuBy;         // the menu is up by then (-1: never within 12 s)
        float notBefore;      // and not before
    };
    const Case cases[] = {
        {"gift unclaimed", false, "present", -1.0f, 0.0f},
        {"picture present", true, "present", 0.5f, 0.0f},
        {"picture absent", true, "absent", 8.2f, 7.9f},
        {"picture late", true, "late", 3.3f, 2.9f},
        {"offline", true, "offline", 8.2f, 7.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Prefs::installInMemory();
        if (c.giftClaimed) engine::Prefs::setString("IsGotWelcomeGift", "true");
        const std::string pic = c.picture;
        documents.clear();
        pictures.clear();
        fetched.clear();
        late.clear();
        menuLoads = 0;
        const std::string base = pic == "offline" ? "http://127.0.0.1:9/" : "file:config/";
        engine::Settings::get().set("config.common_url", base + "allcomman.xml");
        engine::Settings::get().set("config.category_base_url", base);
        engine::net::setReachabilityMode(pic == "offline" ? engine::net::ReachabilityMode::Offline
                                                         : engine::net::ReachabilityMode::Online);
        documents[base + "allcomman.xml"] = kCommon;
        documents[base + "Action.xml"] = pic == "absent"
                                             ? R"(<games><common mimg="" linkto="" MgLink="" exitLink="" /></games>)"
                                             : R"(<games><common mimg="art/m.png" linkto="" MgLink="" exitLink="" /></games>)";
        pictures[base + "art/m.png"] = ads_test::testPicture();
        if (pic == "late") late.push_back(base + "art/m.png");
        start();
        float menuAt = -1.0f;
        for (float t = 0.0f; t < 12.0f; t += ads_test::kDt) {
            if (pic == "late" && t >= 3.0f) release();
            frames(1);
            if (menuLoads > 0 && menuAt < 0.0f) menuAt = t;
        }
        if (c.menuBy < 0.0f) {
            EXPECT_EQ(menuLoads, 0);
            ASSERT_TRUE(WelcomeGiftPage::instance);
            EXPECT_TRUE(WelcomeGiftPage::instance->gameObject()->activeInHierarchy());
        } else {
            EXPECT_EQ(menuLoads, 1);
            EXPECT_LE(menuAt, c.menuBy);
            EXPECT_GE(menuAt, c.notBefore);
        }
        if (pic == "offline") {
            EXPECT_TRUE(fetched.empty());
        }
        EXPECT_EQ(engine::Prefs::getInt("SessionCount", 0), 1);
    }
}

}  // namespace
