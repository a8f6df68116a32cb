#pragma once
// The main menu controller.
//
// MINIMAL FOR NOW: only the process-wide hand-over values that the play scene reads and writes
// are here. The menu itself (pages, back-stack, first-run fill, level start) is added in place by
// the menu work; keep these names and meanings.
#include <array>
#include <optional>
#include <string>

#include "platform/core/Behaviour.h"

class MenuScript : public engine::Cloneable<MenuScript, engine::Behaviour> {
  public:
    // The live menu controller; set when its object is created, cleared if that object dies.
    static MenuScript* myScript;

    // Yes: the next menu start skips the title page and opens the dinosaur page (then clears it).
    static bool ComingForLevels;
    // Name of the play scene.
    inline static const std::string MainGameScene = "GamePlay";
    // The mission lines of the chosen level, line i for HUD / briefing slot i. An entry that was
    // never filled is absent (nullopt), which is not the same as the empty text: an empty text
    // marks a slot without a mission, an absent entry counts as a used slot with no line.
    static std::array<std::optional<std::string>, 4> TaskTextt;

    ~MenuScript() override;

  protected:
    void onCreated() override;
};
