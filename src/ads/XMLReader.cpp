/*
 * Turns two downloaded XML documents into settings held by AdManager, then fetches the pictures
 * they name. On creation one routine per document waits for the text, parses it into a member
 * document, keeps the root handle and calls the matching Read method, which stores the values
 * through a static Apply method. The common document then starts a chain that loads the
 * promoted-game pictures one after another; the category document starts a single menu picture.
 * AdManager::instance is looked up again after a wait because it may have gone meanwhile, and
 * chain_ tells a picture chain that its lists were replaced.
 */
#include "ads/XMLReader.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "ads/ConfigDownloads.h"
#include "ads/LCMoreGames.h"
#include "ads/MenuAdPage.h"
#include "ads/WebViewController.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/settings/Settings.h"

XMLReader* XMLReader::instance = nullptr;

namespace {

using Step = XMLReader::Step;

// "int": a decimal integer that fits in 32 bits, nothing around it.
std::optional<int> parseInt(std::string_view s) {
    int v = 0;
    const char* end = s.data() + s.size();
    const auto r = std::from_chars(s.data(), end, v);
    // from_chars stops at the first character it cannot use, so the end test is what rejects
    // "12a"; a value beyond 32 bits comes back as an error code.
    if (s.empty() || r.ec != std::errc() || r.ptr != end) return std::nullopt;
    return v;
}

// "float": a decimal number written with "." (never the locale's separator), finite as a float.
std::optional<float> parseFloat(std::string_view s) {
    double v = 0.0;
    const char* end = s.data() + s.size();
    // The fixed format takes no exponent: "1e3" stops after the 1 and fails the end test below.
    const auto r = std::from_chars(s.data(), end, v, std::chars_format::fixed);
    if (s.empty() || r.ec != std::errc() || r.ptr != end) return std::nullopt;
    const float f = static_cast<float>(v);
    // from_chars accepts "inf" and "nan", so they have to be turned away here.
    if (!std::isfinite(f)) return std::nullopt;
    return f;
}

// Splits at "_" and needs an integer in every piece. "3_7" gives 3 (cut at 1), then 7 (no further
// cut). An empty text, "1__2" and a trailing "_" each yield an empty piece, so the whole list is
// refused.
std::optional<std::vector<int>> parseList(std::string_view s) {
    std::vector<int> out;
    size_t start = 0;
    while (true) {
        const size_t cut = s.find('_', start);
        const auto item = parseInt(s.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start));
        if (!item) return std::nullopt;
        out.push_back(*item);
        if (cut == std::string_view::npos) break;
        start = cut + 1;
    }
    return out;
}

// Reads the attributes one element needs; the first missing or bad one makes it fail.
class ElementReader {
  public:
    // Keeps the element name as a bare pointer, so it must outlive the reader; the callers pass
    // string literals.
    ElementReader(pugi::xml_node root, const char* element) : node_(root.child(element)), element_(element) {
        if (!node_) why_ = std::string("no element ") + element;
    }
    // The reason doubles as the failure flag: an empty why_ means nothing has failed so far.
    bool ok() const { return why_.empty(); }
    const std::string& why() const { return why_; }

    // Only a missing attribute is a failure here; one that is present but empty gives an empty
    // text and passes.
    std::string text(const char* name) {
        const pugi::xml_attribute a = attr(name);
        return a ? a.value() : std::string();
    }
    // The empty list is only a placeholder after a failure, so callers must test ok() before they
    // store anything. The same holds for the zeros from count and delay.
    std::vector<int> list(const char* name) { return check(name, parseList(attr(name).value())).value_or(std::vector<int>{}); }
    int count(const char* name) {  // an int >= 0
        auto v = parseInt(attr(name).value());
        // A negative number is dropped to "no value", so check reports it like one that did not
        // parse.
        if (v && *v < 0) v.reset();
        return check(name, v).value_or(0);
    }
    float delay(const char* name) {  // finite, >= 0
        auto v = parseFloat(attr(name).value());
        if (v && *v < 0.0f) v.reset();
        return check(name, v).value_or(0.0f);
    }

