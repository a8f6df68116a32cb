#pragma once
// The daily-reward page's horizontally dragged list of day cards, with inertia (decay 0.75 a
// frame) and a scroll-bar thumb that moves against it. The list's x (canvas units, its local
// position) stays between Maxlimit (the left stop) and Minlimit (the right stop): beyond either
// it is pulled back with factor 12 × frame time while the thumb, placed by its centre as a
// fraction of the screen's width, is pulled to 0.59 or 0.36 with factor 10 × frame time.
#include "menu/DragList.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

class DailyReward_Scroll : public engine::Cloneable<DailyReward_Scroll, engine::Behaviour> {
  public:
    static DailyReward_Scroll* myScript;
    ~DailyReward_Scroll() override;

    engine::Ref<engine::GameObject> DragableObj;
    engine::Ref<engine::GameObject> ScrollerObj;  // its horizontal anchor is the thumb's place (0..1)
    int SpeedScroll = 1000;
    float Maxlimit = 0.0f, Minlimit = 0.0f;
    engine::Ref<engine::GameObject> TouchTexture;
    bool Is_OnTexture = false;
    float Diff_Y = 0.0f, Init_X = 0.0f, Offset = 0.0f;
    float Travelled = 0.0f;  // pixels the pointer moved since it went down (see DragList.h)
    bool MouseClickDown = false, isMoving = false;
    bool Is_DailRewardPage = false;

  protected:
    void onStarted() override;
    void onEnabled() override { Is_DailRewardPage = true; }
    void onDisabled() override { Is_DailRewardPage = false; }
    void onUpdate() override;

  private:
    float thumb() const;
    void setThumb(float x);
};
