// The small pop-ups: the help overlay of the run's first level 1, the sound switch, the
// video-for-weapon offer, the exit question, and the level strip's buttons.
#include <gtest/gtest.h>

#include "ads/AdManager.h"
#include "menu/DinoData.h"
#include "menu/ExitPopUp.h"
#include "menu/HelpPopUp.h"
#include "menu/LevelScroll.h"
#include "menu/Upgrade_Scroll.h"
#include "menu/WatchToUnlockWeapon.h"
#include "platform/audio/AudioListener.h"
#include "platform/services/Desktop.h"
#include "tests/level/PlayFlowScene.h"
#include "tests/menu/MenuFlow.h"

using menu_test::MenuFlow;

namespace {

// Starts the play scene again on `level`, as a new level start does.
void startLevel(flow_test::PlayFlow& f, int level) {
    // Both values go into the store before the scene loads, because the load is where the play
    // scene picks its level up. With 20 levels unlocked, the level asked for is open.
    engine::Prefs::setInt(MyGameprefs::Current1Level, level);
    engine::Prefs::setInt(MyGameprefs::UnLckLevels1, 20);
    f.e.loadSceneNow("GamePlay");
    f.frame();
    f.frame();
}

// Level 2 comes first to show that starting another level neither opens the help nor uses it up.
// Level 1 then shows the help in place of the briefing, and closing the help brings the briefing.
// The second start of level 1 goes straight to the briefing, because the flag that the help was
// shown outlives the scene.
TEST(HelpPopUpTest, OnlyTheRunsFirstLevelOneShowsTheHelpInsteadOfTheBriefing) {
    flow_test::PlayFlow f(2);
    HelpPopUp::_popUpshown = false;  // a new run of the game
    startLevel(f, 2);
    EXPECT_FALSE(f.shown(f.ui.helpPopUp));
    EXPECT_TRUE(f.shown(f.ui.briefingPage));
    startLevel(f, 1);
    EXPECT_TRUE(f.shown(f.ui.helpPopUp));
    EXPECT_FALSE(f.shown(f.ui.briefingPage));
    EXPECT_TRUE(HelpPopUp::_helpIsDisplayed);
    f.run(0.6f);
    f.tap("HelpcloseBtn");
    EXPECT_FALSE(HelpPopUp::_helpIsDisplayed);  // the press cleared it
    EXPECT_FALSE(f.shown(f.ui.helpPopUp));
    EXPECT_TRUE(f.shown(f.ui.briefingPage));
    startLevel(f, 1);  // a retry: the briefing at once
    EXPECT_FALSE(f.shown(f.ui.helpPopUp));
    EXPECT_TRUE(f.shown(f.ui.briefingPage));
}

// The first menu lives in its own block, so it is destroyed before the second one is built. The
// switch and the listener's volume are static state that outlasts a menu, which is why the second
// visit can prove a reset.
TEST(SoundSwitch, SwitchesTheVolumeAndANewSwitchStartsWithSoundOn) {
    // Starting from off makes the first check below meaningful: the value can be true only if
    // opening the settings switched it on.
    Sound_RS::Sound = false;  // a new run
    {
        MenuFlow f;
        f.go("set_btn");
        EXPECT_TRUE(Sound_RS::Sound);
        EXPECT_EQ(f.text("SoundText"), "Sound on");
        f.tap("SoundBtn");
        EXPECT_FALSE(Sound_RS::Sound);
        EXPECT_EQ(f.text("SoundText"), "Sound off");
        EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.0f);
        f.tap("SoundBtn");
        EXPECT_EQ(f.text("SoundText"), "Sound on");
        EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);
        // The first visit ends with the sound off on purpose. The second menu therefore starts
        // from volume 0, and its checks would fail if the settings page kept the old state.
        f.tap("SoundBtn");
        EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.0f);
    }
    // The settings page of the next menu visit: sound on again.
    MenuFlow g;
    g.go("set_btn");
    EXPECT_TRUE(Sound_RS::Sound);
    EXPECT_EQ(g.text("SoundText"), "Sound on");
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);
}

