// Every way out of a frozen screen leaves the game running: the pause freezes the world one
// second after the press, and buttons that leave the page may be pressed before, at or after
// that moment, also when the level completes or fails in between.
#include <gtest/gtest.h>

#include "platform/ui/Text.h"
#include "tests/level/PlayFlowScene.h"

using namespace engine;
using flow_test::PlayFlow;

namespace {

// Frames between the pause press and the press of the leaving button, around the freeze at 1 s.
constexpr int kPressFrames[] = {40, 56, 57, 58, 59, 60, 61, 62, 63, 80};

TEST(FrozenScreenTest, HomeOrRetryAroundTheFreezeReachTheirSceneUnfrozen) {
    for (const char* button : {"Home_btn", "Retry"}) {
        for (int frames : kPressFrames) {
            SCOPED_TRACE(strCat(button, " ", frames, " frames after the pause"));
            PlayFlow f(2);
            f.tap("MissionContinue");
            f.run(0.5f);
            const int loadsBefore = f.playLoads;
            f.tap("PauseBtn");  // two frames: down, up
            for (int i = 2; i < frames; ++i) f.frame();
            f.tap(button);
            const bool left = f.runUntil(
                [&] { return f.e.sceneName() == "Menu" || f.playLoads > loadsBefore; }, 3.0f);
            EXPECT_TRUE(left) << "stuck in scene " << f.e.sceneName();
            f.run(1.5f);
            EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f) << "the next scene runs";
        }
    }
}

// The player pauses shortly before the complete page opens; the page's buttons still lead on.
TEST(FrozenScreenTest, PauseJustBeforeTheCompletePageThenNextOrDinosaurChoice) {
    for (const char* button : {"Nextlevel", "charaselect"}) {
        for (float before : {0.1f, 0.5f, 0.9f, 1.5f}) {
            SCOPED_TRACE(strCat(button, ", paused ", before, " s before the page"));
            PlayFlow f(1, {{"Hydrant", 6}, {"MailBox", 12}, {"boat", 18}});
            f.tap("MissionContinue");
            f.stick(1.0f);
            ASSERT_TRUE(f.runUntil([] { return DinoCollider::Is_LeveComplete; }, 5.0f));
            f.stick(0.0f);
            f.run(2.0f - before);
            if (!f.shown(f.ui.pausePage)) f.tap("PauseBtn");
            // However the two overlap, the player gets to the complete page (resuming if the
            // freeze came first) and presses its button.
            ASSERT_TRUE(f.runUntil([&] { return f.shown(f.ui.completePageObj); }, 3.0f) ||
                        (f.tap("Resume"), f.runUntil([&] { return f.shown(f.ui.completePageObj); }, 3.0f)));
            f.run(1.5f);
            EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f) << "the complete page is never frozen";
            EXPECT_FALSE(f.shown(f.ui.pausePage));
            f.tap(button);
            EXPECT_TRUE(f.runUntil([&] { return f.e.sceneName() == "Menu"; }, 3.0f))
                << "stuck in scene " << f.e.sceneName();
            EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
        }
    }
}

// Escape is the phone's back button: in play it presses the pause button, on the pause page it
// resumes. A window that loses the focus pauses the game.
TEST(FrozenScreenTest, EscapePausesAndResumesAndLosingTheFocusPauses) {
    PlayFlow f(2);
    auto escape = [&] {
        f.e.input().keyDown(Key::Escape);
        f.frame();
        f.e.input().keyUp(Key::Escape);
        f.frame();
    };
    escape();
    EXPECT_FALSE(f.shown(f.ui.pausePage)) << "the briefing is not play";
    f.tap("MissionContinue");
    escape();
    EXPECT_TRUE(f.shown(f.ui.pausePage));
    f.run(1.2f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    escape();
    EXPECT_FALSE(f.shown(f.ui.pausePage));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);

    f.e.input().loseFocus();
    f.frame();
    EXPECT_TRUE(f.shown(f.ui.pausePage));
    f.e.input().loseFocus();
    f.frame();
    EXPECT_TRUE(f.shown(f.ui.pausePage)) << "losing the focus again never resumes";
}

}  // namespace
