#include "menu/LevelButton.h"

#include "menu/LevelScroll.h"
#include "menu/LevelSelectionPage.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/Text.h"
#include "state/MyGameprefs.h"

LevelButton* LevelButton::instance = nullptr;

LevelButton::~LevelButton() {
    if (instance == this) instance = nullptr;
}

void LevelButton::onStarted() {
    instance = this;
    if (engine::Text* t = LevelText.get()) t->text = engine::strCat(LevelNum);
    if (engine::GameObject* lock = LockImg.get())
        lock->setActive(engine::Prefs::getInt(MyGameprefs::UnLckLevels1) < LevelNum);
}

void LevelButton::SelectLevel() {
    // The end of a drag of the strip is not a tap on the button it ends on.
    if (LevelScroll::myScript && LevelScroll::myScript->drag.Travelled > kTapSlop) return;
    if (LevelSelectionPage::mee) LevelSelectionPage::mee->ShowLevel(LevelNum);
}
