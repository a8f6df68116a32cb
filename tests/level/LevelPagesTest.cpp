/*
 * Checks the parts of the play scene one at a time: the reward sum, the complete page, the
 * briefing, the HUD with its mission list and full map, and the radar markers. Tests of the
 * complete page skip the play itself: the complete helper sets DinoCollider's static result, calls
 * LevelCompleteIn and waits until the page is up. The others tap through PlayFlow or hang small
 * hand-built objects into its scene. Two tests run without the outside services, where the
 * singletons are null and the level must still be playable to its end.
 */
#include <gtest/gtest.h>

#include "level/LevelFailPage.h"
#include "level/LevelMissionpage.h"
#include "missions/RadarHandler.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/level/PlayFlowScene.h"

using namespace engine;
using flow_test::PlayFlow;
using Page = AdManager::PageType;

namespace {

TEST(LevelRewardTest, ThreeHundredPerLevelPlusHalfTheDamageWithHalvesToEven) {
    struct Case {
        int level, damage;
        int d, r, total;
    };
    // The damage half is rounded to the nearest whole number, exact halves to the even one: 5
    // gives 2.5 and so 2, 7 gives 3.5 and so 4, 1 gives 0.5 and so 0. The last row is the largest
    // int, whose half 1073741823.5 goes up to 1073741824; adding 1 to the damage before halving
    // would overflow there. Level 0 earns no level reward but still its damage half.
    const Case cases[] = {
        {1, 100, 50, 300, 350},       {1, 5, 2, 300, 302},
        {1, 7, 4, 300, 304},          {1, 0, 0, 300, 300},
        {3, 1, 0, 900, 900},          {3, 3, 2, 900, 902},
        {20, 3501, 1750, 6000, 7750}, {19, 3500, 1750, 5700, 7450},
        {0, 37, 18, 0, 18},           {20, 2147483647, 1073741824, 6000, 1073747824},
    };
    for (const Case& c : cases) {
        const LevelReward r = computeLevelReward(c.level, c.damage);
        EXPECT_EQ(r.damageReward, c.d) << c.level << " " << c.damage;
        EXPECT_EQ(r.levelReward, c.r) << c.level;
        EXPECT_EQ(r.total, c.total) << c.level << " " << c.damage;
    }
}

// Shows the complete page as the level controller does, with the given damage score.
void complete(PlayFlow& f, int damage) {
    // The score has to be in place before LevelCompleteIn, because the page turns it into coins
    // when it opens and then sets it back to 0.
    DinoCollider::DamageScore = damage;
    DinoCollider::Is_LeveComplete = true;
    f.ui.playArea->LevelCompleteIn();
    // The page opens 2 s after the call, so 2.1 s is just enough.
    f.run(2.1f);
    ASSERT_TRUE(f.shown(f.ui.completePageObj));
}

// Records the stored unlock value at the moment its page becomes visible.
class UnlockProbe : public Cloneable<UnlockProbe, Behaviour> {
  public:
    // Stays -1 if the page never comes up, which matches none of the expected unlock values.
    int seen = -1;

