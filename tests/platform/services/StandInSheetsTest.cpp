#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../ui/UiTestSupport.h"
#include "platform/core/GameObject.h"
#include "platform/services/Answer.h"
#include "platform/services/HouseGame.h"
#include "platform/services/Overlay.h"
#include "platform/services/ShareSheet.h"
#include "platform/services/SocialClient.h"
#include "platform/services/StorePage.h"
#include "platform/services/Toast.h"
#include "platform/services/WebView.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiElement.h"

namespace {

namespace svc = engine::services;
using svc::ShareResult;
using svc::WebViewPlugin;

// The sheets through their real panels: a finger taps their buttons, or nobody is there and the
// setting "answer" decides.
class StandInSheetsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Settings::get().reset();
        // The web view tests expect this id from the promoted game, and shareIt offers this link,
        // so the values here and the expected texts have to change together.
        svc::setHouseGame(
            {.appId = "com.quillmoor.dinostomp", .shareLink = "https://quillmoor.example/dinostomp"});
        svc::setPlayerPresent(true);
        svc::SocialClient::reset();
        WebViewPlugin::reset();
        // Turns each answer into a text such as "OpenLink(id)" or "ExitApp()", so a whole exchange
        // compares as a list of strings. The frame numbers are kept beside them to show that no
        // answer came inside the call.
        WebViewPlugin::setReceiver([this](const std::string& m, const std::string& a) {
            answers.push_back(m + "(" + a + ")");
            frames.push_back(ue.e.frameCount());
        });
    }
    // The shared services are reset while the fixture still exists, since the receiver writes into
    // its lists.
    void TearDown() override {
        WebViewPlugin::reset();
        svc::SocialClient::reset();
        svc::setPlayerPresent(false);
        engine::Settings::get().reset();
    }
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / uitest::kDt); ++i) ue.frame();
    }
    // Looks at every object of that name and skips those already asked to be destroyed. A sheet on
    // its way out therefore does not count, and does not hide a new one with the same name.
    engine::GameObject* shown(const std::string& name) {
        for (engine::GameObject* o : engine::GameObject::findAll(name))
            if (o->activeInHierarchy() && !o->destroyRequested()) return o;
        return nullptr;
    }
    // Presses the middle of the object through the pointer input, so whatever lies on top there
    // gets the tap.
    void tap(const std::string& name) {
        engine::GameObject* o = shown(name);
        ASSERT_NE(o, nullptr) << name << " is not on screen";
        ue.tap(engine::uiScreenRect(*o).center());
    }
    // Gives an empty string when the object is not shown or has no Text, so a comparison with real
    // wording fails without a crash.
    std::string text(const std::string& name) {
        engine::GameObject* o = shown(name);
        return o && o->getComponent<engine::Text>() ? o->getComponent<engine::Text>()->text : "";
    }
    // A full press and release with a frame for each. Without the release the key would stay down,
    // and a second call would not be a new press.
    void back() {
        ue.input().keyDown(engine::Key::Escape);
        ue.frame();
        ue.input().keyUp(engine::Key::Escape);
        ue.frame();
    }

    uitest::UiEngine ue;
    std::vector<std::string> answers;
    std::vector<long long> frames;
};