  private:
    // After a failure this hands out an empty attribute, whose value() is "". The later reads then
    // fail to parse as well, but the first reason stays.
    pugi::xml_attribute attr(const char* name) {
        if (!ok()) return {};
        const pugi::xml_attribute a = node_.attribute(name);
        if (!a && why_.empty()) why_ = std::string("no attribute ") + element_ + "." + name;
        return a;
    }
    // Records a reason only when there is none yet, so a missing attribute is not reported again
    // as a bad value.
    template <typename T>
    std::optional<T> check(const char* name, std::optional<T> v) {
        if (!v && why_.empty()) why_ = std::string("bad value of ") + element_ + "." + name;
        return v;
    }

    pugi::xml_node node_;
    const char* element_;
    std::string why_;
};

}  // namespace

XMLReader::~XMLReader() {
    // Another reader may have published itself since; its pointer must survive the death of this
    // one.
    if (instance == this) instance = nullptr;
}

// Gives the spelling used in the log, which differs from the enumerator for some steps, such as
// "shareLink" and "moregames".
const char* XMLReader::stepName(Step s) {
    switch (s) {
        case Step::PopUpLvls:
            return "PopUpLvls";
        case Step::Coins:
            return "Coins";
        case Step::AdType:
            return "AdType";
        case Step::Desc:
            return "Desc";
        case Step::Addelay:
            return "Addelay";
        case Step::ShareLink:
            return "shareLink";
        case Step::AdIn:
            return "AdIn";
        case Step::MoreGames:
            return "moregames";
        case Step::Done:
            return "done";
    }
    return "?";
}

// load_buffer works on its own copy, so `text` need not outlive the call. The encoding is fixed to
// UTF-8 instead of being detected, and `why` may be null.
bool XMLReader::parse(const std::string& text, pugi::xml_document& doc, std::string* why) {
    // parse_default leaves out parse_doctype: a document type declaration is skipped, never read,
    // and pugixml loads no external entity at all.
    const pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!r && why) *why = engine::strCat(r.description(), " at offset ", static_cast<long long>(r.offset));
    return static_cast<bool>(r);
}

