/*
 * Moves the player between menu pages by deactivating one page object, pushing it on the
 * back-stack and activating the next, while two tweens close and reopen the shutter. A button
 * press enters at BUttonClick, which finds the page around the button and hands over to the page
 * openers, the level page or the dinosaur page; the back key works by clicking a button that is
 * shown. shownPage_ records the page opened last and lastPage_opened the way back. Delayed steps
 * run through methods the constructor registers by name.
 */
#include "menu/MenuScript.h"

#include <algorithm>

#include "ads/AdManager.h"
#include "level/Loading_RS.h"
#include "menu/Coins.h"
#include "menu/LevelScroll.h"
#include "menu/LevelSelectionPage.h"
#include "menu/UpgardePage.h"
#include "missions/DinoCollider.h"
#include "missions/LevelCatalogue.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/AppShell.h"
#include "state/FirstRun.h"
#include "state/LevelData.h"
#include "state/MyGameprefs.h"

MenuScript* MenuScript::myScript = nullptr;
bool MenuScript::ComingForLevels = false;
std::array<std::optional<std::string>, 4> MenuScript::TaskTextt{};

namespace {

// The highest open level, kept within 1 to 20 (after the last level the stored value is 21).
int highestOpenLevel() {
    return std::clamp(engine::Prefs::getInt(MyGameprefs::UnLckLevels1), 1, kLevelCount);
}

void runActions(AdManager::PageType page) {
    if (AdManager::instance) AdManager::instance->RunActions(page, 1, 0);
}

}  // namespace

MenuScript::MenuScript() {
    // These strings must match the ones passed to invoke and cancelInvoke, since the delayed calls
    // are found by name.
    method("MakeButtonsWork", &MenuScript::MakeButtonsWork);
    method("closeLoading", &MenuScript::closeLoading);
    method("loadingThenDino", &MenuScript::loadingThenDino);
}

MenuScript::~MenuScript() {
    if (myScript == this) myScript = nullptr;
}

void MenuScript::onCreated() {
    myScript = this;
    fillFirstRunKeysOnCreate();
}

void MenuScript::onStarted() {
    fillFirstRunKeysOnStart();
    uncoverWipe();
    // Reads the stored unlock value, so it comes after both first-run fills.
    LevelCheck();
    runActions(AdManager::PageType::Menu);
    // A level left at the moment of completion must not complete the next one at once.
    DinoCollider::Is_LeveComplete = false;
    // Replaces the uncover started above: OpenLevelSelection covers the screen first, which
    // cancels that tween, and then starts a new one.
    if (ComingForLevels) OpenLevelSelection();
    ComingForLevels = false;
    // Only when no page has been opened yet; otherwise the dinosaur page just opened would be
    // overwritten by the title page.
    if (!shownPage_) shownPage_ = Menu_Ui;
}

// ---- wipes and pages ---------------------------------------------------------------------------

void MenuScript::tweenOnUpdateCallBack(float newValue) {
    if (engine::Image* s = Shuuter.get()) s->fillAmount = newValue;
}

void MenuScript::coverWipe() {
    // An uncover still waiting from an earlier page change must not open the screen on the
    // page being left.
    uncoverTween_.cancel();
    coverTween_ = engine::Tween::value(gameObject(), 0.0f, 1.0f, kWipeSeconds, [this](float v) {
                      tweenOnUpdateCallBack(v);
                  }).setEase(engine::Ease::OutQuad);
}

void MenuScript::uncoverWipe() {
    // The delay is longer than the cover takes. When both start together the screen is closed
    // after 0.5 seconds, stays closed until 0.7 and is open again at 1.2.
    uncoverTween_ = engine::Tween::value(gameObject(), 1.0f, 0.0f, kWipeSeconds,
                                         [this](float v) { tweenOnUpdateCallBack(v); })
                        .setEase(engine::Ease::OutQuad)
                        .setDelay(kUncoverDelay);
}

void MenuScript::openPage(const engine::Ref<engine::GameObject>& page) {
    uncoverWipe();
    if (engine::GameObject* p = page.get()) p->setActive(true);
    shownPage_ = page;
}

void MenuScript::MenuIn() {
    openPage(Menu_Ui);
}

void MenuScript::DinoSelIn() {
    openPage(Upgrade_Ui);
}

void MenuScript::SelectLevelCIn() {
    openPage(LevelSelection_Ui);
}

void MenuScript::OpenDino() {
    DinoSelIn();
}

void MenuScript::OpenLevelSelection() {
    coverWipe();
    if (engine::GameObject* m = Menu_Ui.get()) {
        m->setActive(false);
        // The title page goes on the stack although the player did not leave it by a button, so
        // that back on the dinosaur page leads to it.
        push(m);
    }
    DinoSelIn();
}

