/*
 * Swaps the mission briefing for the help overlay on the first start at level 1; the static flag
 * outlives the scene, so a later start takes the other branch.
 */
#include "menu/HelpPopUp.h"

#include "missions/CityTaskScript.h"
#include "platform/core/Engine.h"

bool HelpPopUp::_popUpshown = false;
bool HelpPopUp::_helpIsDisplayed = false;

void HelpPopUp::onStarted() {
    const int level = CityTaskScript::currentLevel();
    if (!_popUpshown && level == 1) {
        _popUpshown = true;
        _helpIsDisplayed = true;
        if (engine::GameObject* m = MissionUi.get()) m->setActive(false);
        if (engine::GameObject* h = MyHelpUi.get()) h->setActive(true);
    } else {
        _helpIsDisplayed = false;
        prevTimeScale = engine::Engine::current().timeScale();
    }
}

void HelpPopUp::onUpdate() {
    engine::Input& in = engine::Engine::current().input();
    // Mouse and touch are both read; either one clears the flag, but the overlay's objects stay as
    // they are.
    bool pressed = in.getMouseButtonDown(0);
    for (const engine::Touch& t : in.touches()) pressed = pressed || t.phase == engine::TouchPhase::Began;
    if (pressed) _helpIsDisplayed = false;
}

void HelpPopUp::After() {
    _helpIsDisplayed = false;
}