// Each block for a required element reads its attributes into locals, tests the reader once and
// only then writes to `ads`, so a bad attribute cannot leave half an element applied. Keep that
// order when adding an attribute.
XMLReader::CommonResult XMLReader::ApplyAllCommon(pugi::xml_node root, AdManager& ads) {
    CommonResult res;
    // Fills the shared result and returns a copy, so a block can leave with one statement;
    // promotedGames is still 0 on these paths.
    auto fail = [&](Step s, const std::string& why) {
        res.stoppedAt = s;
        res.why = why;
        return res;
    };
    {
        ElementReader e(root, "PopUpLvls");
        auto rate = e.list("RateInLvls");
        auto share = e.list("ShareInLvls");
        if (!e.ok()) return fail(Step::PopUpLvls, e.why());
        ads.RatingPopInLevels = std::move(rate);
        ads.SharingPopInLevels = std::move(share);
    }
    {
        ElementReader e(root, "Coins");
        const int rate = e.count("RateCoins");
        const int share = e.count("ShareCoins");
        if (!e.ok()) return fail(Step::Coins, e.why());
        ads.RateCoins = rate;
        ads.ShareCoins = share;
    }
    {
        ElementReader e(root, "AdType");
        auto inter = e.list("RotationType");
        auto video = e.list("RotationRewardType");
        if (!e.ok()) return fail(Step::AdType, e.why());
        ads.RotationAdsList = std::move(inter);
        ads.RotationVideoAdsList = std::move(video);
        // Runs after both lists are stored, so it never meets one new list beside an old one.
        ads.SetInitialAdIndex();
    }
    {
        ElementReader e(root, "Desc");
        std::string rate = e.text("RateDesc");
        std::string share = e.text("ShareDesc");
        if (!e.ok()) return fail(Step::Desc, e.why());
        ads.RateDesc = std::move(rate);
        ads.ShareDesc = std::move(share);
    }
    {
        ElementReader e(root, "Addelay");
        const float lc = e.delay("lcaddelay");
        const float lf = e.delay("lfaddelay");
        const float prelf = e.delay("prelfdelay");
        const float upl = e.delay("upldelay");
        const int interval = e.count("Addelay");
        if (!e.ok()) return fail(Step::Addelay, e.why());
        ads.LcAdDelay = lc;
        ads.LfAdDelay = lf;
        ads.PreLfAdDelay = prelf;
        // "upldelay" feeds two settings, this one and UpgradeAdDelay; LsAdDelay has no attribute
        // of its own.
        ads.LsAdDelay = upl;
        ads.UpgradeAdDelay = upl;
        // With an interval of 30 and no advert attempted yet, LastAdShownTime becomes -30, so the
        // interval has already run out at time 0.
        ads.AdDelay = interval;
        // The first interstitial after the start is not held back; a document arriving after
        // one was shown keeps the interval running from that one.
        if (!ads.adAttempted()) ads.LastAdShownTime = -static_cast<float>(ads.AdDelay);
    }
    {
        ElementReader e(root, "shareLink");
        std::string link = e.text("urlFB");
        if (!e.ok()) return fail(Step::ShareLink, e.why());
        ads.ShareUrl = std::move(link);
    }
    {
        ElementReader e(root, "AdIn");
        const std::vector<int> pages = e.list("pages");
        if (!e.ok()) return fail(Step::AdIn, e.why());
        // Bounded by both sizes. A short list changes only the leading entries: "1_0" sets entries
        // 0 and 1, and the others keep their values.
        for (size_t p = 0; p < pages.size() && p < ads.AdInPages.size(); ++p) ads.AdInPages[p] = pages[p];
        if (pages.size() > ads.AdInPages.size()) return fail(Step::AdIn, "more than six pages");
    }
    // Without this element the result still counts as complete, but the promoted-game lists stay
    // as they were and promotedGames is 0.
    const pugi::xml_node more = root.child("moregames");
    if (!more) return res;
    // Picture n goes with link n; a number that has only one of the two is left out.
    std::vector<std::string> pictures, links;
    // Gaps in the numbering are closed up: when only games 1 and 3 are complete, game 3 lands at
    // index 1. Indexes used later are list positions, not these numbers.
    for (int n = 1; n <= 10; ++n) {
        const pugi::xml_attribute img = more.attribute(engine::strCat("mgImgLink", n).c_str());
        const pugi::xml_attribute to = more.attribute(engine::strCat("mgLinkto", n).c_str());
        // A number with neither attribute is simply unused and passes without a warning; an
        // attribute that is present but empty counts as lacking below.
        if (!img && !to) continue;
        if (!img || !to || !*img.value() || !*to.value()) {
            engine::logWarning(engine::strCat("config: promoted game ", n, " lacks its picture or its link; left out"));
            continue;
        }
        pictures.emplace_back(img.value());
        links.emplace_back(to.value());
    }
    ads.MgImgLinkList = std::move(pictures);
    ads.MgLinkToList = std::move(links);
    // One empty picture for each link keeps the three lists aligned by index and drops pictures
    // that belonged to the former links.
    ads.MgImgList.assign(ads.MgImgLinkList.size(), AdPicture{});
    res.promotedGames = static_cast<int>(ads.MgImgLinkList.size());
    return res;
}

// An empty appId skips the lookup and goes straight to "common". Unlike the common document, no
// attribute is required: a missing one reads as "" and overwrites the former value.
bool XMLReader::ApplyMenuAd(pugi::xml_node root, const std::string& appId, AdManager& ads) {
    pugi::xml_node game = appId.empty() ? pugi::xml_node() : root.child(appId.c_str());
    if (game) {
        engine::logInfo("---------- found");
    } else {
        engine::logInfo("not found");
        game = root.child("common");
    }
    if (!game) {
        engine::logWarning("config: the category document has neither this game's element nor \"common\"");
        return false;
    }
    ads.MenuAdImgLink = game.attribute("mimg").value();
    ads.MenuAdLinkTo = game.attribute("linkto").value();
    ads.MgLink = game.attribute("MgLink").value();
    ads.ExitLink = game.attribute("exitLink").value();
    return true;
}

// ---- the downloads ------------------------------------------------------------------------------

void XMLReader::onCreated() {
    instance = this;
    // AdManager must have published itself by now. Both loaders take their address from it at
    // once, and without it the address is empty and the document is given up.
    LoadAllCommonXML();
    LoadMenuAdXML();
}

