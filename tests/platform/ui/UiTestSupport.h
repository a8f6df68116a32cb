#pragma once
// A small engine with the UI system for widget tests, and pointer helpers.
#include <glm/glm.hpp>

#include "platform/core/Engine.h"
#include "platform/ui/UiSystem.h"

namespace uitest {

constexpr float kDt = 1.0f / 64.0f;

struct UiEngine {
    engine::Engine e;
    engine::UiSystem& ui;
    explicit UiEngine(int w = 1280, int h = 800) : ui(e.addSystem<engine::UiSystem>()) {
        engine::setLogLevel(engine::LogLevel::Error);
        e.setScreenSize(w, h);
    }
    engine::Input& input() { return e.input(); }
    void frame() { e.frame(kDt); }
    void tap(glm::vec2 p, int finger = 1) {
        e.input().touchDown(finger, p);
        frame();
        e.input().touchUp(finger, p);
        frame();
    }
};

inline bool inside(const engine::UiQuad& q, glm::vec2 mn, glm::vec2 mx, float eps = 0.51f) {
    return q.min.x >= mn.x - eps && q.min.y >= mn.y - eps && q.max.x <= mx.x + eps && q.max.y <= mx.y + eps;
}

}  // namespace uitest