  protected:
    void onEnabled() override { seen = Prefs::getInt(MyGameprefs::UnLckLevels1); }
};

TEST(LevelCompleteTest, UnlocksOnlyFromTheHighestOpenLevelAndAfterThePageIsUp) {
    struct Case {
        int level, unlocked, after;
    };
    // Level 7 with 9 open is a replay and leaves 9. Level 9 with 9 open is the highest one and
    // opens 10. Level 20 stores 21, one past the last level.
    for (const Case& c : {Case{7, 9, 9}, Case{9, 9, 10}, Case{20, 20, 21}}) {
        SCOPED_TRACE(c.level);
        PlayFlow f(c.level);
        Prefs::setInt(MyGameprefs::UnLckLevels1, c.unlocked);
        // Added while the page is still hidden, so the probe's onEnabled runs when the page is
        // shown and not before.
        auto* probe = f.ui.completePageObj->addComponent<UnlockProbe>();
        complete(f, 0);
        EXPECT_EQ(Prefs::getInt(MyGameprefs::UnLckLevels1), c.after);
        EXPECT_EQ(probe->seen, c.unlocked) << "the page is visible (and paid) before the unlock is stored";
    }
}

TEST(LevelCompleteTest, AVideoPaysFiveHundredButTheLabelWaitsForARefresh) {
    PlayFlow f(2);
    Prefs::setInt(MyGameprefs::Coinns, 10);
    complete(f, 40);
    // Level 2 pays 600 and 40 damage pays 20, so 10 coins become 630.
    EXPECT_EQ(f.ui.completePage->CoinsTxt->text, "630");
    f.run(2.0f);
    f.tap("WatchVideo");
    PlayFlow::ads().finishVideo(false);
    EXPECT_EQ(Prefs::getInt(MyGameprefs::Coinns), 630);
    f.tap("WatchVideo");
    PlayFlow::ads().finishVideo(true);
    EXPECT_EQ(Prefs::getInt(MyGameprefs::Coinns), 1130);
    // The 500 coins are already stored, but the label is written only when the page refreshes its
    // texts, so it still shows the old sum.
    EXPECT_EQ(f.ui.completePage->CoinsTxt->text, "630");
    // The opening page has already cleared the score, so a new value is needed to see the refresh
    // clear it. The label then reads 1130 and not 1136: a refresh shows the stored coins without
    // paying the damage again.
    DinoCollider::DamageScore = 12;
    f.ui.completePage->updateRewardTxt();
    EXPECT_EQ(f.ui.completePage->CoinsTxt->text, "1130");
    EXPECT_EQ(DinoCollider::DamageScore, 0);

    f.tap("ShareBtn");
    EXPECT_EQ(PlayFlow::ads().shares, 1);
    f.tap("MoreGames");
    EXPECT_EQ(f.opened.back(), "market://search?q=pub:Quillmoor%20Games");
    f.tap("charaselect");
    EXPECT_FALSE(PlayFlow::ads().called(Page::LC, 2)) << "no advert on the dinosaur choice";
    EXPECT_TRUE(MenuScript::ComingForLevels);
    ASSERT_TRUE(f.runUntil([&] { return f.e.sceneName() == "Menu"; }, 1.0f));
}

TEST(LevelCompleteTest, NextOnTheLastLevelReplaysItDirectly) {
    PlayFlow f(20);
    complete(f, 0);
    f.run(2.0f);
    f.tap("Nextlevel");
    EXPECT_TRUE(PlayFlow::ads().called(Page::LC, 20));
    EXPECT_FALSE(MenuScript::ComingForLevels);
    // No frames are run after the tap, so the reload does not go by way of the menu as it does on
    // the earlier levels.
    EXPECT_EQ(f.playLoads, 2) << "the play scene was loaded again by its build position";
    EXPECT_EQ(f.e.sceneName(), "GamePlay");
    EXPECT_EQ(Prefs::getInt(MyGameprefs::UnLckLevels1), 21);
}

TEST(LevelFlowWithoutServicesTest, EveryServiceCallIsSkippedAndThePlayGoesOn) {
    PlayFlow f(1, {{"MailBox", 6}, {"MailBox", 12}}, /*withServices=*/false);
    // A singleton left over from another test would answer the calls and the test would prove
    // nothing, so both must be null first.
    ASSERT_EQ(AdManager::instance, nullptr);
    ASSERT_EQ(FirebaseManager::instance, nullptr);
    f.tap("MissionContinue");
    f.stick(1.0f);
    ASSERT_TRUE(f.runUntil([] { return DinoCollider::Is_LeveComplete; }, 5.0f));
    f.stick(0.0f);
    f.run(2.2f);
    ASSERT_TRUE(f.shown(f.ui.completePageObj));
    // Each mailbox counts as one of the two boats and adds 2 damage: 300 + 4 / 2 = 302 from an
    // empty purse.
    EXPECT_EQ(Prefs::getInt(MyGameprefs::Coinns), 302);
    f.tap("WatchVideo");  // no orchestrator: nothing happens
    f.run(2.0f);
    f.tap("Nextlevel");
    ASSERT_TRUE(f.runUntil([&] { return f.e.sceneName() == "Menu"; }, 1.0f));
}

TEST(LevelFlowWithoutServicesTest, ATimeOutWithoutAnOrchestratorCanOnlyBeGivenUp) {
    PlayFlow g(4, {}, false);
    g.tap("MissionContinue");
    ASSERT_TRUE(g.runUntil([&] { return g.shown(g.ui.timeUpPopUp); }, 61.0f));
    g.tap("WatchVideoContinue");
    EXPECT_TRUE(g.shown(g.ui.timeUpPopUp)) << "no video to watch: the player can still give up";
    // The pop-up's button is retryLevel and the fail page's is Retrylevel; the names differ only
    // in case, and tap looks them up by name.
    g.tap("retryLevel");
    EXPECT_TRUE(g.shown(g.ui.failPageObj));
    g.run(1.6f);  // its buttons come up from below after 1 s
    g.tap("Retrylevel");
    // Retry on the fail page leads to the menu, unlike Retry on the pause page, which loads the
    // play scene again.
    ASSERT_TRUE(g.runUntil([&] { return g.e.sceneName() == "Menu"; }, 1.0f));
}

TEST(BriefingTest, ShowsOneSlotPerMissionLineWithItsPictureAndDropsTheRest) {
    PlayFlow f(10);  // three lines: cow, zebra, bear
    f.frame();
    LevelMissionpage* page = f.ui.briefing;
    // The picture list holds only the lines that exist, while the page has four slots, so the
    // lengths differ by the dropped slot.
    ASSERT_EQ(page->MyLevelMissionSprite.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(page->MissionsObj_ui[i].alive()) << i;
        EXPECT_EQ(page->MissionsObj_ui[i]->getComponent<Image>()->sprite.texture,
                  page->MyLevelMissionSprite[i].texture);
        // The text sits on the slot's first child and comes from MenuScript's static task lines,
        // so the slot order must match the line order.
        EXPECT_EQ(page->MissionsObj_ui[i]->transform().child(0)->gameObject()->getComponent<Text>()->text,
                  *MenuScript::TaskTextt[i]);
    }
    // The loop above only compares the slots with the page's own list; this ties that list to the
    // picture of the first target, the cow.
    EXPECT_EQ(page->MyLevelMissionSprite[0].texture, page->pictureFor(TargetKind::Cow).texture);
    EXPECT_FALSE(page->MissionsObj_ui[3].alive()) << "the empty fourth slot is destroyed";
    EXPECT_EQ(page->TotalTasksInlevels, 3);

    // The HUD list follows one second after the start.
    EXPECT_TRUE(f.ui.hud->MissionsObj_ui[3].alive());
    f.run(1.0f);
    EXPECT_FALSE(f.ui.hud->MissionsObj_ui[3].alive());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(f.ui.hud->MissionsObj_ui[i]->getComponent<Image>()->sprite.texture,
                  page->MyLevelMissionSprite[i].texture);
    // The double negative asks that the handle of the cow's tick is alive.
    EXPECT_FALSE(f.ui.tasks->tick(TargetKind::Cow).alive() == false);
}

// Level 1 is the only one of the two that hides the tip. Both start with the elements away from
// their places: the title rests at 230 and waits above 630, the start button rests at -240 and
// waits below -640, and the scaled elements grow from 0 to 1.
TEST(BriefingTest, TheEntryAnimationBringsEveryElementHomeAndHidesTheTipOnLevelOne) {
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        PlayFlow f(level);
        LevelMissionpage* page = f.ui.briefing;
        GameObject* title = page->movefrom_obj[0].get();
        GameObject* start = page->fromDown_obj[0].get();
        GameObject* tip = page->scalefrom_obj[LevelMissionpage::kFirstLevelHiddenScaleElement].get();
        EXPECT_EQ(tip->activeSelf(), level != 1);
        EXPECT_GT(title->transform().localPosition().y, 230.0f + 400.0f) << "waits raised by val";
        EXPECT_LT(start->transform().localPosition().y, -240.0f - 400.0f) << "waits lowered by val";
        EXPECT_EQ(page->scalefrom_obj[0]->transform().localScale(), glm::vec3(0.0f));
        f.run(2.0f);
        EXPECT_NEAR(title->transform().localPosition().y, 230.0f, 0.5f);
        EXPECT_NEAR(start->transform().localPosition().y, -240.0f, 0.5f);
        EXPECT_NEAR(page->scalefrom_obj[0]->transform().localScale().x, 1.0f, 1e-3f);
    }
}