TEST_F(StandInSheetsTest, ShareSheetOutcomes) {
    struct Case {
        const char* what;
        std::vector<std::string> taps;  // empty: nobody there
        const char* answer;
        bool fail;
        ShareResult expected;
        bool sheetShown;
    } cases[] = {
        {"done without copying", {"ShareDoneBtn"}, nullptr, false, ShareResult::Dismissed, true},
        // Without a window there is no clipboard: copying fails visibly and nothing is shared.
        {"copy with no clipboard, then done",
         {"ShareCopyBtn", "ShareDoneBtn"},
         nullptr,
         false,
         ShareResult::Dismissed,
         true},
        {"back key", {"<back>"}, nullptr, false, ShareResult::Dismissed, true},
        {"nobody there, cancel", {}, "cancel", false, ShareResult::Dismissed, true},
        {"share failure setting", {}, nullptr, true, ShareResult::Failed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With nobody present no button is tapped, and the sheet has to close itself by the
        // setting.
        if (c.answer) {
            svc::setPlayerPresent(false);
            engine::Settings::get().set("answer", c.answer);
        }
        if (c.fail) engine::Settings::get().set("share.failure", "true");
        // Stays empty until the callback runs, which keeps "no answer yet" apart from each
        // possible result.
        std::optional<ShareResult> result;
        svc::openShareSheet({.link = "https://quillmoor.example/dinostomp"},
                            [&](ShareResult r) { result = r; });
        EXPECT_FALSE(result) << "answered inside the call";
        ue.frame();
        // The failure setting answers without a sheet: the player sees only the toast checked
        // further down.
        EXPECT_EQ(shown("ShareSheet") != nullptr, c.sheetShown);
        if (c.sheetShown) {
            EXPECT_EQ(text("ShareLink"), "https://quillmoor.example/dinostomp");
            EXPECT_TRUE(ue.e.timeSuspended());
        }
        for (const std::string& t : c.taps) {
            if (t == "<back>")
                back();
            else
                tap(t);
            // Copying leaves the sheet open with a status line, so this case still needs its
            // second tap on ShareDoneBtn to get a result.
            if (t == "ShareCopyBtn") {
                EXPECT_EQ(text("ShareStatus"), "There is no clipboard in this run");
            }
        }
        // One second lets the sheet with nobody there answer itself and lets closed panels go.
        run(1.0f);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, c.expected);
        EXPECT_EQ(shown("ShareSheet"), nullptr);
        EXPECT_FALSE(ue.e.timeSuspended());
        if (c.fail) {
            EXPECT_EQ(svc::currentToast(), "Sharing failed. Try again later.");
        }
        // Removes the case's "answer" and "share.failure" settings and brings the player back, so
        // the next case starts as a new test would.
        TearDown();
        SetUp();
    }
}

