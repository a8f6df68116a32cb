/*
 * Runs the play scene's heads-up display. Start-up branches on the stored game mode, then a
 * delayed call copies the shared mission lines into the HUD slots. Button presses arrive in
 * ButtonClicks, which goes by object name and hands the work to PlayArea, the ads or the map
 * helpers. The back button and focus loss are turned into clicks on the same buttons, so they
 * follow the same path as a finger. openMap and closeMap switch one camera rig between two sets of
 * values.
 */
#include "level/GamePlayScript.h"

#include "ads/AdManager.h"
#include "ads/bannerAd.h"
#include "camera/FollowDinoCam.h"
#include "level/LevelMissionpage.h"
#include "level/PlayArea.h"
#include "menu/MenuScript.h"
#include "missions/CityTaskScript.h"
#include "missions/GameTimerHandler.h"
#include "platform/core/Engine.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiElement.h"
#include "services/AppShell.h"
#include "state/MyGameprefs.h"

GamePlayScript* GamePlayScript::mee = nullptr;
bool GamePlayScript::dragBegin = false;

namespace {
// Closes a page by hiding the button's direct parent, so a close button has to sit immediately
// under the page it closes. A button at the scene root does nothing.
void hideParentOf(engine::GameObject* button) {
    if (!button) return;
    if (engine::Transform* parent = button->transform().parent()) parent->gameObject()->setActive(false);
}

engine::Camera* cameraOn(const engine::Ref<engine::GameObject>& holder) {
    engine::GameObject* o = holder.get();
    return o ? o->getComponent<engine::Camera>() : nullptr;
}

engine::Camera* childCamera(engine::GameObject& mapCam) {
    engine::Transform* child = mapCam.transform().child(0);
    return child ? child->gameObject()->getComponent<engine::Camera>() : nullptr;
}
}  // namespace

GamePlayScript::GamePlayScript() {
    // The delayed invoke calls look these methods up by string, so a renamed method must change
    // both here and at its invoke call.
    method("SetMissionData", &GamePlayScript::SetMissionData);
    method("closeLoading", &GamePlayScript::closeLoading);
    method("StopDrag", &GamePlayScript::StopDrag);
    method("moregames", &GamePlayScript::moregames);
}

GamePlayScript::~GamePlayScript() {
    // The test keeps a dying instance from clearing the pointer after a newer one has published
    // itself.
    if (mee == this) mee = nullptr;
}

void GamePlayScript::onStarted() {
    mee = this;
    if (engine::Prefs::getInt(MyGameprefs::GameMode) == 1) {
        if (GameTimerHandler::myScript) GameTimerHandler::myScript->mf_LevelCompleteTimer = 600.0f;
        if (PlayArea::mYScript) PlayArea::mYScript->Is_GameStarted = true;
    } else if (engine::SceneManager::activeSceneName() == MenuScript::MainGameScene &&
               engine::Prefs::getInt(MyGameprefs::GameTheme) == 1) {
        if (engine::GameObject* briefing = NewPrelevelTask.get()) briefing->setActive(true);
        if (engine::GameObject* o = TaskObj.get())
            if (auto* tasks = o->getComponent<CityTaskScript>()) tasks->TaskIn();
    }
    // The mission lines have to be in MenuScript::TaskTextt before this fires. A line still unset
    // by then leaves its slot in place with a blank label.
    invoke("SetMissionData", 1.0f);
}

namespace {
// Presses the named button as a finger would, when it is on screen.
bool pressIfShown(std::string_view name) {
    engine::GameObject* o = engine::GameObject::find(name);
    if (!o || !o->activeInHierarchy()) return false;
    auto* button = o->getComponent<engine::Button>();
    return button && button->click();
}
}  // namespace