namespace {

// The waits below capture a raw pointer, never a shared_ptr by value: GCC 12 destroys a lambda
// temporary inside a co_await expression twice, which would drop the download's last owner.
struct Fetch {
    // Fetches and parses one document, then hands its root to `apply`. Every way out marks the
    // document done.
    static engine::Routine document(XMLReader* self, std::string address, const char* startLog, const char* rootName,
                                    pugi::xml_document* doc, pugi::xml_node* node, bool* done,
                                    void (XMLReader::*apply)()) {
        if (address.empty() || !ads::canFetch(address)) {
            engine::logInfo(address.empty() ? "No address for XML data" : "No Internet Connection to get XML data");
            *done = true;
            co_return;
        }
        engine::logInfo(startLog);
        // This local owns the download for as long as the routine runs, which keeps the raw
        // pointer polled by the wait valid.
        const ads::DownloadPtr d = ads::fetchText(address);
        co_await engine::waitUntil([p = d.get()] { return p->done; });
        if (!d->ok) {
            engine::logWarning(engine::strCat("---------- error DoSomething: ", address, ": ", d->reason));
            *done = true;
            co_return;
        }
        std::string why;
        // Parses into the reader's member document because MainNode and MainMenuAdNode are only
        // handles into that tree and are used after this routine has moved on.
        if (!XMLReader::parse(d->text, *doc, &why)) {
            engine::logWarning(engine::strCat("----------------Error loading :\n", why));
            *done = true;
            co_return;
        }
        // A root with another name leaves an empty handle, which the apply method tests for. The
        // done flag is set before that method runs, so it does not depend on how applying ends.
        engine::logInfo("------------------------ loaded");
        *node = doc->child(rootName);
        *done = true;
        (self->*apply)();
    }
};

}  // namespace

void XMLReader::LoadAllCommonXML() {
    AdManager* ads = AdManager::instance;
    startRoutine(Fetch::document(this, ads ? ads->AllCommonUrl : std::string(), "------------------------XML Reader Start",
                                 "GameData", &common_, &MainNode, &commonDone_, &XMLReader::ReadAllCommonXmlData));
}

void XMLReader::LoadMenuAdXML() {
    AdManager* ads = AdManager::instance;
    startRoutine(Fetch::document(this, ads ? ads->MenuAdUrl : std::string(),
                                 "------------------------MenuAdXML Reader Start", "games", &menuAd_, &MainMenuAdNode,
                                 &menuAdDone_, &XMLReader::ReadMenuAdXmlData));
}

void XMLReader::ReadAllCommonXmlData() {
    AdManager* ads = AdManager::instance;
    if (!ads) return;
    if (!MainNode) {
        engine::logWarning("config: the common document has no \"GameData\" root");
        return;
    }
    const CommonResult r = ApplyAllCommon(MainNode, *ads);
    // "moregames" is read last, so after a failure the promoted-game lists are still the former
    // ones; the chain number stays too, and a picture chain already running may finish.
    if (!r.ok()) {
        engine::logWarning(engine::strCat("config: common document read up to ", stepName(r.stoppedAt), " (", r.why,
                                          "); the rest keeps its values"));
        return;
    }
    MoreGamesNode = MainNode.child("moregames");
    // Must be raised before DownloadImg, which hands the current number to its routine. A chain
    // still waiting on the former lists then finds a different number and stops.
    ++chain_;
    NextMGIndex = 0;
    // Starts only the first picture; each finished one starts the next.
    if (r.promotedGames > 0) DownloadImg(ads->MgImgLinkList[0], 0);
}

void XMLReader::ReadMenuAdXmlData() {
    AdManager* ads = AdManager::instance;
    if (!ads || !MainMenuAdNode) {
        engine::logWarning("config: the category document has no \"games\" root");
        return;
    }
    if (!ApplyMenuAd(MainMenuAdNode, ads->ApplicationId, *ads)) return;
    // Comes after ApplyMenuAd, so the new page links are already in AdManager when this call is
    // made.
    if (WebViewController::instance) WebViewController::instance->LoadDummyUrls();
    if (!ads->MenuAdImgLink.empty()) LoadMenuAd();
}

