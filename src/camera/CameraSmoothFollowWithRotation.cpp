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
    if (!followsTarget) {
        // Another view places the camera: nothing is cut away for it.
        if (auto* c = gameObject()->getComponent<engine::Camera>()) c->cutawayFocusRadius = 0.0f;
        return;
    }
    if (startView || !target || !ShownFull || !haveState_) return;
    place(target->transform().position());
}

void CameraSmoothFollowWithRotation::onEnabled() {
    haveState_ = false;
    lift_ = 0.0f;
    lastPlaced_ = -1.0;
}

bool CameraSmoothFollowWithRotation::insideKeepOut(const glm::vec3& p) const {
    if (!keepOutOf || keepOutBounds.empty()) return false;
    const glm::vec3 local = keepOutOf->transform().inverseTransformPoint(p);
    const glm::vec3 m(keepOutMargin);
    engine::Bounds b = keepOutBounds;
    b.min -= m;
    b.max += m;
    return b.contains(local);
}

glm::vec3 CameraSmoothFollowWithRotation::liftedPlace(const glm::vec3& t, float liftDegrees) const {
    glm::vec3 off = offset_;
    if (liftDegrees > 0.0f) {
        // Turn the offset up about the horizontal axis across it, keeping its length.
        const float len = glm::length(off);
        const glm::vec2 flat(off.x, off.z);
        const float along = glm::length(flat);
        const float pitch = std::atan2(off.y, along) + glm::radians(liftDegrees);
        const float up = std::min(pitch, glm::radians(88.0f));
        const glm::vec2 dir = along > 1e-4f ? flat / along : glm::vec2(0.0f, -1.0f);
        off = glm::vec3(dir.x * std::cos(up), std::sin(up), dir.y * std::cos(up)) * len;
    }
    const glm::vec3 wanted = t + off;
    return wallLayers != 0 ? camera_math::clearOfWalls(t, wanted, wallLayers) : wanted;
}

void CameraSmoothFollowWithRotation::place(const glm::vec3& t) {
    engine::Transform& cam = transform();
    // The least lift that keeps the camera out of the dinosaur (walls always stay behind it).
    constexpr float kStep = 10.0f, kMaxLift = 90.0f;
    float need = 0.0f;
    glm::vec3 pos = liftedPlace(t, 0.0f);
    while (insideKeepOut(pos) && need < kMaxLift) {
        need += kStep;
        pos = liftedPlace(t, need);
    }
    // Rise at once, come down gently.
    const double now = engine::Engine::current().unscaledTime();
    const float dt = lastPlaced_ < 0.0 ? 0.0f : static_cast<float>(now - lastPlaced_);
    lastPlaced_ = now;
    lift_ = std::max(need, lift_ - kLiftSettleSpeed * std::clamp(dt, 0.0f, 0.1f));
    if (lift_ > need) {
        const glm::vec3 settled = liftedPlace(t, lift_);
        if (!insideKeepOut(settled)) pos = settled;
    }
    cam.setPosition(pos);
    const engine::Engine& e = engine::Engine::current();
    if (tallScreenTiltDegrees > 0.0f && e.screenHeight() > e.screenWidth()) {
        // Below the target by the tilt as seen from the camera.
        const float drop = glm::length(t - pos) * std::tan(glm::radians(tallScreenTiltDegrees));
        cam.lookAt(t - glm::vec3(0.0f, drop, 0.0f));
    } else {
        cam.lookAt(t);
    }
    if (auto* c = gameObject()->getComponent<engine::Camera>()) {
        c->cutawayFocus = t;
        c->cutawayFocusRadius = clearanceTargetRadius;
        c->cutawayCameraRadius = clearanceNearRadius;
        c->cutawayLayers = ~(1u << camera_math::kPlayerLayer);
    }
}