TEST(HudTest, MissionListSlidesOpenAndShut) {
    PlayFlow f(2);
    f.tap("MissionContinue");
    GameObject* list = f.ui.missionList.get();
    EXPECT_FLOAT_EQ(list->transform().localPosition().y, GamePlayScript::kMissionListClosedY);
    f.tap("MissionTab");
    // The flag flips with the tap, before the list has finished moving; the position is checked
    // only after 0.6 s, when the slide is over.
    EXPECT_TRUE(f.ui.hud->MissionsOped);
    f.run(0.6f);
    EXPECT_NEAR(list->transform().localPosition().y, 150.0f, 0.5f);
    f.tap("MissionTab");
    f.run(0.6f);
    EXPECT_FALSE(f.ui.hud->MissionsOped);
    EXPECT_NEAR(list->transform().localPosition().y, 18.0f, 0.5f);
}

TEST(HudTest, TheFullMapFreezesAndClosingItPutsTheMapCameraBackOverTheDinosaur) {
    PlayFlow f(2);
    f.tap("MissionContinue");
    GameObject* cam = f.ui.minimapCam.get();
    // The parent is noted before the map opens, because opening detaches the camera and closing
    // must hang it back under the same transform.
    Transform* home = cam->transform().parent();
    ASSERT_EQ(home, &f.dino->transform()) << "the map camera hangs under the moving dinosaur";
    f.tap("miniMap_btn");
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(f.shown(f.ui.legendMap));
    EXPECT_EQ(cam->transform().parent(), nullptr);
    EXPECT_FLOAT_EQ(cam->getComponent<Camera>()->orthographicSize, 300.0f);
    // The camera's first child carries a second camera that has to get the same size, or the two
    // pictures would not line up. It is switched on only while the full map is open.
    EXPECT_FLOAT_EQ(cam->transform().child(0)->gameObject()->getComponent<Camera>()->orthographicSize,
                    300.0f);
    EXPECT_EQ(cam->getComponent<Camera>()->cullingMask,
              f.ui.hud->RefMiniMap1->getComponent<Camera>()->cullingMask);
    EXPECT_EQ(f.ui.dinoArrow->transform().localScale(), glm::vec3(3.0f));
    EXPECT_TRUE(cam->transform().child(0)->gameObject()->getComponent<Camera>()->enabled())
        << "the full map shows";

    // The dinosaur moves while the camera is detached. Closing must therefore set the local
    // position again: (0, 800, 0) under the parent is above the place where the dinosaur is now,
    // not where the map was opened.
    f.dino->transform().setPosition({40, 1.2f, 10});
    f.tap("closeBtnPause");
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(f.shown(f.ui.legendMap));
    EXPECT_EQ(cam->transform().parent(), home);
    EXPECT_EQ(cam->transform().localPosition(), glm::vec3(0, 800, 0));
    // Two unit vectors have a dot product of 1 only when they point the same way, which avoids
    // comparing rotations.
    EXPECT_NEAR(glm::dot(cam->transform().forward(), glm::vec3(0, -1, 0)), 1.0f, 1e-4f)
        << "looking straight down";
    EXPECT_FLOAT_EQ(cam->getComponent<Camera>()->orthographicSize, 50.0f);
    // The culling masks are copied from two reference cameras: RefMiniMap1 for the full map,
    // RefMiniMap2 for the small one.
    EXPECT_EQ(cam->getComponent<Camera>()->cullingMask,
              f.ui.hud->RefMiniMap2->getComponent<Camera>()->cullingMask);
    EXPECT_EQ(f.ui.dinoArrow->transform().localScale(), glm::vec3(1.0f));
    EXPECT_FALSE(cam->transform().child(0)->gameObject()->getComponent<Camera>()->enabled());
}

