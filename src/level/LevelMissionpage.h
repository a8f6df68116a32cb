#pragma once
// The mission briefing page shown over the play scene before a mission-mode level starts: the
// level's mission lines with their pictures and the time limit. "MissionContinue" starts the
// countdown; "Closemission" goes back to the menu; "closehelp" closes a help panel.
#include <array>
#include <vector>

#include "level/PageEntry.h"
#include "missions/TargetKind.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/UiTypes.h"

namespace engine {
class Text;
}

class LevelMissionpage : public engine::Cloneable<LevelMissionpage, engine::Behaviour> {
  public:
    // Set when the page starts and every time it becomes visible; cleared if the page dies.
    static LevelMissionpage* mee;

    LevelMissionpage() = default;
    ~LevelMissionpage() override;

    float val = 500.0f;
    PageElements movefrom_obj, scalefrom_obj, fromLeft_obj, fromDown_obj, fromRight_obj;

    // The four mission slots, each with a picture (Image) and a text label as its first child.
    std::array<engine::Ref<engine::GameObject>, 4> MissionsObj_ui;
    // The picture of each slot in slot order, filled by the mission assignment.
    std::vector<engine::Sprite> MyLevelMissionSprite;
    engine::Ref<engine::Text> MissionTime_txt;

    // The design's <kind>_image fields: the picture of each target kind (scene content; empty
    // for a kind whose registry row names no picture).
    std::array<engine::Sprite, kTargetKindCount> KindPictures{};

    // Non-empty mission lines of the level, counted by TasksinLevel.
    int TotalTasksInlevels = 0;

    // Copies level `ccl`'s four mission lines into the shared mission texts (a level without a
    // record gets four empty lines) and shows them.
    void TasksinLevel(int ccl);
    // Writes the shared mission lines into the slots; empty lines destroy their slot, the others
    // get the picture of their position.
    void CheckMissionStart();
    void ButtonClicks(engine::GameObject* button);

    // The picture of a kind.
    engine::Sprite pictureFor(TargetKind kind) const { return KindPictures[kindIndex(kind)]; }

    // Index in scalefrom_obj of the element hidden on the first level.
    static constexpr size_t kFirstLevelHiddenScaleElement = 5;

  protected:
    void onStarted() override;
    void onEnabled() override;
};
