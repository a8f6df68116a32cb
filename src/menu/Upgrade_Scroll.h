#pragma once
// The vertical twin of DailyReward_Scroll: the dinosaur list's dragged column of entries, with
// inertia (decay 0.9 a frame) and a scroll-bar thumb that moves against it. The list's y (canvas
// units, its local position) stays between Minlimit (the lower stop, the top of the list in
// view) and Maxlimit (the upper stop, its end in view); beyond either it is pulled back with
// factor 12 × frame time while the thumb, placed by its centre as a fraction of the screen's
// height, is pulled to 0.125 or 0.495 with factor 10 × frame time. Drags are refused while the
// pop-up object `Camera_Popup` is active.
#include "menu/DragList.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

class Upgrade_Scroll : public engine::Cloneable<Upgrade_Scroll, engine::Behaviour> {
  public:
    static Upgrade_Scroll* myScript;
    ~Upgrade_Scroll() override;

    engine::Ref<engine::GameObject> DragableObj;
    engine::Ref<engine::GameObject> ScrollerObj;  // its vertical anchor is the thumb's place (0..1)
    int SpeedScroll = 1000;
    float Maxlimit = 0.0f, Minlimit = 0.0f;
    engine::Ref<engine::GameObject> TouchTexture;
    engine::Ref<engine::GameObject> Camera_Popup;
    bool Is_OnTexture = false, MouseClickDown = false, isMoving = false;
    float Diff_Y = 0.0f, Init_X = 0.0f, Offset = 0.0f;
    float Travelled = 0.0f;  // pixels the pointer moved since it went down (see DragList.h)
    bool Is_UpgradePage = false;

  protected:
    void onStarted() override;
    void onEnabled() override { Is_UpgradePage = true; }
    void onDisabled() override { Is_UpgradePage = false; }
    void onUpdate() override;

  private:
    float thumb() const;
    void setThumb(float y);
};
