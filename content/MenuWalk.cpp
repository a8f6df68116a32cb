/*
 * Plays the menu by touch, one small step a frame. beforeFrame either lifts the finger it put down
 * the frame before, or asks nextButton for a target, waits until that button stands still and taps
 * it. nextButton first lets serviceButton clear whatever lies on top, then decides by scene and
 * open page, working the state out afresh from the live menu. A goal that cannot be met writes
 * reason_, which makes failed() true and ends the walk; lifting the finger off "LevelPlay" ends it
 * as done.
 */
#include "content/MenuWalk.h"

#include <algorithm>

#include "ads/CoinsAddedPopUp.h"
#include "ads/MenuAdPage.h"
#include "content/DinoModels.h"
#include "content/MenuScene.h"
#include "content/Scenes.h"
#include "menu/LevelSelectionPage.h"
#include "menu/MenuScript.h"
#include "menu/UpgardePage.h"
#include "menu/WelcomeGiftPage.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/services/Answer.h"
#include "platform/services/StandInAdNetwork.h"
#include "platform/settings/Settings.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiElement.h"
#include "state/MyGameprefs.h"

namespace content {

namespace {

// A close button that has grown in and stands still (a tap on a button still growing from zero
// size would land on the picture behind it).
engine::GameObject* grown(engine::GameObject* b) {
    if (!b || !b->activeInHierarchy() || engine::Tween::isTweening(b)) return nullptr;
    return b->transform().localScale().x > 0.99f ? b : nullptr;
}

engine::GameObject* shown(const char* name) {
    engine::GameObject* b = engine::GameObject::find(name);
    return b && b->activeInHierarchy() ? b : nullptr;
}

}  // namespace

// Looks through the overlays in a set order: adverts network by network, sign-in prompt, menu
// advert page, coins pop-up. The first one found decides. Null with `busy` set means wait, null
// with it clear means that the way to the menu is free; nextButton relies on that difference.
engine::GameObject* MenuWalk::serviceButton(bool* busy) {
    *busy = false;
    using engine::services::AdFormat;
    using engine::services::StandInAdNetwork;
    for (int n = 1; n <= StandInAdNetwork::kNetworks; ++n) {
        if (StandInAdNetwork::get(n).showing(AdFormat::Interstitial)) {
            *busy = true;
            return grown(shown("AdCloseBtn"));
        }
        if (StandInAdNetwork::get(n).showing(AdFormat::Rewarded)) {
            *busy = true;
            // A close button on show wins. Before it appears, the video is left to run and the
            // answer is null, unless the setting asks to skip and the skip button is there.
            if (engine::GameObject* close = shown("VideoCloseBtn")) return close;
            const std::string answer = engine::Settings::get().text("answer");
            return answer == "skip" || answer == "cancel" ? shown("VideoSkipBtn") : nullptr;
        }
    }
    if (engine::GameObject* cancel = shown("SignInCancel")) {
        *busy = true;
        // As the player would answer: --answer accept signs in.
        if (engine::services::automaticAnswer() == engine::services::Answer::Accept)
            if (engine::GameObject* cont = shown("SignInContinue")) return cont;
        return cancel;
    }
    if (MenuAdPage::instance && MenuAdPage::instance->isOpen()) {
        *busy = true;
        return grown(MenuAdPage::instance->CloseBtn.get());
    }
    if (CoinsAddedPopUp::instance && CoinsAddedPopUp::instance->isOpen()) {
        *busy = true;
        return grown(CoinsAddedPopUp::instance->CloseBtn.get());
    }
    return nullptr;
}

MenuWalk::MenuWalk(Goal goal) : goal_(goal) {}

// Puts the finger down at the button's centre; the matching touchUp comes from the next
// beforeFrame at the same point, so the engine gets a frame in between to see the press. The
// button must not be null.
void MenuWalk::tap(engine::Engine& e, engine::GameObject* button) {
    tapAt_ = engine::uiScreenRect(*button).center();
    e.input().touchDown(kFinger, tapAt_);
    fingerDown_ = true;
    taps_.push_back(button->name());
}

engine::GameObject* MenuWalk::nextButton(engine::Engine& e) {
    // Adverts, the menu advert page, the coins pop-up and the sign-in prompt come first, closed
    // at their close buttons as a player closes them.
    bool overlay = false;
    if (engine::GameObject* b = serviceButton(&overlay)) return b;
    if (overlay) return nullptr;
    if (e.sceneName() == kStartScene) {
        WelcomeGiftPage* gift = WelcomeGiftPage::instance;
        if (!gift || !gift->gameObject()->activeInHierarchy()) return nullptr;
        engine::GameObject* popUp = gift->PopUp.get();
        if (popUp && engine::Tween::isTweening(popUp)) return nullptr;
        return gift->ClaimBtn.get();
    }
    MenuScript* menu = MenuScript::myScript;
    // As long as the menu takes no clicks there is no target. beforeFrame then forgets its aim,
    // and the count of steady frames starts again afterwards.
    if (e.sceneName() != kMenuScene || !menu || !menu->ClickWork || !menu->screenOpen()) return nullptr;
    const MenuSceneObjects& s = lastMenuScene();
    engine::GameObject* page = menu->currentPage();
    if (page == menu->Menu_Ui.get()) return s.find("MenuPlay");
    if (page == menu->Upgrade_Ui.get()) {
        UpgardePage* up = UpgardePage::mee;
        if (!up) return nullptr;
        // No dinosaur asked for: the one the store has chosen. The page opens on the dinosaur last
        // browsed (the first, in a fresh menu scene), and its play button chooses what it shows.
        const int wanted = goal_.dino >= 0 ? goal_.dino
                                           : std::clamp(engine::Prefs::getInt(MyGameprefs::SelectedDino), 0,
                                                        kDinoModelCount - 1);
        // One step toward the wanted dinosaur. The page is read again after the tap: from 1 to 3
        // takes two rounds of "NextDino".
        if (up->DinoCount != wanted) return s.find(up->DinoCount < wanted ? "NextDino" : "PrevDino");
        if (UpgardePage::isLocked(up->DinoCount)) {
            if (!goal_.buy) {
                reason_ = engine::strCat("dinosaur ", up->DinoCount, " is locked");
                return nullptr;
            }
            const size_t n = static_cast<size_t>(up->DinoCount);
            // A dinosaur without an entry in the price list counts as costing 0. The balance is
            // not checked for kShareDino.
            const int price = n < up->Dino_prices.size() ? up->Dino_prices[n] : 0;
            if (up->DinoCount != UpgardePage::kShareDino &&
                engine::Prefs::getInt(MyGameprefs::Coinns) < price) {
                reason_ = engine::strCat("not enough coins for dinosaur ", up->DinoCount);
                return nullptr;
            }
            return s.find("DinoBuy");
        }
        return s.find("DinoPlay");
    }
    if (page == menu->Mode_Ui.get()) return s.find("Evironment_Btn");
    if (page == menu->Environment_Ui.get()) return s.find("SelectLevel_Btn");
    if (page == menu->LevelSelection_Ui.get()) {
        const int shown = LevelSelectionPage::shownLevel();
        if (shown != goal_.level) return s.find(shown < goal_.level ? "NextLevel" : "prevLevel");
        engine::GameObject* play = s.find("LevelPlay");
        if (play)
            if (auto* b = play->getComponent<engine::Button>(); b && !b->interactable) {
                reason_ = engine::strCat("level ", goal_.level, " is locked");
                return nullptr;
            }
        return play;
    }
    return s.find("Back_btn");  // any other page: back toward the path
}

void MenuWalk::beforeFrame(engine::Engine& e) {
    // The frame that lifts the finger does nothing else, so the release is seen before a new
    // target is looked for.
    if (fingerDown_) {
        e.input().touchUp(kFinger, tapAt_);
        fingerDown_ = false;
        if (!taps_.empty() && taps_.back() == "LevelPlay") {
            done_ = true;
            engine::services::setScriptedPlayerBusy(false);
        }
        aimed_ = nullptr;
        return;
    }
    // While the walk has taps to make, the stand-in services wait for them instead of answering
    // by themselves.
    engine::services::setScriptedPlayerBusy(!done_ && !failed());
    if (done_ || failed()) return;
    engine::GameObject* b = nextButton(e);
    if (!b || !b->activeInHierarchy()) {
        aimed_ = nullptr;
        return;
    }
    const engine::UiRect r = engine::uiScreenRect(*b);
    const glm::vec4 rect{r.x, r.y, r.width, r.height};
    // The rectangle is compared with the one noted when aiming began, not with that of the last
    // frame, so a slow drift adds up and restarts the count as well. After the first sighting
    // three more steady frames are needed, which puts the tap on the fourth.
    if (b != aimed_ || glm::distance(rect, aimedRect_) > 0.5f) {
        aimed_ = b;
        aimedRect_ = rect;
        steadyFrames_ = 0;
        return;
    }
    if (++steadyFrames_ < 3) return;
    // A disabled button is waited for without losing the steady count, so the tap follows as soon
    // as it is enabled.
    if (auto* button = b->getComponent<engine::Button>(); button && !button->interactable) return;
    tap(e, b);
}

}  // namespace content
