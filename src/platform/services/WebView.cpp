/*
 * Answers the game's web-view calls by name and builds the exit and more-games pages as
 * full-screen panels. WebViewPlugin::call checks the arguments, then runs the action at once or
 * hands over to showPage, whose buttons all end in WebPage or answer(). Replies go the other way:
 * answer() queues them and the receiver gets them on a later run. One State holds the receiver,
 * the prepared links and the record of the page on screen, so a page has to clear that record as
 * it closes, before the next page writes its own.
 */
#include "platform/services/WebView.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/services/Desktop.h"
#include "platform/services/HouseGame.h"
#include "platform/services/HousePicture.h"
#include "platform/services/Later.h"
#include "platform/services/Overlay.h"
#include "platform/services/ShareSheet.h"
#include "platform/services/SheetUi.h"
#include "platform/services/SocialClient.h"
#include "platform/services/Toast.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteFactory.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiElement.h"

namespace engine::services {

namespace {

using namespace sheet;

// showing and address describe the page on screen and are both empty when there is none;
// hideWebView relies on that. exitLink and moreGamesLink only remember what was prepared, and
// closing a page leaves them alone.
struct State {
    WebViewPlugin::Receiver receiver;
    bool toastReady = false;
    std::string exitLink, moreGamesLink;
    std::string showing, address;
};
// Built on the first call, so it is ready whatever the order in which other statics are set up.
State& state() {
    static State s;
    return s;
}

// The queued job owns copies of the name and argument, because the caller's strings may be gone
// when it runs. It looks the receiver up at that moment, so a reply queued before setReceiver goes
// to the new receiver. With no engine the log line is all that happens.
void answer(const char* method, std::string arg) {
    logInfo(strCat("webview: -> ", method, "(", arg, ")"));
    if (!Engine::exists()) return;
    runLater([m = std::string(method), a = std::move(arg)] {
        if (state().receiver)
            state().receiver(m, a);
        else
            logInfo(strCat("webview: nobody receives ", m));
    });
}

// An element stretched across its parent's width, `left`/`right` units in from its sides.
GameObject* acrossWidth(GameObject* parent, std::string name, float anchorY, float y, float height,
                        float left, float right) {
    GameObject* o = makeUiObject(parent, std::move(name), {0.5f, anchorY}, {0, 0}, {0, height});
    auto* e = o->getComponent<UiElement>();
    // With anchors on both side edges, size.x is added to the parent's width, so the insets go in
    // as a negative number and the centre moves by half their difference. For left 120 and right
    // 380 in a parent 1000 wide: size.x is -500, giving a width of 500, and x is -130, so the
    // element runs from 120 to 620, which leaves 380 on the right.
    e->setAnchors({0.0f, anchorY}, {1.0f, anchorY});
    e->pivot = {0.5f, anchorY};
    e->size = {-(left + right), height};
    e->setAnchoredPosition({(left - right) * 0.5f, y});
    return o;
}

// The life of one open page. Buttons, the back action and closePage() all close it through hide(),
// and closed_ makes sure that only the first of them counts, so the game gets one WebViewHidden
// for each page.
class WebPage : public Cloneable<WebPage, Behaviour> {
  public:
    void hide() {
        if (closed_) return;
        closed_ = true;
        // Logged before the record is cleared, or the line would name no page.
        logInfo(strCat("webview: page closed (", state().showing, ")"));
        state().showing.clear();
        state().address.clear();
        GameObject::destroy(gameObject());
        answer("WebViewHidden", "");
    }
    // ExitApp is queued ahead of the WebViewHidden that hide() sends. closed_ is tested here but
    // left for hide() to set: setting it here would make hide() return at once and leave the page
    // up.
    void leave() {
        if (closed_) return;
        answer("ExitApp", "");
        hide();
    }