void XMLReader::LoadMenuAd() {
    struct Menu {
        static engine::Routine run(XMLReader* self) {
            AdManager* ads = AdManager::instance;
            if (!ads) co_return;
            // The picture link is resolved against the address of the document that named it.
            const auto address = ads::resolveLink(ads->MenuAdUrl, ads->MenuAdImgLink);
            if (!address || !ads::canFetch(*address)) {
                engine::logInfo("menuAd not loaded=no usable address");
                co_return;
            }
            const ads::DownloadPtr d = ads::fetchImage(*address);
            co_await engine::waitUntil([p = d.get()] { return p->done; });
            ads = AdManager::instance;
            if (!ads) co_return;
            if (!d->ok || !d->picture) {
                engine::logInfo(engine::strCat("menuAd not loaded=", d->reason.empty() ? "not a picture" : d->reason));
                co_return;
            }
            engine::logInfo(engine::strCat("---------- OpenMenuScene from XML Reader is Menuloaded=",
                                           ads->IsMenuLoaded ? "true" : "false"));
            ads->menuAdImg = d->picture;
            // The picture is stored in AdManager before the page is told to show it.
            if (MenuAdPage::instance) MenuAdPage::instance->SetMenuAdTexture();
            // The menu opens only when no welcome gift is on screen and the stored flag says it
            // was received; a flag never written reads as "false".
            if (!AdManager::welcomeGiftOnScreen() && engine::Prefs::getString("IsGotWelcomeGift", "false") == "true")
                ads->OpenMenuScene(0.0f, true);
            (void)self;
        }
    };
    startRoutine(Menu::run(this));
}

// Looks for another entry with the same picture link whose picture is already loaded, and returns
// its index or -1. With links A, B, A, entry 2 finds entry 0, unless that download failed and left
// it empty.
int XMLReader::IsFoundMGLink(int Index) const {
    const AdManager* ads = AdManager::instance;
    if (!ads || Index < 0 || Index >= static_cast<int>(ads->MgImgLinkList.size())) return -1;
    const std::string& link = ads->MgImgLinkList[static_cast<size_t>(Index)];
    for (size_t i = 0; i < ads->MgImgLinkList.size() && i < ads->MgImgList.size(); ++i) {
        if (static_cast<int>(i) == Index) continue;
        if (ads->MgImgLinkList[i] == link && ads->MgImgList[i]) return static_cast<int>(i);
    }
    return -1;
}

// Loads or reuses the picture for one index, stores it and starts the next index, so one download
// of a chain runs at a time. With three games it runs 0, 1, 2 and then asks LCMoreGames to build a
// list of 3.
void XMLReader::DownloadImg(std::string url, int Index) {
    struct Chain {
        static engine::Routine run(XMLReader* self, std::string url, int index, int chain) {
            AdManager* ads = AdManager::instance;
            if (!ads) co_return;
            const int found = self->IsFoundMGLink(index);
            self->NextMGIndex = index + 1;
            // Stays empty when the download fails. It is stored all the same and the chain goes
            // on, so one bad picture does not hold up the others.
            AdPicture picture;
            if (found == -1) {
                const auto address = ads::resolveLink(ads->AllCommonUrl, url);
                if (address && ads::canFetch(*address)) {
                    const ads::DownloadPtr d = ads::fetchImage(*address);
                    co_await engine::waitUntil([p = d.get()] { return p->done; });
                    if (d->ok && d->picture)
                        picture = d->picture;
                    else
                        engine::logWarning(engine::strCat("config: promoted game picture ", url, " not loaded: ",
                                                          d->reason.empty() ? "not a picture" : d->reason));
                } else {
                    engine::logWarning(engine::strCat("config: promoted game picture ", url, " not loaded"));
                }
            } else {
                // The index is in range because IsFoundMGLink also checks the size of MgImgList.
                picture = ads->MgImgList[static_cast<size_t>(found)];
            }
            ads = AdManager::instance;
            // The lists may have been replaced (or the orchestrator gone) while this one waited.
            if (!ads || chain != self->chain_ || index >= static_cast<int>(ads->MgImgList.size())) co_return;
            ads->MgImgList[static_cast<size_t>(index)] = picture;
            const int next = self->NextMGIndex;
            if (next < static_cast<int>(ads->MgLinkToList.size()) && next < static_cast<int>(ads->MgImgLinkList.size())) {
                // The chain number was checked just above with no wait since, so the next routine
                // gets the same number.
                self->DownloadImg(ads->MgImgLinkList[static_cast<size_t>(next)], next);
            } else if (LCMoreGames::instance && !LCMoreGames::instance->IsCreatedMGList &&
                       next >= static_cast<int>(ads->MgImgList.size())) {
                LCMoreGames::instance->CreateMGList(static_cast<int>(ads->MgImgList.size()));
            }
        }
    };
    // The number is taken at the start, so the routine can compare it after its wait.
    startRoutine(Chain::run(this, std::move(url), Index, chain_));
}