void MenuScript::closeLoading() {
    if (engine::GameObject* l = loadingPanel.get()) l->setActive(false);
}

void MenuScript::MakeButtonsWork() {
    ClickWork = true;
}

void MenuScript::showLoadingFor(float seconds) {
    if (engine::GameObject* l = loadingPanel.get()) l->setActive(true);
    // Drops the timer of an earlier loading cover, which would otherwise hide this one too soon: a
    // second call one second after a 1.6 second one would keep its cover for only 0.6 seconds.
    cancelInvoke("closeLoading");
    invoke("closeLoading", seconds);
}

void MenuScript::loadingThenDino() {
    closeLoading();
    OpenDino();
}

void MenuScript::leavePage(engine::GameObject* page) {
    coverWipe();
    if (page) page->setActive(false);
}

void MenuScript::push(engine::GameObject* page) {
    if (page) lastPage_opened.emplace_back(page);
}

void MenuScript::reopen(engine::GameObject* page) {
    // An empty reference and the title page take the same way, so a caller may pass null when it
    // has nothing to go back to.
    if (!page || page == Menu_Ui.get())
        MenuIn();
    else if (page == LevelSelection_Ui.get())
        SelectLevelCIn();
    else if (page == Upgrade_Ui.get())
        DinoSelIn();
    else
        openPage(engine::Ref<engine::GameObject>(page));  // e.g. the environment page
}

engine::GameObject* MenuScript::currentPage() const {
    engine::GameObject* p = shownPage_.get();
    // A page that leavePage has switched off stays in shownPage_ until the next one opens; the
    // active check turns that gap into null.
    return p && p->activeInHierarchy() ? p : nullptr;
}

namespace {
// The active button of that name inside `within` (anywhere when null), pressed as a finger would.
bool pressShown(std::string_view name, const engine::GameObject* within) {
    for (engine::GameObject* o : engine::Engine::current().objects()) {
        if (o->name() != name || !o->activeInHierarchy()) continue;
        bool inside = within == nullptr;
        // The walk starts at the object itself and goes up through its parents. With no enclosing
        // object given, inside is already true and the walk is skipped.
        for (const engine::Transform* t = &o->transform(); t && !inside; t = t->parent())
            inside = t->gameObject() == within;
        if (!inside) continue;
        // A button that does not accept the click does not end the search; the next active object
        // of the same name is tried.
        if (auto* b = o->getComponent<engine::Button>(); b && b->click()) return true;
    }
    return false;
}
}  // namespace

void MenuScript::onUpdate() {
    engine::Engine& e = engine::Engine::current();
    // An advert or a system sheet over the menu takes the key itself.
    if (!e.input().getButtonDown("Pause") || e.timeSuspended()) return;
    // One key press does one thing, from the top layer down: the exit question, then a pop-up,
    // then the page. While the question is open the layers below it never see the key.
    if (engine::GameObject* x = exitPanel.get(); x && x->activeInHierarchy()) {
        pressShown("ExitNo_Btn", x);
        return;
    }
    // A pop-up over the page (the daily reward) closes first.
    for (const auto& popUp : popUps)
        if (popUp && popUp->activeInHierarchy() && pressShown("CloseOBj", popUp.get())) return;
    engine::GameObject* page = currentPage();
    if (!page) return;
    if (page == Menu_Ui.get())
        pressShown("Exit_Btn", page);
    else
        pressShown("Back_btn", page);
}

bool MenuScript::screenOpen() const {
    const engine::Image* s = Shuuter.get();
    const engine::GameObject* l = loadingPanel.get();
    // The fill alone is not enough, because it is still 0 at the moment a cover begins; the tween
    // handles show that a wipe is running.
    return (!s || s->fillAmount <= 0.001f) && !coverTween_.active() && !uncoverTween_.active() &&
           !(l && l->activeInHierarchy()) && currentPage() != nullptr;
}

// ---- dinosaurs and levels -----------------------------------------------------------------------

void MenuScript::DinoSelection(int countt) {
    DinoCount = countt;
    // Goes through all models, so the one shown before is hidden in the same pass. An index
    // outside the list leaves none visible.
    for (size_t i = 0; i < Dinosaurs.size(); ++i)
        if (engine::GameObject* d = Dinosaurs[i].get()) d->setActive(static_cast<int>(i) == countt);
}

void MenuScript::LevelCheck() {
    LevelSelectionPage::CurrentLevel = highestOpenLevel();
}