  private:
    bool closed_ = false;
};

// Finds the page by the object name that showPage gives its panel, so the two names must stay the
// same. Does nothing when no such page exists.
void closePage() {
    if (GameObject* o = GameObject::find("WebView"))
        if (WebPage* p = o->getComponent<WebPage>()) p->hide();
}

// Replaces the page on screen, if there is one, with a new one. The old page must close first,
// since hide() clears showing and address and would otherwise wipe the new page's record. For the
// same reason link must not refer to State::address, which is emptied before link is read.
void showPage(bool exitPage, const std::string& link, const std::string& appId) {
    closePage();
    State& s = state();
    s.showing = exitPage ? "exit" : "moregames";
    s.address = link;
    logInfo(strCat("webview: showing the ", exitPage ? "exit" : "more-games", " page ", link));
    // With no engine there is nothing to draw on, but the page is already recorded, so
    // pageShowing() and pageAddress() still report it.
    if (!Engine::exists()) return;
    GameObject* panel = Overlay::openPanel(OverlayLayer::Sheet, "WebView",
                                           {.modal = true, .suspendsTime = true, .dim = 1.0f});
    auto* p = panel->addComponent<WebPage>();
    // Back works as Stay does, on the exit page too: it closes the page without sending ExitApp.
    Overlay::setBackAction(panel, [p] { p->hide(); });
    GameObject* page = makeStretchedUiObject(panel, "WebViewPage");
    page->addComponent<Image>()->color = {0.96f, 0.97f, 0.98f, 1.0f};

    // Portrait screens get the page laid out for a narrow screen, from the top edge down.
    Layout l = layoutRoot(panel, 1.0f);
    // On a wide screen the bar hangs on the panel itself and spans its full width; on a tall one
    // it belongs to the narrow layout.
    GameObject* host = l.tall ? l.root : panel;

    // The browser's bar: close, the address, open in browser.
    GameObject* bar = acrossWidth(host, "WebViewBar", 1.0f, 0.0f, 116.0f, 0.0f, 0.0f);
    bar->addComponent<Image>()->color = {0.88f, 0.90f, 0.93f, 1.0f};
    closeButton(bar, "WebViewCloseBtn", {0.0f, 0.5f}, {20.0f, 0.0f}, p, [p] { p->hide(); });
    // Sets both the button's width and the room the address field leaves for it. On a wide screen
    // the field ends 380 from the right edge, while the button takes 340 plus a margin of 20, so a
    // gap of 20 remains.
    const float browserWidth = l.pick(340.0f, 210.0f);
    GameObject* field =
        acrossWidth(bar, "WebViewAddressField", 0.5f, 0.0f, 76.0f, 120.0f, browserWidth + 40.0f);
    field->addComponent<Image>(roundedBox({800.0f, 76.0f}, 38.0f))->color = kWhite;
    makeImage(field, "WebViewLock", SpriteFactory::icon(Icon::Lock, 128), {0.0f, 0.5f}, {24.0f, 0.0f},
              {32.0f, 32.0f}, kMuted);
    // The left inset of 70 keeps the text clear of the lock, which ends at 24 + 32 = 56.
    GameObject* addr = acrossWidth(field, "WebViewAddress", 0.5f, 0.0f, 70.0f, 70.0f, 24.0f);
    auto* t = addr->addComponent<Text>();
    t->text = link;
    t->fontSize = 26;
    t->alignment = TextAnchor::MiddleLeft;
    // A long address stays on one line and is cut off at the field's edge by the clipping below,
    // instead of running under the browser button.
    t->wrap = false;
    t->color = kInk;
    addr->getComponent<UiElement>()->clipChildren = true;
    field->getComponent<UiElement>()->clipChildren = true;
    // The link is captured by value: the reference passed to showPage belongs to the caller's
    // argument list, and the click comes long after that call.
    button(bar, "WebViewBrowserBtn", l.pick("Open in browser", "Browser"), {1.0f, 0.5f}, {-20.0f, 0.0f},
           {browserWidth, 80.0f}, Style::Secondary, p, [link] {
               if (!openInBrowser(link)) showToast("This page cannot open in the browser");
           });

    // The page itself.
    const glm::vec2 bodySize = l.pick(glm::vec2{1200.0f, 660.0f}, glm::vec2{760.0f, 1120.0f});
    // Both placements keep clear of the bar, which is 116 high: the tall body starts 140 down, and
    // the wide one is centred 58 lower, half the bar's height, in the space that is left.
    GameObject* body = l.tall ? makeUiObject(l.root, "WebViewBody", {0.5f, 1.0f}, {0.0f, -140.0f}, bodySize)
                              : makeUiObject(l.root, "WebViewBody", {0.5f, 0.5f}, {0.0f, -58.0f}, bodySize);
    const float textWidth = bodySize.x - 40.0f;
    if (exitPage) {
        label(body, "WebViewTitle", "Leaving so soon?", 60, {0.5f, 1.0f}, {0.0f, -20.0f}, {textWidth, 80.0f},
              TextAnchor::MiddleCenter, kInk, true);
        label(body, "WebViewText", "Thanks for stomping! A bigger dinosaur is waiting for you.", 30,
              {0.5f, 1.0f}, {0.0f, -104.0f}, {textWidth, l.pick(50.0f, 100.0f)}, TextAnchor::MiddleCenter,
              kMuted);
        const glm::vec2 pic = l.pick(glm::vec2{560.0f, 280.0f}, glm::vec2{680.0f, 340.0f});
        // Both sizes keep the picture at two to one. On tall screens it sits 80 higher to make
        // room for the two stacked buttons.
        makeImage(body, "WebViewPicture", housePicture(4), {0.5f, 0.5f}, {0.0f, l.pick(0.0f, 80.0f)}, pic);
        if (!l.tall) {
            button(body, "WebViewStayBtn", "Stay", {0.5f, 0.0f}, {-220.0f, 20.0f}, {400.0f, 96.0f},
                   Style::Primary, p, [p] { p->hide(); });
            button(body, "WebViewLeaveBtn", "Leave", {0.5f, 0.0f}, {220.0f, 20.0f}, {400.0f, 96.0f},
                   Style::Secondary, p, [p] { p->leave(); });
        } else {
            button(body, "WebViewStayBtn", "Stay", {0.5f, 0.0f}, {0.0f, 160.0f}, {680.0f, 100.0f},
                   Style::Primary, p, [p] { p->hide(); });
            button(body, "WebViewLeaveBtn", "Leave", {0.5f, 0.0f}, {0.0f, 40.0f}, {680.0f, 100.0f},
                   Style::Secondary, p, [p] { p->leave(); });
        }
        // An automatic answer takes the same paths as the buttons: accept leaves, anything else
        // stays.
        answerWhenNobodyIs(panel, [p](bool accept) { accept ? p->leave() : p->hide(); });
    } else {
        label(body, "WebViewTitle", "More games", 60, {0.5f, 1.0f}, {0.0f, -20.0f}, {textWidth, 80.0f},
              TextAnchor::MiddleCenter, kInk, true);
        label(body, "WebViewText",
              strCat("From ", houseGame().publisher, " - the full list opens in your browser"), 28,
              {0.5f, 1.0f}, {0.0f, -100.0f}, {textWidth, l.pick(46.0f, 90.0f)}, TextAnchor::MiddleCenter,
              kMuted);
        // A promoted game: a tap opens its store page through the game (OpenLink).
        const glm::vec2 tileSize = l.pick(glm::vec2{900.0f, 300.0f}, glm::vec2{720.0f, 620.0f});
        GameObject* tile = makeButton(body, "WebViewGame1", roundedBox(tileSize, 32.0f), {0.5f, 0.0f},
                                      {0.0f, l.pick(60.0f, 200.0f)}, tileSize, {}, kWhite);
        // Each layout makes its own Get shape; the lines after the branch finish whichever was
        // made, so both branches must set it.
        GameObject* get = nullptr;
        if (!l.tall) {
            makeImage(tile, "Picture", housePicture(2), {0.0f, 0.5f}, {24.0f, 0.0f}, {500.0f, 250.0f});
            label(tile, "Name", houseGame().name, 44, {0.0f, 1.0f}, {550.0f, -40.0f}, {330.0f, 60.0f},
                  TextAnchor::MiddleLeft, kInk, true);
            label(tile, "Kind", "Action  |  4.6 stars", 24, {0.0f, 1.0f}, {550.0f, -104.0f}, {330.0f, 40.0f},
                  TextAnchor::MiddleLeft, kMuted);
            get = makeImage(tile, "Get", roundedBox({240.0f, 84.0f}, 42.0f), {0.0f, 0.0f}, {550.0f, 30.0f},
                            {240.0f, 84.0f}, kGreen);
        } else {
            makeImage(tile, "Picture", housePicture(2), {0.5f, 1.0f}, {0.0f, -24.0f}, {672.0f, 336.0f});
            label(tile, "Name", houseGame().name, 44, {0.0f, 1.0f}, {36.0f, -380.0f}, {420.0f, 60.0f},
                  TextAnchor::MiddleLeft, kInk, true);
            label(tile, "Kind", "Action  |  4.6 stars", 24, {0.0f, 1.0f}, {36.0f, -444.0f}, {420.0f, 40.0f},
                  TextAnchor::MiddleLeft, kMuted);
            get = makeImage(tile, "Get", roundedBox({648.0f, 90.0f}, 45.0f), {0.5f, 0.0f}, {0.0f, 30.0f},
                            {648.0f, 90.0f}, kGreen);
        }
        // The shape lies on top of the tile, so it must let taps through to the tile's Button,
        // which holds the click handler.
        get->getComponent<Image>()->raycastTarget = false;
        label(get, "Text", "Get", 32, {0.5f, 0.5f}, {0, 0}, get->getComponent<UiElement>()->size,
              TextAnchor::MiddleCenter, kWhite, true);
        // Only the reply is sent; the page stays up until it is closed. appId is copied for the
        // same reason as the link above.
        tile->getComponent<Button>()->addOnClick(p, [appId](GameObject*) { answer("OpenLink", appId); });
        // Either automatic answer just closes the page, so OpenLink comes only from a tap on the
        // tile.
        answerWhenNobodyIs(panel, [p](bool) { p->hide(); });
    }
}

// Returns true when the call must be refused. All arguments of a call share one type, text or,
// with intArg, int: {2} passes for shareIt but is refused for FBShare, even though the count of 1
// is right.
bool wrongArgs(std::string_view method, const std::vector<PluginArg>& args, std::size_t count,
               bool intArg = false) {
    bool bad = args.size() != count;
    for (const PluginArg& a : args)
        bad = bad || (intArg ? !std::holds_alternative<int>(a) : !std::holds_alternative<std::string>(a));
    if (bad)
        logWarning(strCat("webview: ", method, " called with the wrong arguments (", args.size(), " given)"));
    return bad;
}

// Call only after wrongArgs has passed the list: the index is not checked here, and std::get
// throws if the argument is an int. The reference lives as long as args does.
const std::string& text(const std::vector<PluginArg>& args, std::size_t i) {
    return std::get<std::string>(args[i]);
}

}  // namespace

// An empty receiver is allowed; replies are then logged instead of delivered.
void WebViewPlugin::setReceiver(Receiver receiver) {
    state().receiver = std::move(receiver);
}

// Each branch checks its arguments before it changes anything, so a refused call leaves the state
// as it was. True means the call was accepted; what the player does later arrives through
// answer().
bool WebViewPlugin::call(std::string_view method, const std::vector<PluginArg>& args) {
    State& s = state();
    if (method == "FBShare") {
        if (wrongArgs(method, args, 1)) return false;
        SocialClient::shareLink(text(args, 0));
        return true;
    }
    if (method == "shareIt") {
        if (wrongArgs(method, args, 1, true)) return false;
        openShareSheet({.link = houseGame().shareLink});
        return true;
    }
    if (method == "SetToastObj") {
        if (wrongArgs(method, args, 0)) return false;
        s.toastReady = true;
        return true;
    }
    if (method == "ShowToastMessage") {
        if (wrongArgs(method, args, 1)) return false;
        showToast(text(args, 0));
        return true;
    }
    // Preparing only stores the link and opens nothing. The show calls bring their own link and do
    // not read this one.
    if (method == "LoadDummyExitView" || method == "LoadDummyMoreGamesView") {
        if (wrongArgs(method, args, 1)) return false;
        (method == "LoadDummyExitView" ? s.exitLink : s.moreGamesLink) = text(args, 0);
        logInfo(strCat("webview: prepared ", text(args, 0)));
        return true;
    }
    if (method == "showMoreGamesView" || method == "showExitView") {
        if (wrongArgs(method, args, 2)) return false;
        showPage(method == "showExitView", text(args, 0), text(args, 1));
        return true;
    }
    if (method == "hideWebView") {
        if (wrongArgs(method, args, 0)) return false;
        // Hiding when no page is up counts as success, but sends no WebViewHidden, since nothing
        // closed.
        if (s.showing.empty()) {
            logInfo("webview: hideWebView with no page up");
            return true;
        }
        closePage();
        return true;
    }
    logWarning(strCat("webview: no method \"", method, "\""));
    return false;
}

std::string WebViewPlugin::pageShowing() {
    return state().showing;
}
std::string WebViewPlugin::pageAddress() {
    return state().address;
}
std::string WebViewPlugin::preparedExitLink() {
    return state().exitLink;
}
std::string WebViewPlugin::preparedMoreGamesLink() {
    return state().moreGamesLink;
}

// Drops the receiver too, so replies still in the queue are only logged unless a new receiver is
// set before they run.
void WebViewPlugin::reset() {
    state() = State{};
}

}  // namespace engine::services