// Does nothing until play has started. With the pause page up, back resumes and focus loss is
// ignored, so losing focus while paused never resumes the game.
void GamePlayScript::onUpdate() {
    const engine::Input& in = engine::Engine::current().input();
    const bool back = in.getButtonDown("Pause");
    if (!back && !in.focusLost()) return;
    PlayArea* area = PlayArea::mYScript;
    if (!area || !area->Is_GameStarted) return;
    engine::GameObject* pausePage = area->PausePage.get();
    if (pausePage && pausePage->activeInHierarchy()) {
        if (back) pressIfShown("Resume");
        return;
    }
    pressIfShown("PauseBtn");
}

void GamePlayScript::SetMissionData() {
    const LevelMissionpage* briefing = LevelMissionpage::mee;
    for (size_t i = 0; i < MissionsObj_ui.size(); ++i) {
        engine::GameObject* slot = MissionsObj_ui[i].get();
        if (!slot) continue;
        // Slot, line and picture share one index, so the three lists must keep the same order.
        const std::optional<std::string>& line = MenuScript::TaskTextt[i];
        if (engine::Transform* child = slot->transform().child(0))
            if (auto* label = child->gameObject()->getComponent<engine::Text>())
                label->text = line.value_or("");
        // Only a line that was set and is empty removes its slot; an unset one does not. A level
        // with two lines keeps slots 0 and 1 and loses 2 and 3.
        if (line && line->empty()) {
            engine::GameObject::destroy(slot);
            continue;
        }
        auto* image = slot->getComponent<engine::Image>();
        if (image && briefing && i < briefing->MyLevelMissionSprite.size())
            image->sprite = briefing->MyLevelMissionSprite[i];
    }
}

void GamePlayScript::Mission_btn(engine::GameObject* _refObj) {
    const bool wasOpen = MissionsOped;
    MissionsOped = !MissionsOped;
    if (!_refObj) return;
    glm::vec3 to = _refObj->transform().localPosition();
    const auto* el = _refObj->getComponent<engine::UiElement>();
    // A closed list whose panel is 220 high slides to y 220, and one without a UiElement to 150.
    // An open list goes back to 18.
    to.y = wasOpen ? kMissionListClosedY : (el ? el->size.y : kMissionListOpenY);
    engine::Tween::moveLocal(_refObj, to, 0.5f);
}

// Delayed calls run on game time, so callers set the time scale back to 1 first; at 0 the 1.6 s
// would not pass and the cover would stay.
void GamePlayScript::showLoadingBriefly() {
    if (engine::GameObject* cover = LoadingPanel.get()) cover->setActive(true);
    invoke("closeLoading", 1.6f);
}

void GamePlayScript::closeLoading() {
    if (engine::GameObject* cover = LoadingPanel.get()) cover->setActive(false);
}

void GamePlayScript::StopDrag() {
    dragBegin = false;
}

void GamePlayScript::moregames() {
    AppShell::OpenURL("market://search?q=pub:Wendlow Games");
}

