#pragma once
// The play camera's follow behaviour, on the camera's object. It stays `distance` behind and
// `height` above its target, turns with the target's heading (damped), always looks at it, and
// lets the player swing it around the target and raise or lower it by dragging one finger across
// the middle of the screen; a flick coasts and dies away by 0.9 per step. It runs on every
// physics step, holds still for the first 0.3 s, and reads only the target's transform and the
// touches. Between steps it keeps its place relative to the target (after every frame's
// updates), so a target moved every frame does not stutter against a camera moved 50 times a
// second.
//
// Three things a player would otherwise trip over are handled here as well:
//   - a finger that went down on an on-screen control (the joystick, a button) never swings the
//     camera;
//   - the camera never stands behind a wall: when the city is between it and its target it moves
//     in, just in front of the wall (camera_math::clearOfWalls), but never into the dinosaur:
//     where moving in would put it inside `keepOutOf`'s box it rises over the dinosaur instead,
//     and comes down again, gently, once the wall is passed;
//   - what still stands between the camera and its target (a tree, a lamp, the corner of a
//     house) is cut out of the picture around the line of sight (Camera::cutaway...), so the
//     dinosaur is never hidden.
//
// Units: metres, degrees, screen pixels.
#include <cstdint>
#include <glm/glm.hpp>

#include "camera/CameraMath.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/render/Mesh.h"

namespace engine {
class Transform;
class GameObject;
}  // namespace engine

class CameraSmoothFollowWithRotation
    : public engine::Cloneable<CameraSmoothFollowWithRotation, engine::Behaviour> {
  public:
    // The behaviour, published when its object is created; cleared if that object dies.
    static CameraSmoothFollowWithRotation* Instance;

    CameraSmoothFollowWithRotation();
    ~CameraSmoothFollowWithRotation() override;

    // The object to orbit (scene content); `target` follows it from the start sequence on.
    engine::Ref<engine::GameObject> _tFreeHandView;
    engine::Ref<engine::GameObject> target;
    float distance = 15.0f;  // horizontal distance behind the target
    float height = 5.5f;     // above the target; vertical drags keep it within 0..10
    // y: yaw offset from the target's heading in degrees (changed by horizontal drags);
    // x: forced to 0 every step; z: not read.
    glm::vec3 rotationOffSet{0.0f, 10.0f, 0.0f};
    float rotationDamping = 3.0f;
    float heightDamping = 2.0f;
    // The drag area, screen pixels, computed at start.
    float XTouchSwipeLowerLimit = 0.0f, XTouchSwipeHighrLimit = 0.0f;
    float YTouchSwipeLowerLimit = 0.0f, YTouchSwipeHigherLimit = 0.0f;
    bool startView = true;          // held while true
    bool ShownFull = false;         // held while false
    bool isSingleTouch = false;     // a one-finger drag is in progress
    glm::vec3 mv_InitialPos{0.0f};  // pointer position at the previous step, pixels
    float xDiff = 0.0f, yDiff = 0.0f;
    float xOffset = 0.0f, yOffset = 0.0f;  // current swing and lift speeds
    float mf_FreeHandResponse = 0.1f;      // drag sensitivity
    // Layers the camera keeps clear of (0: no wall check).
    std::uint32_t wallLayers = camera_math::kWallLayers;
    // False while another view places the camera (CamScript's views): the drags are still read
    // (rotationOffSet.y, height), so that view can swing with them, but the camera is not moved.
    bool followsTarget = true;
    // The dinosaur the camera must never enter: an object and a box in its own space (metres),
    // kept `keepOutMargin` clear of. No object: no such check.
    engine::Ref<engine::GameObject> keepOutOf;
    engine::Bounds keepOutBounds;
    float keepOutMargin = 1.0f;
    // The clearance cut out of the picture: radius around the line of sight at the camera and
    // at the target (metres); the cut stops that far short of the target.
    float clearanceNearRadius = 3.0f;
    float clearanceTargetRadius = 1.2f;
    // On a screen taller than wide the camera looks this many degrees below its target, so that
    // the dinosaur stands higher in the picture and its tail keeps off the stick in the corner
    // below (the camera's place does not change).
    float tallScreenTiltDegrees = 0.0f;
    // How fast the camera comes down again after rising over a wall, degrees a second.
    static constexpr float kLiftSettleSpeed = 40.0f;

    void makeCamMove();
    void shownful();

    // Distance beyond which objects on layers 8 to 11 are not drawn, metres.
    static constexpr float kSmallObjectCullDistance = 200.0f;

  protected:
    void onCreated() override;
    void onStarted() override;
    void onFixedUpdate() override;
    void onLateUpdate() override;
    void onEnabled() override;

  private:
    void setFollowValues();
    void touchSwing();
    void follow(float dt);
    void place(const glm::vec3& targetPosition);
    bool insideKeepOut(const glm::vec3& p) const;
    // Where the camera stands when its place relative to the target is `offset` raised by
    // `liftDegrees` toward straight above the target, moved in front of any wall.
    glm::vec3 liftedPlace(const glm::vec3& t, float liftDegrees) const;
    bool insideDragArea(glm::vec2 p) const;

    // What the last step decided: the camera's place relative to the target (before any wall
    // pulled it in), its height and heading. Invalid until the first step after enabling.
    bool haveState_ = false;
    glm::vec3 offset_{0.0f};
    float freeHeight_ = 0.0f;
    float lastYaw_ = 0.0f;
    float lift_ = 0.0f;           // degrees the camera is raised over a wall now
    double lastPlaced_ = -1.0;    // unscaled time of the last placement
    int lastFinger_ = kNoFinger;  // the first touch's finger at the previous step
    static constexpr int kNoFinger = -1000000;
};
