#pragma once
// A radar marker placed at a target object. When its group is enabled (its object activated)
// it lays its map icon flat above the target, where the top-down map camera sees it, and keeps
// a pointer next to the dinosaur turned toward the target; the pointer's arrow shows only while
// the target is more than 60 units away.
//
// The art on top of those rules: of all the arrows showing, the three nearest targets' are drawn
// full size and strong, the next three fainter and the rest barely, an arrow that points the
// same way as a nearer one fades out (the nearer one says it: a herd gives one arrow), and every
// arrow fades a little with distance, so a player sees at a glance where the nearest targets are
// and a level with dozens of them does not ring the dinosaur with arrows. Arrows nearer the main
// camera than the dinosaur is are shrunk to the size on screen of one at the dinosaur.
#include <glm/glm.hpp>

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

    ~RadarHandler() override;

    // How many of the nearest arrows are drawn strong, and how many after them faint.
    static constexpr int kStrongArrows = 3, kFaintArrows = 3;
    // Two arrows point the same way when their directions are closer than about 14 degrees; the
    // farther one's strength is then multiplied by kRepeatedFade (its sprite stays enabled).
    static constexpr float kSameWay = 0.97f, kRepeatedFade = 0.0f;
    // The least scale of an arrow shrunk for being near the camera.
    static constexpr float kNearestScale = 0.2f;

  protected:
    void onStarted() override;
    void onUpdate() override;
    void onEnabled() override;
    void onDisabled() override;

  private:
    void styleArrow(engine::GameObject& arrow, float distance);
    float distance_ = 0.0f;  // from the pointer to the icon, this frame
    glm::vec2 way_{0.0f};    // unit direction (x, z) from the pointer to the icon, this frame
    bool arrowShown_ = false;
};