TEST(HudTest, ADragOnTheFullMapIsNotedAndEndsOnRelease) {
    PlayFlow f(2);
    f.tap("MissionContinue");
    f.tap("miniMap_btn");
    const glm::vec2 p{640, 400};
    f.e.input().setMousePosition(p);
    f.e.input().mouseButtonDown(0);
    f.frame();
    EXPECT_TRUE(GamePlayScript::dragBegin);
    EXPECT_EQ(f.ui.hud->dragStart, p);
    f.e.input().mouseButtonUp(0);
    f.frame();
    EXPECT_FALSE(GamePlayScript::dragBegin);

    // A finger on a touch screen arrives as a touch only, with no mouse button.
    const glm::vec2 q{500, 300};
    f.e.input().touchDown(3, q);
    f.frame();
    EXPECT_TRUE(GamePlayScript::dragBegin) << "a finger drags the map too";
    EXPECT_EQ(f.ui.hud->dragStart, q);
    // Moving the finger must not end the drag; only lifting it does.
    f.e.input().touchMove(3, q + glm::vec2(40, 0));
    f.frame();
    EXPECT_TRUE(GamePlayScript::dragBegin);
    f.e.input().touchUp(3, q + glm::vec2(40, 0));
    f.frame();
    f.frame();
    EXPECT_FALSE(GamePlayScript::dragBegin);
}

