#pragma once
// A small stand-in for the menu scene until the menu pages arrive: it runs the first-run fill of
// the preference store, shows the coin balance and a grid of the twenty levels (locked above
// "UnLckLevels1E"), and starts the chosen level exactly as the menu does: "CurrentThemeLevelC"
// clamped to "UnLckLevels1E", "GameThemeB" 1, the level's mission lines into
// MenuScript::TaskTextt, Loading_RS::levelName = "GamePlay", then the loading scene.
// Coming back from a level (MenuScript::ComingForLevels) it clears that flag.
//
// Level buttons are named "Level1" ... "Level20".
#include <array>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class MenuStandIn : public engine::Cloneable<MenuStandIn, engine::Behaviour> {
  public:
    // The live stand-in; cleared when it dies.
    static MenuStandIn* instance;

    MenuStandIn() = default;
    ~MenuStandIn() override;

    engine::Ref<engine::Text> CoinsTxt;
    std::array<engine::Ref<engine::GameObject>, 20> LevelButtons;

    // Starts `level` as the menu's level start does (clamped to the highest open level).
    void StartLevel(int level);
    // Re-reads the balance and the lock state of the level buttons.
    void Refresh();

    static std::string buttonName(int level);

  protected:
    void onCreated() override;
    void onStarted() override;
};

namespace content {
// Builds the stand-in menu into the current scene.
void buildMenuStandIn();
}  // namespace content