// CheckCount takes one view off and stores the weapon when the count reaches zero. The count here
// runs 2, 1, 0, -1: at 1 the key is still absent, at 0 it becomes 1, and at -1 it stays 1.
TEST(WeaponOffer, CountsWatchedVideosAndStoresTheWeaponAtZero) {
    MenuFlow f;
    f.go("MenuPlay");
    f.go("DinoPlay");
    auto* offer = f.find("WeaponCard")->getComponent<WatchToUnlockWeapon>();
    ASSERT_NE(offer, nullptr);
    offer->TotalViews = 2;
    offer->CheckCount();
    EXPECT_EQ(f.text("WatchText"), "Watch 1 videos\nto unlock");
    EXPECT_FALSE(engine::Prefs::hasKey("Gun1UnLocked"));
    // A video skipped counts nothing; one watched to the end counts.
    f.tap("WatchWeaponBtn");
    // The pending reward callback is called by hand, so the test decides how the video ended.
    // False stands for a skipped video and leaves the count at 1.
    AdManager::instance->pendingRewardCallback()(false);
    EXPECT_EQ(offer->TotalViews, 1);
    // The wait of 0.8 s outlasts the menu's click lock, which is still closed 0.6 s after a press.
    f.run(0.8f);
    f.tap("WatchWeaponBtn");
    AdManager::instance->pendingRewardCallback()(true);
    EXPECT_EQ(offer->TotalViews, 0);
    EXPECT_EQ(engine::Prefs::getInt("Gun1UnLocked"), 1);
    f.frame();
    EXPECT_TRUE(f.shown("WeaponDone"));
    EXPECT_FALSE(f.shown("WatchWeaponBtn"));
    // One count too many takes the total below zero, and the stored weapon has to survive that.
    offer->CheckCount();
    EXPECT_EQ(offer->TotalViews, -1);
    EXPECT_EQ(engine::Prefs::getInt("Gun1UnLocked"), 1);
}

TEST(ExitQuestion, YesLeavesTheGame) {
    // The quit request belongs to the platform services and not to a menu, so it outlives a test.
    // It is cleared here against leftovers from earlier tests, and again at the end so that later
    // ones start without it.
    engine::services::clearQuitRequest();
    MenuFlow f;
    ASSERT_NE(ExitPopUp::instance, nullptr);
    EXPECT_FALSE(f.shown("ExitPanel"));
    f.tap("Exit_Btn");
    EXPECT_TRUE(f.shown("ExitPanel"));
    // Answering no closes the question and must leave the quit request down. Only the later yes
    // raises it.
    ExitPopUp::instance->NoClick();
    EXPECT_FALSE(f.shown("ExitPanel"));
    EXPECT_FALSE(engine::services::quitRequested());
    f.run(0.8f);
    f.tap("Exit_Btn");
    f.run(0.8f);
    f.tap("ExitYes_Btn");
    EXPECT_TRUE(engine::services::quitRequested());
    engine::services::clearQuitRequest();
}

