#pragma once
// A radar marker placed at a target object. When its group is enabled (its object activated)
// it lays its map icon flat above the target, where the top-down map camera sees it, and keeps
// a pointer next to the dinosaur turned toward the target; the pointer's arrow shows only while
// the target is more than 60 units away.
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class RadarHandler : public engine::Cloneable<RadarHandler, engine::Behaviour> {
  public:
    // The pointer; its first child's first child carries the arrow sprite.
    engine::Ref<engine::GameObject> RadarRef;
    engine::Ref<engine::GameObject> MissionIcon;  // the target's map icon
    bool NeedRadarIcon = true;                    // the marker is live
    bool MainIconMoveOut = true;                  // detach and lay the icon flat (false: only scale it)
    float ScaleVal = 10.0f;                       // icon scale when MainIconMoveOut is false

    void ShowLocationIcon();
    void updateLocationMission();

    // The arrow shows beyond this distance (world units).
    static constexpr float kArrowDistance = 60.0f;
    // Height of the icon and the pointer above the ground.
    static constexpr float kMapHeight = 2.0f;

  protected:
    void onStarted() override;
    void onUpdate() override;
};
