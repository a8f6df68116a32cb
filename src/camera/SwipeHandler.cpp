/*
 * Turns pointer input into map camera positions and orthographic sizes. A press stores the
 * camera's position as an anchor and clears the accumulated drag; dragging then places the camera
 * at anchor plus drag. Zooming also rescales SwipeSpeed, so the same drag covers more ground when
 * more of the map is in view.
 */
#include "camera/SwipeHandler.h"

#include "level/GamePlayScript.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiSystem.h"

void SwipeHandler::onStarted() {
    if (engine::Camera* cam = bigMapView.get()) SwipeSpeed = cam->orthographicSize * 0.02f;
}

void SwipeHandler::onUpdate() {
    engine::Camera* cam = bigMapView.get();
    if (!cam) return;
    const engine::Input& in = engine::Engine::current().input();
    bool pressed = in.getMouseButtonDown(0);
    // Any finger that has just landed counts, so a second finger put down during a drag anchors it
    // afresh.
    for (const engine::Touch& t : in.touches()) pressed = pressed || t.phase == engine::TouchPhase::Began;
    engine::Transform& tr = cam->gameObject()->transform();
    if (pressed) {
        currentStartPosition = offset = tr.position();
        curScreenPoint = glm::vec3(0.0f);
    }
    if (GamePlayScript::dragBegin) {
        const auto* ui = engine::Engine::current().system<engine::UiSystem>();
        const glm::vec2 d = ui ? ui->pointerDelta() * kPointerAxisScale : glm::vec2(0.0f);
        curScreenPoint += glm::vec3(-d.x, 0.0f, -d.y) * SwipeSpeed;
        tr.setPosition(offset + curScreenPoint);
    }
}

void SwipeHandler::ButtonClick(engine::GameObject* obj) {
    engine::Camera* cam = bigMapView.get();
    if (!obj || !cam) return;
    engine::Camera* second = bigMap2View.get();
    if (obj->name() == "ZoomIn") {
        // From 100 a click lands on 50; the next one leaves the size alone and sets SwipeSpeed to
        // 50 x 0.03 = 1.5.
        if (cam->orthographicSize > kMinZoom) {
            cam->orthographicSize -= kZoomStep;
            if (second) second->orthographicSize -= kZoomStep;
        }
        SwipeSpeed = cam->orthographicSize * 0.03f;
    } else if (obj->name() == "ZoomOut") {
        if (cam->orthographicSize < kMaxZoom) {
            cam->orthographicSize += kZoomStep;
            if (second) second->orthographicSize += kZoomStep;
        }
        SwipeSpeed = cam->orthographicSize * 0.03f;
    }
}
