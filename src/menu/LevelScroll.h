#pragma once
// Drag-scrollers for the level selection's horizontal strip of level buttons. LevelScroll2 is
// the same for a second strip; the menu controller switches them on (ActiveScroll) and off
// (DeActiveScroll, DeActiveScroll2). Positions are the strip's local x in canvas units.
//
// Every frame while switched on: the drag (DragList.h, decay 0.75), x += Offset × SpeedScroll,
// then at or below Maxlimit the strip is pulled toward Maxlimit and at or above Minlimit toward
// Minlimit (factor 12 × frame time). Maxlimit is therefore the left stop, Minlimit the right one.
#include "menu/DragList.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

class LevelScroll : public engine::Cloneable<LevelScroll, engine::Behaviour> {
  public:
    static LevelScroll* myScript;
    ~LevelScroll() override;

    engine::Ref<engine::GameObject> DragableObj;
    engine::Ref<engine::GameObject> TouchTexture;
    int SpeedScroll = 1000;
    float Maxlimit = 0.0f, Minlimit = 0.0f;
    bool Is_LevelSel = false;
    DragPointer drag;

  protected:
    void onStarted() override;
    void onUpdate() override;
};

class LevelScroll2 : public engine::Cloneable<LevelScroll2, engine::Behaviour> {
  public:
    static LevelScroll2* myScript;
    ~LevelScroll2() override;

    engine::Ref<engine::GameObject> DragableObj;
    engine::Ref<engine::GameObject> TouchTexture;
    int SpeedScroll = 1000;
    float Maxlimit = 0.0f, Minlimit = 0.0f;
    bool Is_LevelSel2 = false;
    DragPointer drag;

  protected:
    void onStarted() override;
    void onUpdate() override;
};

// One frame of a level strip (shared by both scrollers).
void stepLevelStrip(engine::GameObject* strip, const engine::GameObject* touchArea, DragPointer& drag,
                    int speed, float maxLimit, float minLimit);