TEST_F(StandInSheetsTest, WebViewPagesAnswerByMethodName) {
    struct Case {
        const char* what;
        const char* method;
        const char* tapName;  // "<back>" for the back key, "<hide>" for the hideWebView call
        std::vector<std::string> expected;
    } cases[] = {
        {"more games closed", "showMoreGamesView", "WebViewCloseBtn", {"WebViewHidden()"}},
        {"more games, a promoted game tapped",
         "showMoreGamesView",
         "WebViewGame1",
         {"OpenLink(com.quillmoor.dinostomp)"}},
        {"exit page, stay", "showExitView", "WebViewStayBtn", {"WebViewHidden()"}},
        {"exit page, leave", "showExitView", "WebViewLeaveBtn", {"ExitApp()", "WebViewHidden()"}},
        {"exit page, back key", "showExitView", "<back>", {"WebViewHidden()"}},
        {"hidden by the game", "showMoreGamesView", "<hide>", {"WebViewHidden()"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken before the call, so an answer given inside it would carry this same frame number
        // and fail the comparison below.
        const long long asked = ue.e.frameCount();
        // Two arguments are passed: the address shown on the page and the id of the game.
        ASSERT_TRUE(WebViewPlugin::call(c.method, {std::string("https://quillmoor.example/page"),
                                                   std::string("com.quillmoor.dinostomp")}));
        ue.frame();
        ASSERT_NE(shown("WebView"), nullptr);
        EXPECT_EQ(text("WebViewAddress"), "https://quillmoor.example/page");
        EXPECT_NE(shown("WebViewBrowserBtn"), nullptr);
        EXPECT_EQ(WebViewPlugin::pageShowing(),
                  std::string(c.method) == "showExitView" ? "exit" : "moregames");
        if (std::string(c.tapName) == "<back>")
            back();
        else if (std::string(c.tapName) == "<hide>")
            EXPECT_TRUE(WebViewPlugin::call("hideWebView"));
        else
            tap(c.tapName);
        run(0.2f);
        // The order counts too: leaving the exit page reports ExitApp before WebViewHidden.
        EXPECT_EQ(answers, c.expected);
        for (long long f : frames) EXPECT_GT(f, asked);
        // Tapping a promoted game reports its link but keeps the page up, so this case has to
        // close it by hand.
        const bool stays = std::string(c.tapName) == "WebViewGame1";
        EXPECT_EQ(shown("WebView") != nullptr, stays);
        if (stays) tap("WebViewCloseBtn");
        run(0.1f);
        // Emptied after the last frames, so the WebViewHidden from that extra close is not counted
        // in the next case.
        answers.clear();
        frames.clear();
    }
}

TEST_F(StandInSheetsTest, WebViewCallsThatFailAndTheOnesThatOnlyPrepare) {
    // The second argument is missing. The same method is accepted with two in the test above.
    EXPECT_FALSE(WebViewPlugin::call("showMoreGamesView", {std::string("https://x.example")}));
    // The type of the argument matters: the text "2" is refused, while the number 2 is accepted at
    // the end of this test.
    EXPECT_FALSE(WebViewPlugin::call("shareIt", {std::string("2")}));
    EXPECT_FALSE(WebViewPlugin::call("openEverything"));
    EXPECT_TRUE(WebViewPlugin::call("SetToastObj"));
    EXPECT_TRUE(WebViewPlugin::call("LoadDummyExitView", {std::string("https://quillmoor.example/exit")}));
    EXPECT_TRUE(
        WebViewPlugin::call("LoadDummyMoreGamesView", {std::string("https://quillmoor.example/more")}));
    // Preparing a page only stores its link. No web view may appear and no answer may be sent.
    EXPECT_EQ(WebViewPlugin::preparedExitLink(), "https://quillmoor.example/exit");
    EXPECT_EQ(WebViewPlugin::preparedMoreGamesLink(), "https://quillmoor.example/more");
    EXPECT_TRUE(WebViewPlugin::call("ShowToastMessage", {std::string("Video not ready to display")}));
    EXPECT_EQ(svc::currentToast(), "Video not ready to display");
    EXPECT_TRUE(WebViewPlugin::call("hideWebView"));  // nothing up: nothing to do
    ue.frame();
    EXPECT_EQ(shown("WebView"), nullptr);
    // Holds for hideWebView with nothing up as well: it is accepted, but there is no page to
    // report as hidden.
    EXPECT_TRUE(answers.empty());
    // shareIt offers the game's link.
    EXPECT_TRUE(WebViewPlugin::call("shareIt", {2}));
    ue.frame();
    EXPECT_EQ(text("ShareLink"), "https://quillmoor.example/dinostomp");
}

TEST_F(StandInSheetsTest, StoreAddresses) {
    // Queries are decoded before they are shown, so "Quillmoor%20Games" appears with a space.
    // "%0A" decodes to a line break and is refused, as are an empty id, an empty publisher, an id
    // with other characters such as ";" and an unknown kind of address. A known publisher's search
    // and one without results both open the search page.
    struct Case {
        const char* address;
        bool accepted;
        const char* page;   // object name of the page, or nullptr
        const char* field;  // a text on it
        const char* value;
    } cases[] = {
        {"market://details?id=com.quillmoor.dinostomp", true, "StorePage", "StoreTitle", "Dinostomp"},
        {"market://details?id=com.wendlow.tankrally", true, "StorePage", "StorePublisher", "Wendlow Games"},
        {"market://search?q=pub:Quillmoor%20Games", true, "StoreSearchPage", "StoreQuery",
         "pub:Quillmoor Games"},
        {"market://search?q=pub:Wendlow%20Games", true, "StoreSearchPage", "StoreNoResults",
         "No apps by Wendlow Games are in this store yet."},
        {"market://details?id=com.x;rm -rf", false, nullptr, nullptr, nullptr},
        {"market://details?id=", false, nullptr, nullptr, nullptr},
        {"market://search?q=pub:", false, nullptr, nullptr, nullptr},
        {"market://search?q=pub:A%0AB", false, nullptr, nullptr, nullptr},
        {"market://apps/everything", false, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // Whether the address is accepted is known at once from the return value. The page itself
        // is looked for after a frame.
        EXPECT_EQ(svc::openStorePage(c.address), c.accepted);
        ue.frame();
        if (c.page) {
            ASSERT_NE(shown(c.page), nullptr);
            EXPECT_EQ(text(c.field), c.value);
            // Closed in each accepted case, so that the check below holds for all rows and the
            // next page opens on an empty screen.
            tap("StoreCloseBtn");
        }
        run(0.1f);
        // For a refused address this shows that nothing was opened, not even an empty panel.
        EXPECT_FALSE(svc::Overlay::modalOpen());
    }
}

TEST_F(StandInSheetsTest, StorePageRatesAndInstalls) {
    ASSERT_TRUE(svc::openStorePage("market://details?id=com.wendlow.tankrally"));
    ue.frame();
    // The rate button exists from the start but does not react until a star has been tapped.
    EXPECT_FALSE(shown("StoreRateBtn")->getComponent<engine::Button>()->interactable)
        << "no stars chosen yet";
    tap("StoreInstallBtn");
    // Installing takes time, and the toast is expected within these 2 s. The page stays open
    // meanwhile, as the star is tapped on it next.
    run(2.0f);
    EXPECT_EQ(svc::currentToast(), "Tankrally is installed");
    tap("StoreStar4");
    EXPECT_TRUE(shown("StoreRateBtn")->getComponent<engine::Button>()->interactable);
    tap("StoreRateBtn");
    ue.frame();
    // Sending the rating closes the page without a tap on its close button.
    EXPECT_EQ(shown("StorePage"), nullptr);
    EXPECT_EQ(svc::currentToast(), "Thanks for rating Tankrally!");
}

TEST_F(StandInSheetsTest, SocialShareLogsInFirstAndRemembersIt) {
    // The order of the cases matters, and nothing is reset between them. The refusal must leave
    // the client logged out so the second case is asked again, and the third gets no prompt only
    // because the second logged in.
    struct Case {
        const char* what;
        const char* loginTap;  // nullptr: already logged in, no prompt
        std::optional<ShareResult> expected;
        bool loggedInAfter;
    } cases[] = {
        {"log-in refused", "SocialCancelBtn", ShareResult::Dismissed, false},
        {"log in, then share sheet", "SocialLoginBtn", ShareResult::Dismissed, true},
        {"already logged in: the share sheet at once", nullptr, ShareResult::Dismissed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<ShareResult> result;
        svc::SocialClient::shareLink("https://quillmoor.example/dinostomp",
                                     [&](ShareResult r) { result = r; });
        ue.frame();
        EXPECT_EQ(shown("SocialLogin") != nullptr, c.loginTap != nullptr);
        if (c.loginTap) tap(c.loginTap);
        run(0.2f);
        // After a refused log-in no share sheet follows, and the result has already arrived by
        // now.
        if (svc::SocialClient::loggedIn()) {
            ASSERT_NE(shown("ShareSheet"), nullptr);
            EXPECT_EQ(text("ShareTitle"), "Share on Stompbook");
            EXPECT_EQ(text("ShareSubtitle"), "Posting as Player");
            tap("ShareDoneBtn");
            run(0.2f);
        }
        // A refused log-in and a share sheet closed without sharing give the same result, so
        // loggedIn() is what tells them apart.
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(svc::SocialClient::loggedIn(), c.loggedInAfter);
    }
}

TEST_F(StandInSheetsTest, BackKeyClosesOnlyTheTopSheetAndTheGameDoesNotSeeIt) {
    // Opened first, so the store page lies above it and must be the one to take the first back
    // key.
    svc::openShareSheet({.link = "https://quillmoor.example/dinostomp"});
    ue.frame();
    svc::openStorePage("market://details?id=com.quillmoor.dinostomp");
    ue.frame();
    ue.input().keyDown(engine::Key::Escape);
    ue.frame();
    // Checked while the key is still down, because this is when the game would see its "Pause"
    // button.
    EXPECT_FALSE(ue.input().getButton("Pause")) << "the press went to the sheet";
    ue.input().keyUp(engine::Key::Escape);
    ue.frame();
    ue.frame();
    EXPECT_EQ(shown("StorePage"), nullptr);
    // One press closes one sheet. If both had listened to it, the share sheet would be gone too.
    EXPECT_NE(shown("ShareSheet"), nullptr);
    back();
    ue.frame();
    EXPECT_EQ(shown("ShareSheet"), nullptr);
    // With no sheet up the key is the game's again.
    ue.input().keyDown(engine::Key::Escape);
    ue.frame();
    EXPECT_TRUE(ue.input().getButton("Pause"));
    ue.input().keyUp(engine::Key::Escape);
    ue.frame();
}

}  // namespace
