/*
 * Drives a level from its start to its outcome by switching pages, playing sounds and scheduling
 * delayed steps by name. A win runs from LevelCompleteIn through LevelUpPopup to showComplete, and
 * a loss from LevelFailIn through CloseTimePop to LevelFailPopUp. The pause freeze is such a
 * delayed step too, so whatever ends a pause early has to cancel it. The static mYScript lets
 * static code reach the live controller.
 */
#include "level/PlayArea.h"

#include "ads/AdManager.h"
#include "ads/bannerAd.h"
#include "dino/DinoController.h"
#include "level/Loading_RS.h"
#include "menu/MenuScript.h"
#include "missions/CityTaskScript.h"
#include "missions/GameTimerHandler.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/Text.h"
#include "services/AppShell.h"
#include "services/FirebaseManager.h"
#include "state/MyGameprefs.h"

PlayArea* PlayArea::mYScript = nullptr;

PlayArea::PlayArea() {
    // These strings are the ones passed to invoke and cancelInvoke below, so a renamed method has
    // to keep its string or change it in both places.
    method("LevelUpPopup", &PlayArea::LevelUpPopup);
    method("TimeOff", &PlayArea::TimeOff);
    method("LevelFailPopUp", &PlayArea::LevelFailPopUp);
    method("levelFailAdd", &PlayArea::levelFailAdd);
}

PlayArea::~PlayArea() {
    // Cleared only while it still points here: a newer controller may have taken the slot in
    // onCreated before this one is destroyed.
    if (mYScript == this) mYScript = nullptr;
}

void PlayArea::onCreated() {
    mYScript = this;
}

void PlayArea::onStarted() {
    gameMode = static_cast<float>(engine::Prefs::getInt(MyGameprefs::GameMode));
    // Small whole numbers are exact in a float, so comparing the mode with == is reliable.
    if (gameMode == 1.0f) {
        if (auto* t = Text_TargetCount.get()) t->text.clear();
        if (auto* t = Text_TargetDone.get()) t->text.clear();
    }
    if (bannerAd::instance) bannerAd::instance->showBanner();
    if (AdManager::instance) AdManager::instance->RunActions(AdManager::PageType::InGame, 1, 0);
    if (FirebaseManager::instance) FirebaseManager::instance->Levelstart(CityTaskScript::currentLevel());
}

void PlayArea::play(const engine::Ref<engine::GameObject>& holder) {
    if (engine::GameObject* o = holder.get())
        if (auto* src = o->getComponent<engine::AudioSource>()) src->play();
}

engine::GameObject* PlayArea::timeUpPopUp() const {
    engine::GameObject* element = PopUpLevelFail.get();
    if (!element) return nullptr;
    engine::Transform* parent = element->transform().parent();
    return parent ? parent->gameObject() : nullptr;
}

void PlayArea::removeMissionOut() {
    // The flag is set in whichever scene is active; only the task's own exit depends on the scene
    // being MainGameScene.
    Is_GameStarted = true;
    if (engine::SceneManager::activeSceneName() == MenuScript::MainGameScene)
        if (engine::GameObject* o = MissionsTask.get())
            if (auto* tasks = o->getComponent<CityTaskScript>()) tasks->TaskOut();
}

void PlayArea::LevelCompleteIn() {
    play(Sound_LevelComp);
    if (DinoController::myScript) DinoController::myScript->MakeIdle();
    invoke("LevelUpPopup", 2.0f);
}

void PlayArea::LevelUpPopup() {
    play(Sound_LevelComp2);
    showComplete();
}

void PlayArea::closePause() {
    // The level ended while the pause page was up, less than a second after the press: the
    // freeze still pending would stop the page that now opens (its entry animation, its buttons).
    cancelInvoke("TimeOff");
    // The time scale is left alone here, unlike in LeaveFrozenScreen, because a freeze that is
    // still pending has not changed it yet.
    if (engine::GameObject* page = PausePage.get()) page->setActive(false);
}

