#include "camera/CameraSmoothFollowWithRotation.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiSystem.h"

CameraSmoothFollowWithRotation* CameraSmoothFollowWithRotation::Instance = nullptr;

CameraSmoothFollowWithRotation::CameraSmoothFollowWithRotation() {
    method("makeCamMove", &CameraSmoothFollowWithRotation::makeCamMove);
    method("shownful", &CameraSmoothFollowWithRotation::shownful);
}

CameraSmoothFollowWithRotation::~CameraSmoothFollowWithRotation() {
    if (Instance == this) Instance = nullptr;
}

void CameraSmoothFollowWithRotation::onCreated() {
    Instance = this;
}

void CameraSmoothFollowWithRotation::onStarted() {
    if (auto* cam = gameObject()->getComponent<engine::Camera>()) {
        for (float& d : cam->layerCullDistances) d = 0.0f;
        for (int layer = 8; layer <= 11; ++layer) cam->layerCullDistances[layer] = kSmallObjectCullDistance;
    }
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    XTouchSwipeLowerLimit = w / 10.0f;
    XTouchSwipeHighrLimit = w - w / 9.0f;
    YTouchSwipeLowerLimit = h * 0.125f;
    YTouchSwipeHigherLimit = h - h / 10.0f;
    invoke("makeCamMove", 0.1f);
    setFollowValues();
}

void CameraSmoothFollowWithRotation::setFollowValues() {
    target = _tFreeHandView;
    distance = 15.0f;
    height = 5.5f;
    rotationOffSet = {0.0f, 10.0f, 0.0f};
    rotationDamping = 3.0f;
    heightDamping = 2.0f;
}

void CameraSmoothFollowWithRotation::makeCamMove() {
    startView = false;
    invoke("shownful", 0.2f);
}

void CameraSmoothFollowWithRotation::shownful() {
    ShownFull = true;
    setFollowValues();
}

bool CameraSmoothFollowWithRotation::insideDragArea(glm::vec2 p) const {
    return p.x > XTouchSwipeLowerLimit && p.x < XTouchSwipeHighrLimit && p.y > YTouchSwipeLowerLimit &&
           p.y < YTouchSwipeHigherLimit;
}

void CameraSmoothFollowWithRotation::onFixedUpdate() {
    if (startView || !target || !ShownFull) return;
    touchSwing();
    if (followsTarget) follow(engine::Time::fixedDeltaTime());
}

void CameraSmoothFollowWithRotation::touchSwing() {
    const engine::Input& in = engine::Engine::current().input();
    if (in.touchCount() == 1) {
        const engine::Touch& t = in.touch(0);
        const glm::vec2 p = t.position;
        // A frame may run no physics step, so the Began phase can pass unseen: a finger that was
        // not there at the previous step has just begun as well.
        const bool begun = t.phase == engine::TouchPhase::Began || t.fingerId != lastFinger_;
        const bool ended = t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled;
        const auto* ui = engine::Engine::current().system<engine::UiSystem>();
        const bool onControl = ui && ui->isPointerCaptured(t.fingerId);
        bool drag = false;
        if (begun && !ended && insideDragArea(p) && !onControl) {
            mv_InitialPos = glm::vec3(p, 0.0f);
            isSingleTouch = true;
            drag = true;
        } else if (ended) {
            isSingleTouch = false;
        } else {
            if (begun) isSingleTouch = false;  // a new finger outside the area, or on a control
            drag = isSingleTouch;
        }
        if (drag) {
            xDiff = p.x - mv_InitialPos.x;
            yDiff = p.y - mv_InitialPos.y;
            mv_InitialPos = glm::vec3(p, 0.0f);
            if (std::abs(xDiff) > 0.001f) xOffset = xDiff * mf_FreeHandResponse;
            if (std::abs(yDiff) > 0.001f) yOffset = yDiff * mf_FreeHandResponse;
        }
        lastFinger_ = ended ? kNoFinger : t.fingerId;
    } else {
        isSingleTouch = false;
        lastFinger_ = kNoFinger;
    }
    xOffset *= 0.9f;
    yOffset *= 0.9f;
    rotationOffSet.x = 0.0f;
    rotationOffSet.y -= xOffset;
    height = std::clamp(height - yOffset, 0.0f, 10.0f);
}

void CameraSmoothFollowWithRotation::follow(float dt) {
    engine::Transform& cam = transform();
    const engine::Transform& tt = target->transform();
    const glm::vec3 t = tt.position();
    const float targetYaw = tt.eulerAngles().y;
    // The camera's height and heading as the last step left them. Kept here rather than read
    // back: the frame's placement may have pulled the camera in front of a wall, and damping from
    // there would sink it toward the target behind every wall.
    const float camHeight = haveState_ ? freeHeight_ : cam.position().y;
    const float camYaw = haveState_ ? lastYaw_ : cam.eulerAngles().y;

    const float wantedHeight = camera_math::lerpClamped(camHeight, t.y + height, heightDamping * dt);
    const float yaw = camera_math::lerpAngle(camYaw, targetYaw - rotationOffSet.y, rotationDamping * dt);
    glm::vec3 pos = t + engine::quatFromEuler({0.0f, yaw, 0.0f}) * glm::vec3(0.0f, 0.0f, -distance);
    pos = camera_math::lerpClamped(pos, glm::vec3(t.x, t.y + distance, t.z), dt * 0.5f);
    pos.y = wantedHeight;
    offset_ = pos - t;
    freeHeight_ = pos.y;
    lastYaw_ = yaw;
    haveState_ = true;
    place(t);
}

void CameraSmoothFollowWithRotation::onLateUpdate() {
    // The dinosaur moves every frame and the follow steps with the physics (50 a second): between
    // steps the camera keeps its place relative to the target, so the picture never stutters.
    if (startView || !target || !ShownFull || !haveState_ || !followsTarget) return;
    place(target->transform().position());
}

void CameraSmoothFollowWithRotation::onEnabled() {
    haveState_ = false;
}

void CameraSmoothFollowWithRotation::place(const glm::vec3& t) {
    engine::Transform& cam = transform();
    glm::vec3 pos = t + offset_;
    if (wallLayers != 0) pos = camera_math::clearOfWalls(t, pos, wallLayers);
    cam.setPosition(pos);
    cam.lookAt(t);
}
