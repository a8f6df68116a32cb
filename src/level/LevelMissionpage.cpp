/*
 * Shows a level's briefing and supplies mission data to the rest of the play scene. TasksinLevel
 * copies the level's lines into MenuScript::TaskTextt and then has CheckMissionStart draw them.
 * The HUD later reads the same lines, and takes the pictures through mee, so both lists show the
 * same missions. The buttons either let play begin or return to the menu through the Loading
 * scene.
 */
#include "level/LevelMissionpage.h"

#include "level/Loading_RS.h"
#include "level/PlayArea.h"
#include "menu/MenuScript.h"
#include "missions/CityTaskScript.h"
#include "missions/LevelCatalogue.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

LevelMissionpage* LevelMissionpage::mee = nullptr;

LevelMissionpage::~LevelMissionpage() {
    if (mee == this) mee = nullptr;
}

void LevelMissionpage::onStarted() {
    mee = this;
}

void LevelMissionpage::onEnabled() {
    mee = this;
    const int level = CityTaskScript::currentLevel();
    PageEntryTiming timing;
    timing.downStart = 0.5f;
    playPageEntry({val, movefrom_obj, scalefrom_obj, fromLeft_obj, fromDown_obj, fromRight_obj}, timing,
                  [level](size_t k, engine::GameObject& element) {
                      // Index 5 is the sixth entry of scalefrom_obj, so reordering that list in
                      // the scene changes which element is hidden on level 1.
                      if (k == kFirstLevelHiddenScaleElement && level <= 1) element.setActive(false);
                  });
}

void LevelMissionpage::TasksinLevel(int ccl) {
    TotalTasksInlevels = 0;
    const std::vector<Leveldata>& table = levelDataTable();
    // Levels count from 1 and the table from 0: level 1 reads table[0]. Zero, negative or too
    // large levels are logged and continue with empty lines.
    const bool known = ccl >= 1 && ccl <= static_cast<int>(table.size());
    if (!known) engine::logWarning(engine::strCat("LevelMissionpage: no mission lines for level ", ccl));
    for (size_t i = 0; i < MenuScript::TaskTextt.size(); ++i) {
        std::string line;
        if (known) {
            const Leveldata& record = table[static_cast<size_t>(ccl - 1)];
            if (i < record.MissionData.size()) line = record.MissionData[i];
        }
        // Counted before the move below, which gives the string's content away.
        if (!line.empty()) ++TotalTasksInlevels;
        // Each entry is overwritten, even with an empty string, so no line from an earlier level
        // remains. Empty here means "no mission", which is what removes the slot.
        MenuScript::TaskTextt[i] = std::move(line);
    }
    CheckMissionStart();
}

void LevelMissionpage::CheckMissionStart() {
    for (size_t i = 0; i < MissionsObj_ui.size(); ++i) {
        engine::GameObject* slot = MissionsObj_ui[i].get();
        if (!slot) continue;
        const std::optional<std::string>& line = MenuScript::TaskTextt[i];
        if (engine::Transform* child = slot->transform().child(0))
            if (auto* label = child->gameObject()->getComponent<engine::Text>())
                label->text = line.value_or("");
        // Removal is permanent for this page: a later call with more lines does not recreate the
        // slot.
        if (line && line->empty()) {
            engine::GameObject::destroy(slot);
            continue;
        }
        if (auto* image = slot->getComponent<engine::Image>())
            if (i < MyLevelMissionSprite.size()) image->sprite = MyLevelMissionSprite[i];
    }
}

void LevelMissionpage::ButtonClicks(engine::GameObject* button) {
    if (!button) return;
    const std::string& name = button->name();
    if (name == "MissionContinue") {
        if (engine::Transform* parent = button->transform().parent()) parent->gameObject()->setActive(false);
        if (PlayArea::mYScript) PlayArea::mYScript->removeMissionOut();
    } else if (name == "Closemission") {
        PlayArea::LeaveFrozenScreen();
        MenuScript::ComingForLevels = true;
        Loading_RS::levelName = "Menu";
        engine::SceneManager::loadScene("Loading");
    } else if (name == "closehelp") {
        if (engine::Transform* parent = button->transform().parent()) parent->gameObject()->setActive(false);
    }
}