TEST(RadarTest, ThePointerShowsItsArrowOnlyBeyondSixtyUnits) {
    PlayFlow f(2);
    GameObject* target = GameObject::create("Target");
    GameObject* marker = GameObject::create("Marker", &target->transform());
    GameObject* icon = GameObject::create("Icon", &marker->transform());
    GameObject* pointer = GameObject::create("Pointer", &marker->transform());
    GameObject* arm = GameObject::create("Arm", &pointer->transform());
    auto* arrow = GameObject::create("Arrow", &arm->transform())->addComponent<SpriteRenderer>();
    auto* radar = marker->addComponent<RadarHandler>();
    radar->RadarRef = pointer;
    radar->MissionIcon = icon;
    // The marker sleeps until enableRadars wakes its group, so its RadarHandler does not lay out
    // the icon before the target has been placed.
    marker->setActive(false);
    f.ui.tasks->radars(RadarGroup::Fan) = {marker};

    const glm::vec3 dino = DinoController::myScript->MainDino_player->transform().position();
    // The distance is exactly 60 along x, the edge case: the arrow needs more than 60.
    target->transform().setPosition({dino.x + 60.0f, 0.0f, dino.z});
    f.ui.tasks->enableRadars(RadarGroup::Fan);
    f.frame();
    EXPECT_EQ(icon->transform().parent(), nullptr) << "the icon is laid out on its own";
    EXPECT_EQ(pointer->transform().parent(), nullptr);
    EXPECT_EQ(icon->transform().localScale(), glm::vec3(5.0f));
    EXPECT_FLOAT_EQ(icon->transform().position().y, 2.0f);
    EXPECT_NEAR(glm::dot(icon->transform().forward(), glm::vec3(0, -1, 0)), 1.0f, 1e-4f);
    EXPECT_FALSE(arrow->enabled()) << "exactly 60 units: no arrow";

    // The icon is moved and not the target, since it no longer hangs under it. 60.01 units are
    // enough to show the arrow, so the distance is measured to the icon.
    icon->transform().setPosition(icon->transform().position() + glm::vec3(0.01f, 0, 0));
    f.frame();
    EXPECT_TRUE(arrow->enabled());
    // The icon lies in the +x direction from the dinosaur, so the pointer's forward has to be (1,
    // 0, 0).
    EXPECT_NEAR(glm::dot(pointer->transform().forward(), glm::vec3(1, 0, 0)), 1.0f, 1e-3f)
        << "turned to the target";
}