// Four levels are unlocked, so level 4 is the last open one and level 5 the first locked one. A
// locked level can still be looked at: tapping it changes the mission shown but leaves the play
// button disabled.
TEST(LevelStrip, AStripButtonShowsItsLevelAndLocksFollowTheStore) {
    MenuFlow f([] { engine::Prefs::setInt(MyGameprefs::UnLckLevels1, 4); });
    f.go("MenuPlay");
    f.go("DinoPlay");
    f.go("Evironment_Btn");
    f.go("SelectLevel_Btn");
    EXPECT_FALSE(f.shown("Level4") &&
                 f.find("Level4")->transform().find("LockImg")->gameObject()->activeSelf());
    EXPECT_TRUE(f.find("Level5")->transform().find("LockImg")->gameObject()->activeSelf());
    f.tap("Level2");
    EXPECT_EQ(f.text("MissionNum"), "Mission 2");
    EXPECT_TRUE(f.interactable("LevelPlay"));
    f.tap("Level5");
    EXPECT_EQ(f.text("MissionNum"), "Mission 5");
    EXPECT_FALSE(f.interactable("LevelPlay"));

    // The strip drags sideways (on the page's first visit too) and stays within its stops; the
    // drag's end is no tap on the button it ends on.
    LevelScroll* scroll = LevelScroll::myScript;
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(scroll->Is_LevelSel);
    engine::GameObject* strip = scroll->DragableObj.get();
    const float before = strip->transform().localPosition().x;
    // The drag starts in the middle of the strip's touch area and makes 15 moves of 25 pixels to
    // the left, 375 in all. A frame after each move lets the strip follow the finger step by step.
    glm::vec2 at = engine::uiScreenRect(*scroll->TouchTexture).center();
    f.e.input().touchDown(6, at);
    f.frame();
    for (int i = 0; i < 15; ++i) {
        at.x -= 25.0f;
        f.e.input().touchMove(6, at);
        f.frame();
    }
    f.e.input().touchUp(6, at);
    f.run(2.0f);
    const float after = strip->transform().localPosition().x;
    EXPECT_LT(after, before - 100.0f);
    // On this strip Maxlimit is the smaller x and Minlimit the larger, since it moves towards
    // negative x. One unit of slack is allowed at both stops.
    EXPECT_GE(after, scroll->Maxlimit - 1.0f);
    EXPECT_LE(after, scroll->Minlimit + 1.0f);
    // Level 5 was selected before the drag, so an unchanged mission shows that the release did not
    // count as a tap.
    EXPECT_EQ(f.text("MissionNum"), "Mission 5");
}

// The list runs vertically, so its stops are the other way round from the level strip's: Minlimit
// is the lower y and Maxlimit the upper. The drag of 20 moves by 30 pixels, 600 in all, has to
// move it by more than 100 units without passing the upper stop.
TEST(DinoList, AnEntryJumpsToItsDinosaurAndTheListDragsWithinItsStops) {
    MenuFlow f;
    f.go("MenuPlay");
    f.tap("DinoListBtn");
    f.run(0.8f);
    ASSERT_TRUE(f.shown("DinoList_Ui"));
    Upgrade_Scroll* scroll = Upgrade_Scroll::myScript;
    ASSERT_NE(scroll, nullptr);
    engine::GameObject* rows = scroll->DragableObj.get();
    const engine::UiRect view = engine::uiScreenRect(*scroll->TouchTexture);
    // Drag the list up to bring its end into view.
    glm::vec2 at = view.center();
    f.e.input().touchDown(4, at);
    f.frame();
    for (int i = 0; i < 20; ++i) {
        at.y += 30.0f;
        f.e.input().touchMove(4, at);
        f.frame();
    }
    f.e.input().touchUp(4, at);
    f.run(2.0f);
    const float y = rows->transform().localPosition().y;
    EXPECT_GT(y, scroll->Minlimit + 100.0f);
    EXPECT_LE(y, scroll->Maxlimit + 1.0f);
    // The tap needs a visible entry, so the test stops here if the drag did not bring it into
    // view.
    ASSERT_TRUE(f.shown("DinoEntry14"));
    f.tap("DinoEntry14");
    EXPECT_FALSE(f.shown("DinoList_Ui"));
    // The number in an entry's name is the dinosaur's index, counted from 0, so entry 14 selects
    // row 14 of the data table.
    EXPECT_EQ(UpgardePage::mee->DinoCount, 14);
    EXPECT_EQ(f.text("DinoName"), dinoDataTable()[14].name);
    EXPECT_TRUE(f.shown("DinoPlay"));  // open from the start
}

}  // namespace