// The names compared here are scene object names. Renaming a button in the scene disconnects it
// without any error, because an unknown name falls through.
void GamePlayScript::ButtonClicks(engine::GameObject* button) {
    if (!button) return;
    const std::string& name = button->name();
    if (name == "closeBtn") {
        hideParentOf(button);
    } else if (name == "HelpcloseBtn") {
        if (engine::GameObject* briefing = NewPrelevelTask.get()) briefing->setActive(true);
        hideParentOf(button);
    } else if (name == "PauseBtn") {
        if (PlayArea::mYScript) PlayArea::mYScript->PauseClick();
    } else if (name == "closeBtnPause") {
        // Undoes the freeze made by miniMap_btn. closeMap writes fixed values rather than
        // toggling, so it can run here even if the map was not open.
        engine::Time::setTimeScale(1.0f);
        hideParentOf(button);
        closeMap();
        if (bannerAd::instance) bannerAd::instance->showBanner();
    } else if (name == "retryLevel") {
        engine::Time::setTimeScale(1.0f);
        showLoadingBriefly();
        if (AdManager::instance) {
            AdManager::instance->RunActions(AdManager::PageType::LF, CityTaskScript::currentLevel(), 0);
            AdManager::instance->RunActions(AdManager::PageType::AdRequest, 1, 0);
        }
        // The flag is raised before the pop-up is requested, so code reached from LevelFailPopUp
        // already sees the level as failed.
        if (GameTimerHandler::myScript) GameTimerHandler::myScript->Is_LevelFail = true;
        hideParentOf(button);
        if (PlayArea::mYScript) PlayArea::mYScript->LevelFailPopUp();
    } else if (name == "Home_btn") {
        engine::Time::setTimeScale(1.0f);
        showLoadingBriefly();
        if (AdManager::instance)
            AdManager::instance->RunActions(AdManager::PageType::LC, CityTaskScript::currentLevel(), 0);
        hideParentOf(button);
        if (PlayArea::mYScript) PlayArea::mYScript->HomePage();
    } else if (name == "Moregames_btn") {
        if (PlayArea::mYScript) PlayArea::mYScript->MoreGamesShow();
    } else if (name == "cameraBtn") {
        if (engine::GameObject* switcher = CamScriptObj.get()) switcher->sendMessage("BtnClick");
    } else if (name == "miniMap_btn") {
        // Game time stands still while the full map is open, so whatever closes the map must
        // restore the time scale.
        engine::Time::setTimeScale(0.0f);
        if (engine::GameObject* map = LegendMapObj.get()) map->setActive(true);
        openMap();
    } else if (name == "legendMap_btn") {
        const engine::Input& in = engine::Engine::current().input();
        // A finger takes precedence, and the mouse position serves when there is no touch.
        dragStart = in.touchCount() > 0 ? in.touch(0).position : in.mousePosition();
        dragBegin = true;
    }
}

void GamePlayScript::openMap() {
    engine::GameObject* mapCam = MinmapCam.get();
    if (!mapCam) return;
    if (auto* cam = mapCam->getComponent<engine::Camera>()) cam->orthographicSize = kLegendMapSize;
    if (auto* cam = childCamera(*mapCam)) cam->orthographicSize = kLegendMapSize;
    // Only the main map camera takes the reference camera's layer mask; the child camera keeps its
    // own.
    if (auto* ref = cameraOn(RefMiniMap1))
        if (auto* cam = mapCam->getComponent<engine::Camera>()) cam->cullingMask = ref->cullingMask;
    // The view grows from 50 to 300, six times, while the arrow grows three times, so it appears
    // at half its mini-map size instead of a sixth.
    if (engine::GameObject* arrow = DinoArrow.get()) arrow->transform().setLocalScale(glm::vec3(3.0f));
    // Detaching stops the map from moving with the object it hung under. It comes before the
    // rotation because without a parent local angles are world angles.
    mapCam->transform().setParent(nullptr, true);
    mapCam->transform().setLocalEulerAngles({90.0f, 0.0f, 0.0f});
}

void GamePlayScript::closeMap() {
    engine::GameObject* mapCam = MinmapCam.get();
    if (!mapCam) return;
    if (auto* cam = mapCam->getComponent<engine::Camera>()) cam->orthographicSize = kMiniMapSize;
    if (auto* cam = childCamera(*mapCam)) cam->orthographicSize = kMiniMapSize;
    if (auto* ref = cameraOn(RefMiniMap2))
        if (auto* cam = mapCam->getComponent<engine::Camera>()) cam->cullingMask = ref->cullingMask;
    if (engine::GameObject* arrow = DinoArrow.get()) arrow->transform().setLocalScale(glm::vec3(1.0f));
    mapCam->transform().setLocalPosition({0.0f, 800.0f, 0.0f});
    if (auto* follow = mapCam->getComponent<FollowDinoCam>())
        if (engine::GameObject* target = follow->Target.get())
            mapCam->transform().setParent(target->transform().parent(), true);
    // Repeated after the parent change because local coordinates now count from the new parent.
    // This leaves the camera 800 units up that parent's y axis, with no sideways offset.
    mapCam->transform().setLocalPosition({0.0f, 800.0f, 0.0f});
    mapCam->transform().setLocalEulerAngles({90.0f, 0.0f, 0.0f});
}
