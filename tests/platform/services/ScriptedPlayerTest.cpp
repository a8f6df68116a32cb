#include <gtest/gtest.h>

#include "../ui/UiTestSupport.h"
#include "platform/app/ScriptedPlayer.h"
#include "platform/core/GameObject.h"
#include "platform/services/Answer.h"
#include "platform/services/Overlay.h"
#include "platform/ui/Button.h"
#include "platform/ui/SpriteFactory.h"
#include "platform/ui/UiBuild.h"

namespace {

using engine::ScriptedPlayer;

// A page with two buttons; the scripted player presses them through the input path.
struct Page {
    uitest::UiEngine ue;
    std::vector<std::string> clicks;
    // Members are built in the order they are declared, so the engine in ue exists before the
    // canvas is made.
    engine::GameObject* canvas = engine::makeCanvas("Page", 5);
    engine::GameObject* add(const char* name, glm::vec2 pos, const char* label = "") {
        engine::GameObject* b = engine::makeButton(canvas, name, engine::SpriteFactory::white(), {0.5f, 0.5f},
                                                   pos, {200.0f, 100.0f}, label);
        // The handler keeps a pointer to this page, so a Page must stay where it is while its
        // buttons live.
        b->getComponent<engine::Button>()->addOnClick(
            [this](engine::GameObject* o) { clicks.push_back(o->name()); });
        return b;
    }
    // The player acts before the frame, so that same frame can handle its input. The division is
    // cut to whole frames.
    void play(ScriptedPlayer& s, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / uitest::kDt); ++i) {
            s.beforeFrame(ue.e);
            ue.frame();
        }
    }
};

TEST(ScriptedPlayerTest, TapsFoundNotFoundCoveredAndTimed) {
    struct Case {
        const char* what;
        std::vector<std::string> taps;
        std::vector<std::string> clicks;
        bool failed;
        const char* printed;
    } cases[] = {
        {"two taps in order", {"ClaimBtn", "CloseBtn"}, {"ClaimBtn", "CloseBtn"}, false, "tap ClaimBtn at"},
        {"by its label", {"Claim 500"}, {"ClaimBtn"}, false, "tap Claim 500 at"},
        {"hidden button", {"HiddenBtn"}, {}, true, "tap HiddenBtn: not found"},
        {"not interactable", {"OffBtn"}, {}, true, "tap OffBtn: not found"},
        {"not found stops the script", {"NoSuchBtn", "ClaimBtn"}, {}, true, "tap NoSuchBtn: not found"},
        {"covered by a modal panel", {"<modal>", "CloseBtn"}, {}, true, "tap CloseBtn: not found"},
        {"at a time", {"CloseBtn@2"}, {"CloseBtn"}, false, "tap CloseBtn at 2.0 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Page p;
        p.add("ClaimBtn", {-200, 0}, "Claim 500");
        // The buttons are 200 by 100 and lie at least 200 apart along one axis, so none covers
        // another.
        p.add("CloseBtn", {200, 0});
        p.add("HiddenBtn", {0, 200})->setActive(false);
        p.add("OffBtn", {0, -200})->getComponent<engine::Button>()->interactable = false;
        std::vector<ScriptedPlayer::Tap> taps;
        for (const std::string& t : c.taps) {
            // Not a tap but a mark for the test. The panel opens while the list is built, so it
            // already covers the page when the first tap is played.
            if (t == "<modal>") {
                engine::services::Overlay::openPanel(engine::services::OverlayLayer::Sheet, "Cover");
                continue;
            }
            ScriptedPlayer::Tap tap;
            ASSERT_TRUE(ScriptedPlayer::parseTap(t, tap, nullptr));
            taps.push_back(tap);
        }
        ScriptedPlayer s(taps);
        testing::internal::CaptureStdout();
        // A missing button is only given up after kWaitSeconds, so a failing case runs one second
        // past that. The others get 3 s, enough for the tap timed at 2 s.
        p.play(s, c.failed ? ScriptedPlayer::kWaitSeconds + 1.0f : 3.0f);
        // Called while output is still captured, so whatever it prints counts as well.
        s.finish();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(p.clicks, c.clicks);
        EXPECT_EQ(s.failed(), c.failed);
        EXPECT_NE(out.find(c.printed), std::string::npos) << out;
    }
}

// A button flying in (a page's entry animation) is pressed once it stands still: a press on it
// while it moves would come up beside it.
TEST(ScriptedPlayerTest, AMovingButtonIsPressedOnceItStandsStill) {
    Page p;
    engine::GameObject* b = p.add("ClaimBtn", {0, 0});
    ScriptedPlayer::Tap tap;
    ASSERT_TRUE(ScriptedPlayer::parseTap("ClaimBtn", tap, nullptr));
    ScriptedPlayer s({tap});
    testing::internal::CaptureStdout();
    // x goes from 300 down to 10 in steps of 10. The button has a new place before each
    // beforeFrame(), so the script must not be done yet.
    for (int i = 0; i < 30; ++i) {  // half a second of flying in
        b->transform().setLocalPosition({300.0f - 10.0f * static_cast<float>(i), 0.0f, 0.0f});
        s.beforeFrame(p.ue.e);
        p.ue.frame();
        EXPECT_FALSE(s.done()) << i;
    }
    p.play(s, 0.5f);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(p.clicks, std::vector<std::string>{"ClaimBtn"});
}

TEST(ScriptedPlayerTest, BadTapsAreRefusedWithTheirRange) {
    ScriptedPlayer::Tap tap;
    std::string error;
    // A time without a name in front of it is refused.
    EXPECT_FALSE(ScriptedPlayer::parseTap("@3", tap, &error));
    EXPECT_FALSE(ScriptedPlayer::parseTap("Btn@soon", tap, &error));
    EXPECT_EQ(error, "--tap NAME@SECONDS wants SECONDS from 0 to 3600, got 'soon'");
    EXPECT_TRUE(ScriptedPlayer::parseTap("Btn@1.5", tap, &error));
    EXPECT_EQ(tap.name, "Btn");
    EXPECT_FLOAT_EQ(*tap.at, 1.5f);
}

TEST(ScriptedPlayerTest, StandInsWaitForTheScriptWhileItHasTaps) {
    Page p;
    p.add("ClaimBtn", {0, 0});
    ScriptedPlayer s({{"ClaimBtn", 1.0f}});
    // No frame has run yet: a player that holds a tap is enough to stop the automatic answers.
    EXPECT_FALSE(engine::services::answersAutomatically());
    p.play(s, 1.5f);
    EXPECT_TRUE(s.done());
    EXPECT_TRUE(engine::services::answersAutomatically()) << "nobody is there any more";
}

}  // namespace