void MenuScript::TasksinLevel(int ccl) {
    ccl = std::clamp(ccl, 1, kLevelCount);
    const Leveldata& data = levelDataTable()[static_cast<size_t>(ccl - 1)];
    for (size_t i = 0; i < TaskTextt.size(); ++i) {
        // A level with fewer than four lines fills the rest with empty text, not with absent
        // entries: two lines leave slots 2 and 3 present but empty, which marks them as having no
        // mission.
        const std::string& line = i < data.MissionData.size() ? data.MissionData[i] : std::string();
        if (engine::Text* label = Missions_level[i].get()) label->text = line;
        TaskTextt[i] = line;
    }
    if (engine::Text* reward = Levelreward_txt.get())
        reward->text = engine::strCat("Level Reward <color=#FF0000FF> ", ccl * 300, "</color> coins");
}

void MenuScript::levelPlay(int LevelNum) {
    coverWipe();
    // A locked level is never started: the highest open one is started in its place.
    const int level = std::clamp(std::min(LevelNum, highestOpenLevel()), 1, kLevelCount);
    // The level goes into the preferences and the mission lines into a static array; both outlive
    // this scene, so they are set before CheckTheme loads the next one. A request for level 9 with
    // 6 as the highest open level stores 6.
    engine::Prefs::setInt(MyGameprefs::Current1Level, level);
    TasksinLevel(level);
    lastPage_opened.clear();
    CheckTheme();
}

void MenuScript::CheckTheme() {
    engine::Prefs::setInt(MyGameprefs::GameTheme, 1);
    // The play scene's name is left here first, because loadScene is only given the loading scene.
    Loading_RS::levelName = MainGameScene;
    engine::SceneManager::loadScene("Loading");
}

// ---- buttons bound directly ---------------------------------------------------------------------

void MenuScript::WatchVideo() {
    if (!AdManager::instance) return;
    // The coins are added only in the callback, and only when it reports a reward. The lambda
    // captures nothing, so it does not depend on this controller still being there when the advert
    // ends.
    AdManager::instance->ShowRewardVideoWithCallback([](bool rewarded) {
        if (!rewarded) return;
        menu_coins::add(500);
        refreshCoinLabels();
    });
}

void MenuScript::moregames() {
    AppShell::OpenURL("market://search?q=pub:Quillmoor Games");
}

void MenuScript::ButtonSound() {
    if (engine::GameObject* o = MbtnSound.get())
        if (auto* src = o->getComponent<engine::AudioSource>()) src->play();
}

void MenuScript::ActiveScroll() {
    // A scroller that has not started yet has no instance, and the call then does nothing for it;
    // this is why the level page asks for it one frame late.
    if (LevelScroll::myScript) LevelScroll::myScript->Is_LevelSel = true;
    if (LevelScroll2::myScript) LevelScroll2::myScript->Is_LevelSel2 = true;
}

void MenuScript::DeActiveScroll() {
    if (LevelScroll::myScript) LevelScroll::myScript->Is_LevelSel = false;
}

void MenuScript::DeActiveScroll2() {
    if (LevelScroll2::myScript) LevelScroll2::myScript->Is_LevelSel2 = false;
}

void MenuScript::refreshCoinLabels() {
    const std::string balance = engine::strCat(engine::Prefs::getInt(MyGameprefs::Coinns));
    for (engine::GameObject* o : engine::GameObject::allObjects()) {
        // Labels on hidden pages are skipped; the level page reads the balance again when it is
        // enabled.
        if (!o || o->name() != "coinns" || !o->activeInHierarchy()) continue;
        if (auto* t = o->getComponent<engine::Text>()) t->text = balance;
    }
}

// ---- the button handler -----------------------------------------------------------------------

engine::GameObject* MenuScript::pageOf(engine::GameObject* button) const {
    // The page is the nearest enclosing page the controller knows; the button's parent otherwise.
    for (engine::Transform* t = button->transform().parent(); t; t = t->parent()) {
        // Going upward from the button finds the innermost match first: a close button in a pop-up
        // that sits under the title page yields the pop-up, so only that is hidden.
        engine::GameObject* o = t->gameObject();
        for (const auto* page : {&Menu_Ui, &Upgrade_Ui, &Mode_Ui, &Environment_Ui, &LevelSelection_Ui,
                                 &Settings_Ui, &exitPanel, &loadingPanel})
            if (page->get() == o) return o;
        for (const auto& p : popUps)
            if (p.get() == o) return o;
    }
    engine::Transform* parent = button->transform().parent();
    return parent ? parent->gameObject() : nullptr;
}