void PlayArea::showComplete() {
    closePause();
    if (engine::GameObject* page = LevelCompletePage.get()) page->setActive(true);
    // Runs before the sync below so that a newly unlocked level is among the values flushed.
    CheckUnLocks();
    // Level end: what the level earned must outlive a power loss, not only a crash.
    engine::Prefs::sync();
}

void PlayArea::CheckUnLocks() {
    const int level = CityTaskScript::currentLevel();
    // With UnLckLevels1 and Current1Level both at 4, finishing level 4 stores 5. Replaying level 2
    // afterwards fails this test, so an old level cannot lower the stored progress.
    if (level == engine::Prefs::getInt(MyGameprefs::UnLckLevels1)) {
        engine::Prefs::setInt(MyGameprefs::UnLckLevels1,
                              engine::Prefs::getInt(MyGameprefs::Current1Level) + 1);
    }
}

void PlayArea::LevelFailIn() {
    closePause();
    play(Sound_LevelFail);
    if (DinoController::myScript) DinoController::myScript->MakeIdle();
    if (engine::GameObject* popUp = timeUpPopUp()) popUp->setActive(true);
}

void PlayArea::TimesUpIn() {
    play(Sound_TimeUp);
}

void PlayArea::LevelFailPopUp() {
    play(Sound_LevelFail2);
    if (engine::GameObject* popUp = timeUpPopUp()) popUp->setActive(false);
    if (engine::GameObject* page = LevelFailPage.get()) page->setActive(true);
    engine::Prefs::sync();
    invoke("levelFailAdd", 0.5f);
}

void PlayArea::levelFailAdd() {}

void PlayArea::HealthWatchVideo() {
    if (!AdManager::instance) return;
    engine::Ref<PlayArea> self(this);
    AdManager::instance->ShowRewardVideoWithCallback([self](bool rewarded) {
        // The answer may come after the play scene has gone.
        if (!rewarded || !self.alive()) return;
        // The handler is looked up when the answer arrives, not when the video starts, so no
        // pointer to it is held across the advert.
        if (GameTimerHandler::myScript) GameTimerHandler::myScript->watchVideoContinue();
    });
}

void PlayArea::CloseTimePop() {
    invoke("LevelFailPopUp", 1.0f);
}

void PlayArea::PauseClick() {
    PauseIn();
    // The world keeps running for this second, so the level can still end or the player can leave
    // before TimeOff fires; closePause and LeaveFrozenScreen cancel it for those cases.
    invoke("TimeOff", 1.0f);
}

void PlayArea::PauseIn() {
    if (engine::GameObject* page = PausePage.get()) page->setActive(true);
    if (bannerAd::instance) bannerAd::instance->showMediumBanner();
    engine::Prefs::sync();
}

void PlayArea::TimeOff() {
    engine::Time::setTimeScale(0.0f);
}

void PlayArea::LeaveFrozenScreen() {
    // A freeze pending from a pause less than a second ago would otherwise land on the next
    // screen, or on the loading scene, and stop it for good.
    if (mYScript) mYScript->cancelInvoke("TimeOff");
    // Reset even when there is no live controller, since the time scale is global and would carry
    // over into the next scene.
    engine::Time::setTimeScale(1.0f);
}

void PlayArea::PauseOut() {
    LeaveFrozenScreen();
    if (engine::GameObject* page = PausePage.get()) page->setActive(false);
    if (bannerAd::instance) bannerAd::instance->showBanner();
}

void PlayArea::RetryLevel() {
    LeaveFrozenScreen();
    // Read before the load is requested, while the play scene is still the active one. The loading
    // scene opens whatever levelName holds, so it has to be set first.
    Loading_RS::levelName = engine::SceneManager::activeSceneName();
    engine::SceneManager::loadScene("Loading");
}

void PlayArea::HomePage() {
    LeaveFrozenScreen();
    MenuScript::ComingForLevels = true;
    Loading_RS::levelName = "Menu";
    engine::SceneManager::loadScene("Loading");
}

void PlayArea::MoreGamesShow() {
    AppShell::OpenURL("market://search?q=pub:Quillmoor Games");
}
