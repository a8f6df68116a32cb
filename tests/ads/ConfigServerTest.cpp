// The whole start against a loopback configuration server that misbehaves in every way the
// downloads know: the start scene reaches the menu, nothing crashes, and the orchestrator keeps
// its built-in values for whatever did not arrive whole.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/ads/AdsFixture.h"
#include "tests/platform/net/LoopbackServer.h"

namespace {

using ads_test::AdsWorld;

// Its values differ from the built-in ones, a delay of 30 against 90 and a rotation of {2, 2}
// against {1, 2, 3}, so the test can tell whether the document was applied.
const std::string kCommon = R"(<GameData><PopUpLvls RateInLvls="2" ShareInLvls="3" />
  <Coins RateCoins="10" ShareCoins="20" /><AdType RotationType="2_2" RotationRewardType="2" />
  <Desc RateDesc="r" ShareDesc="s" /><Addelay lcaddelay="1" lfaddelay="1" prelfdelay="1" upldelay="1" Addelay="30" />
  <shareLink urlFB="https://s.example" /><AdIn pages="1_2_3_4_5_6" /></GameData>)";

// Runs the real downloads against a local server on which the folder of an address selects the
// fault. Just the common document is served, so the category documents get a 404 in every case,
// the good one included.
class ConfigServerTest : public AdsWorld {
  protected:
    void SetUp() override {
        AdsWorld::SetUp();
        ads::setFetcherForTests({});  // the real downloads
        engine::net::setReachabilityMode(engine::net::ReachabilityMode::Online);
        engine::net::Limits l = engine::net::limits();
        // The limits are shared by the whole process, so the old ones are kept here and put back
        // in TearDown.
        saved_ = l;
        l.totalTimeoutMs = 800;
        engine::net::setLimits(l);
        auto& s = server_.server();
        s.Get("/good/allcomman.xml", [](const httplib::Request&, httplib::Response& r) { r.set_content(kCommon, "text/xml"); });
        // The cut falls after the complete AdType element but before the root is closed. A
        // rotation of "2_2" has therefore arrived whole, and still nothing of the document may be
        // applied.
        s.Get("/trunc/allcomman.xml",
              [](const httplib::Request&, httplib::Response& r) { r.set_content(kCommon.substr(0, 150), "text/xml"); });
        s.Get("/bad/allcomman.xml",
              [](const httplib::Request&, httplib::Response& r) { r.set_content("<GameData><Coins RateCoins=", "text/xml"); });
        s.Get("/big/allcomman.xml", [](const httplib::Request&, httplib::Response& r) {
            // About two million spaces inside a well-formed root, so that its size is what sets
            // this document apart.
            r.set_content("<GameData>" + std::string(2u << 20, ' ') + "</GameData>", "text/xml");
        });
        s.Get("/slow/allcomman.xml", [this](const httplib::Request&, httplib::Response& r) {
            // Thirty waits of 100 ms make 3 s, well past the 800 ms limit. Checking stopping() in
            // each round keeps the server's shutdown from waiting for the full time.
            for (int i = 0; i < 30 && !server_.stopping(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            r.set_content(kCommon, "text/xml");
        });
        ASSERT_TRUE(server_.start());
    }
    void TearDown() override {
        engine::net::setLimits(saved_);
        AdsWorld::TearDown();
    }
    testnet::LoopbackServer server_;
    engine::net::Limits saved_;
};

TEST_F(ConfigServerTest, EveryFaultStillReachesTheMenuWithTheBuiltInValues) {
    struct Case {
        const char* folder;
        bool applied;
    };
    // No handler exists for the "missing" folder, so the server answers it with a 404.
    const Case cases[] = {{"good", true}, {"missing", false}, {"trunc", false},
                          {"bad", false},  {"big", false},     {"slow", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        // The good case runs first; a fresh store keeps anything saved from it out of the cases
        // that must end with the built-in values.
        engine::Prefs::installInMemory();
        engine::Prefs::setString("IsGotWelcomeGift", "true");
        const std::string base = server_.url(engine::strCat("/", c.folder, "/"));
        engine::Settings::get().set("config.common_url", base + "allcomman.xml");
        engine::Settings::get().set("config.category_base_url", base);
        menuLoads = 0;
        start();
        // The frames run on while the server takes its time; the menu opens after its 8 s.
        seconds(8.5f);
        EXPECT_EQ(menuLoads, 1);
        // Then whatever the server answers has landed.
        for (int i = 0; i < 300 && (engine::net::pendingCount() > 0 || !XMLReader::instance->documentsDone()); ++i) {
            // Downloads take real time while frames() moves the engine's clock alone, so this loop
            // really sleeps, for about 3 s at most. The frame in each round lets the engine take
            // in what has arrived.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            frames(1);
        }
        ASSERT_TRUE(XMLReader::instance->documentsDone());
        EXPECT_EQ(ads().AdDelay, c.applied ? 30 : 90);
        const std::vector<int> rotation = c.applied ? std::vector<int>{2, 2} : std::vector<int>{1, 2, 3};
        const std::array<int, 6> pages = c.applied ? std::array<int, 6>{1, 2, 3, 4, 5, 6} : AdManager::kDefaultAdInPages;
        EXPECT_EQ(ads().RotationAdsList, rotation);
        EXPECT_EQ(ads().AdInPages, pages);
    }
}

}  // namespace