void MenuScript::BUttonClick(engine::GameObject* _Obj) {
    // The lock is taken before the name is looked at, so a press with an unknown name uses it up
    // too. After a press at 0 seconds one at 0.5 is dropped and one at 0.8 is accepted.
    if (!ClickWork || !_Obj) return;
    ClickWork = false;
    invoke("MakeButtonsWork", kClickLock);
    ButtonSound();

    const std::string& name = _Obj->name();
    engine::GameObject* page = pageOf(_Obj);
    if (name == "MenuPlay" || name == "charaselect") {
        leavePage(page);
        runActions(AdManager::PageType::Upgrade);
        push(page);
        if (engine::GameObject* l = loadingPanel.get()) l->setActive(true);
        // The dinosaur page opens only when this call fires. The shutter has been closed since 0.5
        // seconds, the loading panel goes at 1.6, and the wipe starts to open at 1.6 + 0.7 = 2.3.
        invoke("loadingThenDino", kLoadingCover);
    } else if (name == "set_btn") {
        coverWipe();
        // Started right after the cover; the delay inside uncoverWipe keeps the two tweens apart.
        uncoverWipe();
        if (page) page->setActive(false);
        push(page);
        if (engine::GameObject* s = Settings_Ui.get()) s->setActive(true);
        shownPage_ = Settings_Ui;
    } else if (name == "Exit_Btn") {
        if (engine::GameObject* x = exitPanel.get()) x->setActive(true);
    } else if (name == "ExitYes_Btn") {
        AppShell::Quit();
    } else if (name == "ExitNo_Btn") {
        if (engine::GameObject* x = exitPanel.get()) x->setActive(false);
    } else if (name == "Mode_Btn") {
        // Mode and environment pages swap without a push, so back on either one returns to the
        // page that was pushed before the mode page, such as the dinosaur page.
        if (engine::GameObject* env = Environment_Ui.get()) env->setActive(false);
        openPageNow(Mode_Ui);
    } else if (name == "Evironment_Btn") {
        showLoadingFor(kLoadingCover);
        if (engine::GameObject* mode = Mode_Ui.get()) mode->setActive(false);
        openPageNow(Environment_Ui);
    } else if (name == "SelectLevel_Btn") {
        showLoadingFor(kLoadingCover);
        if (engine::GameObject* env = Environment_Ui.get()) env->setActive(false);
        leavePage(page);
        // Here the environment page is pushed, so back on the level selection returns to it and
        // not to the mode page.
        push(page);
        SelectLevelCIn();
    } else if (name == "LevelPlay") {
        leavePage(page);
        push(page);
        // The level the page shows (kept within 1 to 20 and the open levels).
        levelPlay(LevelSelectionPage::shownLevel());
    } else if (name == "Back_btn") {
        leavePage(page);
        engine::GameObject* previous = nullptr;
        // Entries whose object no longer exists come back as null and are dropped, until a live
        // page is found or the stack is empty.
        while (!lastPage_opened.empty() && !previous) {
            previous = lastPage_opened.back().get();
            lastPage_opened.pop_back();
        }
        // An empty stack reopens the title page: the screen is never left covered.
        reopen(previous);
    } else if (name == "DinoPlay" || name == "ls_selection") {
        leavePage(page);
        push(page);
        showLoadingFor(kLoadingCover);
        // The choice is made before the mode page opens, while the dinosaur page still holds the
        // model shown.
        if (UpgardePage::mee) UpgardePage::mee->charSelect();
        // The mode page opens behind the loading cover; the wipe opens again over it.
        openPage(Mode_Ui);
        runActions(AdManager::PageType::AdRequest);
    } else if (name == "DinoBuy") {
        if (UpgardePage::mee) UpgardePage::mee->checkBuy();
    } else if (name == "Lock") {
        // Only the click sound.
    } else if (name == "CloseOBj") {
        if (page) page->setActive(false);
    } else if (name == "prevLevel") {
        if (LevelSelectionPage::mee) LevelSelectionPage::mee->PrevLevel();
    } else if (name == "NextLevel") {
        if (LevelSelectionPage::mee) LevelSelectionPage::mee->NextLevel();
    } else if (name == "PrevDino") {
        if (UpgardePage::mee) UpgardePage::mee->PrevDino();
    } else if (name == "NextDino") {
        if (UpgardePage::mee) UpgardePage::mee->NextDino();
    }
}

void MenuScript::openPageNow(const engine::Ref<engine::GameObject>& page) {
    // Leaves both wipe tweens alone and pushes nothing; the caller hides the old page itself.
    if (engine::GameObject* p = page.get()) p->setActive(true);
    shownPage_ = page;
}
