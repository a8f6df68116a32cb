#include "platform/services/StorePage.h"

#include <algorithm>
#include <cctype>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/services/Desktop.h"
#include "platform/services/HouseGame.h"
#include "platform/services/HousePicture.h"
#include "platform/services/Overlay.h"
#include "platform/services/SheetUi.h"
#include "platform/services/Toast.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteFactory.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuild.h"

namespace engine::services {

namespace {

using namespace sheet;

std::string capitalised(std::string s) {
    // toupper is undefined for negative values, which a plain char above 127 can be, hence the
    // cast to unsigned char first.
    if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    return s;
}

// The app's display name and publisher: this game's own, or made from the identifier
// ("com.wendlow.tankrally" -> "Tankrally" by "Wendlow Games").
void describeApp(const std::string& id, std::string& name, std::string& publisher) {
    if (id == houseGame().appId) {
        name = houseGame().name;
        publisher = houseGame().publisher;
        return;
    }
    std::vector<std::string> parts;
    size_t start = 0;
    // Splits the identifier at its dots. The `<=` allows one last pass after a trailing dot, which
    // adds an empty part; even an empty identifier yields one part, so back() below is valid.
    while (start <= id.size()) {
        const size_t dot = id.find('.', start);
        parts.push_back(id.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    name = capitalised(parts.back());
    // The publisher is the part before the last, but only with three or more parts. With two, as
    // in "org.tankrally", that part is just the leading "org", so the result is "Tankrally" by
    // "Unknown publisher".
    publisher = parts.size() >= 3 ? capitalised(parts[parts.size() - 2]) + " Games" : "Unknown publisher";
}

// State and actions of one open page. The search page uses close() alone and leaves the widget
// pointers null; choose() and install() need the ones buildDetails() fills in.
class StorePanel : public Cloneable<StorePanel, Behaviour> {
  public:
    std::string appName;
    int stars = 0;
    std::vector<Image*> starImages;
    GameObject* rateBtn = nullptr;
    Text* rateNote = nullptr;
    GameObject* installBtn = nullptr;
    // Seconds since Install was pressed, negative before that. It stops just past 1.5, and staying
    // there marks the install as finished.
    float installing = -1.0f;

    void close() {
        logInfo("store: page closed");
        GameObject::destroy(gameObject());
    }
    void choose(int n) {
        stars = n;
        // Every star is recoloured, so a lower second choice works too: 3 lights indexes 0 to 2
        // and greys 3 and 4. The images must have been added in order from the first star.
        for (size_t i = 0; i < starImages.size(); ++i)
            starImages[i]->color = static_cast<int>(i) < n ? kAdYellow : glm::vec4{0.78f, 0.80f, 0.84f, 1.0f};
        rateBtn->getComponent<Button>()->interactable = true;
        rateNote->setText(strCat(n, n == 1 ? " star" : " stars", " - tap Rate to send"));
    }
    void rate() {
        // Zero means no star was chosen yet. The Rate button is disabled until then, and this
        // covers a direct call.
        if (stars == 0) return;
        logInfo(strCat("store: ", appName, " rated ", stars, " stars"));
        showToast(strCat("Thanks for rating ", appName, "!"));
        close();
    }
    void install() {
        // True while the install runs and after it has finished, so it can start once per page.
        if (installing >= 0.0f) return;
        logInfo(strCat("store: installing ", appName));
        installing = 0.0f;
        installBtn->getComponent<Button>()->interactable = false;
        // Finds the caption by the child name "Text"; if the button helper named it otherwise,
        // this lookup and the one in onUpdate() would break.
        installBtn->transform().find("Text")->gameObject()->getComponent<Text>()->setText("Installing...");
    }

  protected:
    void onUpdate() override {
        if (installing < 0.0f || installing > 1.5f) return;
        // The page suspends game time, so the wait has to count unscaled time.
        installing += Engine::current().unscaledDeltaTime();
        // The value passes 1.5 in a single frame and the check at the top stops later ones, so the
        // toast appears once.
        if (installing > 1.5f) {
            installBtn->transform().find("Text")->gameObject()->getComponent<Text>()->setText("Installed");
            showToast(strCat(appName, " is installed"));
        }
    }
};

// Opens the modal overlay for either page and hands back its StorePanel through `panelOut`. The
// back action is tied to close(), so going back does the same as the close button.
GameObject* openSheet(const char* name, StorePanel*& panelOut) {
    GameObject* panel = Overlay::openPanel(OverlayLayer::Sheet, name, {.modal = true, .suspendsTime = true});
    panelOut = panel->addComponent<StorePanel>();
    StorePanel* p = panelOut;
    Overlay::setBackAction(panel, [p] { p->close(); });
    return panel;
}

// The store's frame: a big card with the store's bar and a close button.
GameObject* storeFrame(StorePanel* p, const std::string& title, const Layout& l, float tallHeight) {
    // Landscape pages are all 740 high; `tallHeight` counts in portrait only, where details needs
    // 1160 and search 760.
    const float w = l.pick(1180.0f, 760.0f);
    GameObject* c =
        card(l.root, "StoreCard", {0.5f, 0.5f}, {0, 0}, {w, l.pick(740.0f, tallHeight)}, kCard, 36.0f);
    GameObject* bar =
        card(c, "StoreBar", {0.5f, 1.0f}, {0, 0}, {w, 110.0f}, {0.92f, 0.94f, 0.97f, 1.0f}, 36.0f);
    makeImage(bar, "StoreIcon", SpriteFactory::icon(Icon::Cart, 128), {0.0f, 0.5f}, {40.0f, 0.0f},
              {56.0f, 56.0f}, kAccent);
    label(bar, "StoreName", "Game Store", 30, {0.0f, 0.5f}, {112.0f, 0.0f}, {300.0f, 60.0f},
          TextAnchor::MiddleLeft, kInk, true);
    // The title would run from 400 to 960, which fits the 1180 bar but not the portrait one of
    // 760.
    if (!l.tall)
        label(bar, "StoreWhere", title, 24, {0.0f, 0.5f}, {400.0f, 0.0f}, {560.0f, 60.0f},
              TextAnchor::MiddleLeft, kMuted);
    closeButton(bar, "StoreCloseBtn", {1.0f, 0.5f}, {-22.0f, 0.0f}, p, [p] { p->close(); });
    return c;
}

void buildDetails(const std::string& id) {
    std::string name, publisher;
    describeApp(id, name, publisher);
    const bool ours = id == houseGame().appId;
    StorePanel* p = nullptr;
    GameObject* panel = openSheet("StorePage", p);
    const Layout l = layoutRoot(panel);
    p->appName = name;
    GameObject* c = storeFrame(p, id, l, 1160.0f);

    // Other apps get a picture chosen by the length of their identifier, so an app keeps its
    // picture: "com.wendlow.tankrally" gives 21. Identifiers may have up to 150 characters, so
    // housePicture() must accept numbers that high.
    const int variant = ours ? 0 : static_cast<int>(id.size());
    if (!l.tall) {
        makeImage(c, "StorePicture", housePicture(variant), {0.0f, 1.0f}, {48.0f, -140.0f}, {480.0f, 240.0f});
    } else {
        makeImage(c, "StorePicture", housePicture(variant), {0.5f, 1.0f}, {0.0f, -134.0f}, {680.0f, 340.0f});
    }
    // In landscape the text stands right of the picture, which ends at 48 + 480 = 528, leaving a
    // gap of 36. In portrait it goes below, 20 units under the picture's lower edge at 134 + 340 =
    // 474.
    const float x = l.pick(564.0f, 40.0f), y = l.pick(-140.0f, -494.0f), w = l.pick(580.0f, 680.0f);
    label(c, "StoreTitle", name, 52, {0.0f, 1.0f}, {x, y}, {w, 70.0f}, TextAnchor::MiddleLeft, kInk, true);
    label(c, "StorePublisher", publisher, 28, {0.0f, 1.0f}, {x, y - 74.0f}, {w, 40.0f},
          TextAnchor::MiddleLeft, kAccent, true);
    label(c, "StoreFacts", "Action  |  4.6 stars  |  Everyone", 24, {0.0f, 1.0f}, {x, y - 118.0f}, {w, 36.0f},
          TextAnchor::MiddleLeft, kMuted);
    p->installBtn =
        button(c, "StoreInstallBtn", ours ? "Installed" : "Install", {0.0f, 1.0f}, {x, y - 168.0f},
               {l.pick(320.0f, 680.0f), l.pick(kButtonHeight, 96.0f)}, Style::Good, p, [p] { p->install(); });
    // The running game is its own app, so its button only states that it is installed.
    if (ours) p->installBtn->getComponent<Button>()->interactable = false;

    // Rating: five stars, then Rate.
    const glm::vec2 boxSize = l.pick(glm::vec2{1084.0f, 300.0f}, glm::vec2{680.0f, 340.0f});
    GameObject* rateBox = card(c, "StoreRateBox", {0.5f, 0.0f}, {0.0f, 40.0f}, boxSize, kField, 28.0f);
    label(rateBox, "StoreRateTitle", strCat("Rate ", name), 34, {0.0f, 1.0f}, {36.0f, -24.0f},
          {600.0f, 50.0f}, TextAnchor::MiddleLeft, kInk, true);
    label(rateBox, "StoreRateHint", "Tell others what you think", 24, {0.0f, 1.0f}, {36.0f, -74.0f},
          {600.0f, 36.0f}, TextAnchor::MiddleLeft, kMuted);
    // Stars are 92 wide and 104 apart, so in landscape the row ends at 36 + 416 + 92 = 544, well
    // before the Rate button at 788. In portrait the button lies below and reaches up to 24 + 84 =
    // 108, so the stars start at 130.
    const float starY = l.pick(36.0f, 130.0f), starX = l.pick(36.0f, 80.0f);
    for (int i = 1; i <= 5; ++i) {
        GameObject* star =
            makeButton(rateBox, strCat("StoreStar", i), SpriteFactory::icon(Icon::Star, 128), {0.0f, 0.0f},
                       {starX + (i - 1) * 104.0f, starY}, {92.0f, 92.0f}, {}, {0.78f, 0.80f, 0.84f, 1.0f});
        p->starImages.push_back(star->getComponent<Image>());
        // `i` is captured by value, so each star keeps its own number from 1 to 5.
        star->getComponent<Button>()->addOnClick(p, [p, i](GameObject*) { p->choose(i); });
    }
    p->rateNote = (l.tall ? label(rateBox, "StoreRateNote", "Choose 1 to 5 stars", 24, {1.0f, 1.0f},
                                  {-36.0f, -28.0f}, {300.0f, 40.0f}, TextAnchor::MiddleRight, kMuted)
                          : label(rateBox, "StoreRateNote", "Choose 1 to 5 stars", 24, {1.0f, 1.0f},
                                  {-36.0f, -32.0f}, {420.0f, 40.0f}, TextAnchor::MiddleRight, kMuted))
                      ->getComponent<Text>();
    p->rateBtn = l.tall ? button(rateBox, "StoreRateBtn", "Rate", {0.5f, 0.0f}, {0.0f, 24.0f},
                                 {608.0f, kButtonHeight}, Style::Primary, p, [p] { p->rate(); })
                        : button(rateBox, "StoreRateBtn", "Rate", {1.0f, 0.0f}, {-36.0f, 40.0f},
                                 {260.0f, kButtonHeight}, Style::Primary, p, [p] { p->rate(); });
    // Stays off until choose() turns it on, so a rating always has at least one star.
    p->rateBtn->getComponent<Button>()->interactable = false;
    answerWhenNobodyIs(panel, [p](bool accept) {
        if (!accept) return p->close();
        // choose() has to come first, as rate() returns at once while no star is set, and the page
        // would then stay open.
        p->choose(5);
        p->rate();
    });
}

void buildSearch(const std::string& publisher) {
    StorePanel* p = nullptr;
    GameObject* panel = openSheet("StoreSearchPage", p);
    const Layout l = layoutRoot(panel);
    GameObject* c = storeFrame(p, "Search", l, 760.0f);
    const float inner = l.pick(1084.0f, 680.0f);
    GameObject* field =
        card(c, "StoreSearchField", {0.5f, 1.0f}, {0.0f, -140.0f}, {inner, 84.0f}, kField, 42.0f);
    label(field, "StoreQuery", strCat("pub:", publisher), 30, {0.0f, 0.5f}, {40.0f, 0.0f},
          {inner - 80.0f, 70.0f}, TextAnchor::MiddleLeft, kInk);
    label(c, "StoreResultsTitle", strCat("Apps by ", publisher), 34, {0.0f, 1.0f},
          {l.pick(48.0f, 40.0f), -250.0f}, {inner, 50.0f}, TextAnchor::MiddleLeft, kInk, true);
    // The comparison is exact, capitals included; any other spelling leads to the empty result
    // below.
    if (publisher == houseGame().publisher) {
        // The games of our own publisher that this store knows: this one.
        const std::string id = houseGame().appId;
        GameObject* row = makeButton(c, "StoreResult1", roundedBox({inner, 200.0f}, 28.0f), {0.5f, 1.0f},
                                     {0.0f, -320.0f}, {inner, 200.0f}, {}, kField);
        const glm::vec2 pic = l.pick(glm::vec2{320.0f, 160.0f}, glm::vec2{240.0f, 120.0f});
        makeImage(row, "Picture", housePicture(0), {0.0f, 0.5f}, {20.0f, 0.0f}, pic);
        // The text starts 30 units after the picture, which itself is inset by 20. That leaves
        // 1084 - 370 - 20 = 694 units in landscape but 680 - 290 - 20 = 370 in portrait, where the
        // line below therefore carries the publisher alone.
        const float tx = pic.x + 50.0f;
        label(row, "Name", houseGame().name, 40, {0.0f, 1.0f}, {tx, -30.0f}, {inner - tx - 20.0f, 56.0f},
              TextAnchor::MiddleLeft, kInk, true);
        label(row, "Publisher",
              l.tall ? houseGame().publisher : strCat(houseGame().publisher, "  |  Action  |  4.6 stars"), 24,
              {0.0f, 1.0f}, {tx, -92.0f}, {inner - tx - 20.0f, 40.0f}, TextAnchor::MiddleLeft, kMuted);
        row->getComponent<Button>()->addOnClick(p, [p, id](GameObject*) {
            // The search page is closed before the details page opens, so the new one replaces it
            // instead of lying on top. Going through openStorePage() gives the identifier the same
            // check and log line as any other address.
            p->close();
            openStorePage("market://details?id=" + id);
        });
    } else {
        label(c, "StoreNoResults", strCat("No apps by ", publisher, " are in this store yet."), 30,
              {0.5f, 1.0f}, {0.0f, -340.0f}, {inner, 120.0f}, TextAnchor::MiddleCenter, kMuted);
    }
    button(c, "StoreDoneBtn", "Close", {0.5f, 0.0f}, {0.0f, 36.0f}, {l.pick(300.0f, 680.0f), kButtonHeight},
           Style::Secondary, p, [p] { p->close(); });
    // There is nothing to accept on a search page, so both answers close it.
    answerWhenNobodyIs(panel, [p](bool) { p->close(); });
}

bool validAppId(const std::string& id) {
    // Only length and characters are checked, not the dotted form: "tankrally" passes, and
    // describeApp() handles a single part.
    if (id.empty() || id.size() > 150) return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_';
    });
}

}  // namespace

bool openStorePage(const std::string& address) {
    constexpr std::string_view kDetails = "market://details?id=";
    constexpr std::string_view kSearch = "market://search?q=pub:";
    std::string_view a = address;
    // substr() shortens itself at the end of the text, so an address shorter than the prefix
    // simply fails to match.
    if (a.substr(0, kDetails.size()) == kDetails) {
        const std::string id(a.substr(kDetails.size()));
        if (!validAppId(id)) {
            logWarning(strCat("store: refusing \"", address, "\": not an app identifier"));
            return false;
        }
        logInfo(strCat("store: details page of ", id));
        if (Engine::exists()) buildDetails(id);
        return true;
    }
    if (a.substr(0, kSearch.size()) == kSearch) {
        // Decoding comes before the checks, so a control character written as %0A is refused like
        // a plain one.
        const std::string name = percentDecode(std::string(a.substr(kSearch.size())));
        const bool printable = std::all_of(name.begin(), name.end(), [](char c) {
            // Refuses control characters, which would otherwise reach the log and the labels.
            // Bytes from 0x80 up pass, so UTF-8 names work; the limit of 100 below counts bytes,
            // not letters.
            return static_cast<unsigned char>(c) >= 0x20 && c != 0x7f;
        });
        if (name.empty() || name.size() > 100 || !printable) {
            logWarning(strCat("store: refusing \"", address, "\": not a publisher name"));
            return false;
        }
        logInfo(strCat("store: search for publisher ", name));
        if (Engine::exists()) buildSearch(name);
        return true;
    }
    logWarning(strCat("store: refusing \"", address, "\": not a store address this store knows"));
    return false;
}

}  // namespace engine::services
