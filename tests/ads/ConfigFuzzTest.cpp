// Both document readers against random and mutated documents for a bounded time (a few seconds
// by default; DINOSTOMP_FUZZ_SECONDS sets it, CI's sanitizer pass gives it a minute). After every
// document the orchestrator's lists and indexes must hold together: no list the orchestrator
// rotates over is empty, every index is inside its list, the promoted-game lists pair up, and
// every number is in its range.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "ads/LCMoreGames.h"
#include "tests/ads/AdsFixture.h"

namespace {

// An unset variable gives 3 seconds. Text that is no number makes atof return 0, which together
// with zero and negative values falls back to 3 as well.
double fuzzSeconds() {
    const char* v = std::getenv("DINOSTOMP_FUZZ_SECONDS");
    const double s = v ? std::atof(v) : 3.0;
    return s > 0.0 ? s : 3.0;
}

// Reads a shipped configuration from the source tree. A file that cannot be opened yields an empty
// string, which the mutator turns into "<" on its first edit.
std::string shipped(const char* name) {
    std::ifstream in(engine::strCat(DS_SOURCE_DIR, "/content/config/", name));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Produces the test documents from one seeded generator, so equal seeds give the same sequence on
// the same standard library. How far a run gets in that sequence depends on the time it is given.
class Mutator {
  public:
    explicit Mutator(unsigned seed) : rng_(seed) {}

    // A quarter of the documents are raw bytes, a quarter are built from known names, and half are
    // a shipped document with one to six edits. Each mutation starts from a fresh copy, so edits
    // do not pile up over the run. The seeds must not be empty.
    std::string next(const std::vector<std::string>& seeds) {
        switch (pick(4)) {
            case 0:
                return randomBytes();
            case 1:
                return randomDocument();
            default: {
                std::string doc = seeds[pick(seeds.size())];
                const int edits = 1 + static_cast<int>(pick(6));
                for (int i = 0; i < edits; ++i) mutate(doc);
                return doc;
            }
        }
    }

  private:
    // Returns an index from 0 to n - 1, so pick(4) gives 0 to 3. The zero case needs its own
    // answer because n - 1 would wrap round to the largest size_t.
    size_t pick(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

    std::string token() {
        // Values at the edges of what the readers parse: the largest 32-bit integer and one past
        // it, nan and the infinities, lists with an empty item or a trailing separator, numbers
        // with spaces or signs, and addresses of several schemes.
        static const char* kTokens[] = {"",      "0",        "-1",          "1_2_3",      "0_0_0",   "1__2",
                                        "_",     "1_",       "2147483647",  "2147483648", "-0",      "1e3",
                                        "nan",   "inf",      "-inf",        "1.5",        "0.0001",  "3,5",
                                        " 7",    "9 ",       "1_2_3_4_5_6_7_8", "+4",     "0x10",    "1_2_3_4_5_6",
                                        "art/x.png", "../x.png", "file:///etc/passwd", "http://127.0.0.1:1/x",
                                        "market://details?id=a;b", "\xff\xfe", "&amp;", "&#0;"};
        if (pick(5) == 0) {
            std::string list;
            const size_t n = 1 + pick(20);
            // One to twenty numbers from -2 to 6: picks of 0, 4 and 8 give "-2_2_6". The cast
            // comes before the subtraction because an unsigned 0 - 2 would wrap.
            for (size_t i = 0; i < n; ++i) list += (i ? "_" : "") + std::to_string(static_cast<int>(pick(9)) - 2);
            return list;
        }
        return kTokens[pick(std::size(kTokens))];
    }

    void mutate(std::string& doc) {
        // The edits below need a position inside the text, and an empty document has none.
        // Truncation at position 0 can leave one for the next edit.
        if (doc.empty()) {
            doc = "<";
            return;
        }
        const size_t at = pick(doc.size());
        switch (pick(6)) {
            case 0:  // cut a piece out
                // Up to 39 characters; erase stops at the end of the text, so a longer count is
                // harmless.
                doc.erase(at, pick(40));
                break;
            case 1:  // a stray character
                // The bound of 12 is the length of the character list and has to change with it.
                doc.insert(at, 1, "<>\"=_/&!-?x0"[pick(12)]);
                break;
            case 2: {  // another value for an attribute
                // The quote found may be a closing one. In a="1" b="2", starting at the 1, the
                // replaced piece is the text between the two values, which breaks the markup
                // instead of changing a value. With fewer than two quotes left the document stays
                // as it is.
                const size_t q = doc.find('"', at);
                if (q == std::string::npos) break;
                const size_t end = doc.find('"', q + 1);
                if (end == std::string::npos) break;
                doc.replace(q + 1, end - q - 1, token());
                break;
            }
            case 3:  // truncated
                doc.resize(at);
                break;
            case 4: {  // a copy of a piece somewhere else (duplicate elements and attributes)
                const size_t from = pick(doc.size());
                doc.insert(at, doc.substr(from, pick(80)));
                break;
            }
            default: {  // an extra promoted game
                // The insertion point is 10 characters on, the length of "<moregames", so the new
                // attributes directly follow the element name. The two numbers are drawn
                // separately, so a picture often arrives without its link, and numbers up to 11 go
                // past the limit of ten games.
                const auto m = doc.find("<moregames");
                if (m != std::string::npos)
                    doc.insert(m + 10, engine::strCat(" mgImgLink", pick(12), "=\"", token(), "\" mgLinkto", pick(12),
                                                      "=\"", token(), "\""));
                break;
            }
        }
    }

    std::string randomBytes() {
        // The length is 0 to 299 and the bytes take every value, including zero in the middle of
        // the text.
        std::string s(pick(300), '\0');
        for (char& c : s) c = static_cast<char>(pick(256));
        return s;
    }

    std::string randomDocument() {
        static const char* kElements[] = {"PopUpLvls", "Coins", "AdType", "Desc", "Addelay", "shareLink", "AdIn",
                                          "moregames", "games", "common", "com.quillmoor.dinostomp"};
        static const char* kAttrs[] = {"RateInLvls", "ShareInLvls", "RateCoins", "ShareCoins", "RotationType",
                                       "RotationRewardType", "RateDesc", "ShareDesc", "lcaddelay", "lfaddelay",
                                       "prelfdelay", "upldelay", "Addelay", "urlFB", "pages", "mgImgLink1",
                                       "mgLinkto1", "mgImgLink2", "mgLinkto2", "mimg", "linkto", "MgLink", "exitLink"};
        // The closing tag is drawn independently of this one, so about half of these documents do
        // not match up. Elements and attributes are also combined freely, which puts known
        // attributes on the wrong elements and repeats some of them.
        std::string d = pick(2) ? "<GameData>" : "<games>";
        const size_t n = pick(12);
        for (size_t i = 0; i < n; ++i) {
            d += engine::strCat("<", kElements[pick(std::size(kElements))]);
            const size_t a = pick(6);
            for (size_t j = 0; j < a; ++j) d += engine::strCat(" ", kAttrs[pick(std::size(kAttrs))], "=\"", token(), "\"");
            d += "/>";
        }
        d += pick(2) ? "</GameData>" : "</games>";
        return d;
    }

    std::mt19937 rng_;
};

// What must hold after any document.
void expectConsistent(const AdManager& a, const std::string& doc) {
    // A failed ASSERT leaves just this helper, so the caller has to look at HasFatalFailure
    // itself. The document is printed with each failure so that it can be replayed.
    ASSERT_FALSE(a.RotationAdsList.empty()) << doc;
    ASSERT_FALSE(a.RotationVideoAdsList.empty()) << doc;
    ASSERT_GE(a.AdIndexAtRAdsList, 0) << doc;
    ASSERT_LT(a.AdIndexAtRAdsList, static_cast<int>(a.RotationAdsList.size())) << doc;
    ASSERT_GE(a.AdIndexAtVideoRAdsList, 0) << doc;
    ASSERT_LT(a.AdIndexAtVideoRAdsList, static_cast<int>(a.RotationVideoAdsList.size())) << doc;
    ASSERT_GE(a.RateCoins, 0) << doc;
    ASSERT_GE(a.ShareCoins, 0) << doc;
    ASSERT_GE(a.AdDelay, 0) << doc;
    for (float d : {a.LcAdDelay, a.LfAdDelay, a.PreLfAdDelay, a.LsAdDelay, a.UpgradeAdDelay}) {
        // Needed beside the range check below, which positive infinity would pass.
        ASSERT_TRUE(std::isfinite(d)) << doc;
        ASSERT_GE(d, 0.0f) << doc;
    }
    ASSERT_TRUE(std::isfinite(a.LastAdShownTime)) << doc;
    // An index stands for the same game in all three lists, so their lengths must agree.
    ASSERT_EQ(a.MgImgLinkList.size(), a.MgLinkToList.size()) << doc;
    ASSERT_EQ(a.MgImgList.size(), a.MgImgLinkList.size()) << doc;
    ASSERT_LE(a.MgImgLinkList.size(), 10u) << doc;
    for (const auto& l : a.MgImgLinkList) ASSERT_FALSE(l.empty()) << doc;
    for (const auto& l : a.MgLinkToList) ASSERT_FALSE(l.empty()) << doc;
}

class ConfigFuzz : public ads_test::AdsWorld {};

TEST_F(ConfigFuzz, RandomAndMutatedDocumentsLeaveEveryListAndIndexConsistent) {
    engine::Prefs::setString("IsGotWelcomeGift", "true");
    const std::vector<std::string> seeds = {shipped("allcomman.xml"), shipped("Action.xml"), shipped("Innovative.xml")};
    // Any picture address answers, so the picture chain and the more-games list run too.
    ads::setFetcherForTests([this](bool image, const std::string& address, std::shared_ptr<ads::Download> d) {
        d->done = true;
        // Documents all fail here, so the start scene gets no configuration and the loop below
        // supplies it. Among the pictures an address such as art/x.png fails, which leaves gaps in
        // the more-games list.
        d->ok = image && address.find("x") == std::string::npos;  // some pictures fail
        if (d->ok) d->picture = ads_test::testPicture();
        if (!d->ok) d->reason = "404";
    });
    start();
    frames(2);
    // The fixed seed makes a failing sequence come up again in the next run.
    Mutator m(12345);
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(fuzzSeconds());
    long documents = 0;
    while (std::chrono::steady_clock::now() < until) {
        const std::string text = m.next(seeds);
        pugi::xml_document doc;
        // Counted before parsing, so the total printed at the end includes the documents that the
        // parser refuses.
        ++documents;
        if (!XMLReader::parse(text, doc, nullptr)) continue;
        AdManager& a = ads();
        XMLReader& reader = *XMLReader::instance;
        if (doc.child("GameData")) {
            // A pugi node is a handle into its document and doc lives for one iteration, so the
            // reader must be given the new node before each read.
            reader.MainNode = doc.child("GameData");
            reader.ReadAllCommonXmlData();
        }
        if (doc.child("games")) XMLReader::ApplyMenuAd(doc.child("games"), "com.quillmoor.dinostomp", a);
        // The counter walks through the values 0 to 8, so the hooks run in varying order against
        // whatever the last document left behind. ShowAd then moves the rotation over the new
        // list, and the frame runs what was queued, before anything is checked.
        a.RunActions(static_cast<AdManager::PageType>(documents % 9), 3, 0);
        a.ShowAd();
        frames(1);
        expectConsistent(a, text);
        if (LCMoreGames* mg = LCMoreGames::instance) {
            ASSERT_LE(mg->MgListCount, static_cast<int>(mg->MGList.size()));
            mg->Open();
            ASSERT_LT(mg->shownSlot(), static_cast<int>(mg->MGList.size()));
            // Runs from -1 to 10, one below the first slot and one past the tenth, so clicks
            // outside the list are tried too.
            mg->MGBtnClick(static_cast<int>(documents % 12) - 1);
        }
        // Stops at the first document that breaks a rule, since later ones would run on damaged
        // state.
        if (HasFatalFailure()) return;
    }
    std::printf("%ld documents\n", documents);
}

}  // namespace
