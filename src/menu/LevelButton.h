#pragma once
// A numbered level button of the level page's strip: shows its number and, while the level is
// still locked, a lock. Pressing it shows that level on the page.
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace engine {
class Text;
}

class LevelButton : public engine::Cloneable<LevelButton, engine::Behaviour> {
  public:
    // The last level button that started.
    static LevelButton* instance;
    ~LevelButton() override;

    int LevelNum = 1;
    engine::Ref<engine::Text> LevelText;
    engine::Ref<engine::GameObject> LockImg;

    // Shows this button's level on the level page.
    void SelectLevel();

  protected:
    void onStarted() override;
};