TEST(RadarTest, AMarkerThatIsNotLiveDoesNothing) {
    PlayFlow f(2);
    GameObject* marker = GameObject::create("Marker");
    GameObject* icon = GameObject::create("Icon", &marker->transform());
    GameObject* pointer = GameObject::create("Pointer", &marker->transform());
    auto* radar = marker->addComponent<RadarHandler>();
    radar->RadarRef = pointer;
    radar->MissionIcon = icon;
    // With this off the handler leaves both parts alone: the icon keeps its parent and the pointer
    // is not moved to the dinosaur.
    radar->NeedRadarIcon = false;
    f.run(0.2f);
    EXPECT_EQ(icon->transform().parent(), &marker->transform());
    EXPECT_EQ(pointer->transform().position(), glm::vec3(0.0f));

    GameObject* scaled = GameObject::create("ScaledMarker");
    GameObject* icon2 = GameObject::create("Icon2", &scaled->transform());
    auto* radar2 = scaled->addComponent<RadarHandler>();
    radar2->MissionIcon = icon2;
    // An icon that does not move out stays under its marker and gets scale 10, where a detached
    // one gets 5. RadarRef is left unset here, so the handler also has to manage without a
    // pointer.
    radar2->MainIconMoveOut = false;
    f.frame();
    EXPECT_EQ(icon2->transform().localScale(), glm::vec3(10.0f));
    EXPECT_EQ(icon2->transform().parent(), &scaled->transform());
}

}  // namespace

namespace {

// Counts the camera switcher's presses (the HUD reaches it by method name).
class SwitcherProbe : public Cloneable<SwitcherProbe, Behaviour> {
  public:
    // The method is registered under its name because the HUD calls it by that string and does not
    // know the class; without this the presses would not arrive.
    SwitcherProbe() { method("BtnClick", &SwitcherProbe::BtnClick); }
    int presses = 0;
    void BtnClick() { ++presses; }
};

TEST(HudTest, SmallButtonsCloseTheirPopUpReopenTheBriefingAndStepTheCamera) {
    PlayFlow f(2);
    f.tap("MissionContinue");
    GamePlayScript* hud = f.ui.hud;
    GameObject* popUp = GameObject::create("SomePopUp");
    GameObject* close = GameObject::create("closeBtn", &popUp->transform());
    // ButtonClicks chooses its action by the name of the object handed to it, so a bare object
    // called closeBtn is enough, and the pop-up it closes is that object's parent.
    hud->ButtonClicks(close);
    EXPECT_FALSE(popUp->activeSelf());

    GameObject* help = GameObject::create("HelpPopUp");
    GameObject* helpClose = GameObject::create("HelpcloseBtn", &help->transform());
    // The briefing has to be hidden at this point, or the check after the help button would pass
    // without the button doing anything.
    ASSERT_FALSE(f.shown(f.ui.briefingPage));
    hud->ButtonClicks(helpClose);
    EXPECT_FALSE(help->activeSelf());
    EXPECT_TRUE(f.shown(f.ui.briefingPage));

    GameObject* rig = GameObject::create("CameraRig");
    auto* probe = rig->addComponent<SwitcherProbe>();
    hud->CamScriptObj = rig;
    // The help button has opened the briefing again, so it is put away before the HUD's camera
    // button is tapped.
    f.ui.briefingPage->setActive(false);
    f.tap("cameraBtn");
    f.tap("cameraBtn");
    EXPECT_EQ(probe->presses, 2);
    hud->ButtonClicks(GameObject::create("NoSuchButton"));  // unknown names do nothing
}

}  // namespace
