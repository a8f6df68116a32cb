/*
 * Turns one pointer's screen position into a tilt of length 1 at most, hands it to Input as two
 * axis shares and moves the knob to match. pointerDown claims a pointer id, pointerMove and
 * pointerUp ignore other ids, and each change of tilt goes through setValue. Sticks join a shared
 * registry when enabled and leave it when disabled or destroyed.
 */
#include "platform/input/Joystick.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/GuiTexture.h"
#include "platform/ui/UiElement.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiSystem.h"

namespace engine {

Joystick::Joystick() = default;
// Copies the settings only: the copy starts unheld and centred even if the source is being
// dragged.
Joystick::Joystick(const Joystick& o)
    : Cloneable(o),
      horizontalAxis(o.horizontalAxis),
      verticalAxis(o.verticalAxis),
      radius(o.radius),
      deadZone(o.deadZone),
      knob(o.knob) {}
Joystick::~Joystick() {
    uilayout::Registry<Joystick>::remove(this);
}

const std::vector<Joystick*>& Joystick::enabledJoysticks() {
    return uilayout::Registry<Joystick>::list();
}

void Joystick::onEnabled() {
    UiSystem::find();  // tells the developer once when nothing will drive the stick
    uilayout::Registry<Joystick>::add(this);
}

void Joystick::onDisabled() {
    uilayout::Registry<Joystick>::remove(this);
    pointer_ = kNoPointer;
    setValue({0.0f, 0.0f});
}

UiRect Joystick::screenArea() const {
    uilayout::Placement p;
    if (uilayout::placementOf(*gameObject(), p)) return p.screen();
    if (auto* g = gameObject()->getComponent<GuiTexture>()) return g->screenRect();
    return {};
}

float Joystick::screenRadius() const {
    uilayout::Placement p;
    if (uilayout::placementOf(*gameObject(), p)) {
        float units = radius > 0.0f ? radius : 0.5f * std::min(p.local.width, p.local.height);
        // Canvas units to pixels: a radius of 50 at scale 2 gives 100.
        return units * std::abs(p.mapping.scale.x);
    }
    UiRect a = screenArea();
    return radius > 0.0f ? radius : 0.5f * std::min(a.width, a.height);
}

bool Joystick::pointerDown(int id, glm::vec2 pos) {
    if (held() || !isActiveAndEnabled()) return false;
    // Set before the move, which ignores a pointer that does not hold the stick.
    pointer_ = id;
    pointerMove(id, pos);
    return true;
}

void Joystick::pointerMove(int id, glm::vec2 pos) {
    if (id != pointer_) return;
    float r = screenRadius();
    if (!(r > 0.0f)) return;
    glm::vec2 v = (pos - screenArea().center()) / r;
    float len = glm::length(v);
    // With a radius of 100 pixels, an offset of (150, 0) is (1.5, 0) here and becomes (1, 0),
    // keeping its direction.
    if (len > 1.0f) v /= len;
    if (len < deadZone) v = {0.0f, 0.0f};
    setValue(v);
}

void Joystick::pointerUp(int id) {
    if (id != pointer_) return;
    pointer_ = kNoPointer;
    setValue({0.0f, 0.0f});
}

void Joystick::setValue(glm::vec2 v) {
    value_ = v;
    if (Engine::exists()) {
        Input& in = Engine::current().input();
        in.setAxis(horizontalAxis, kSource, v.x);
        in.setAxis(verticalAxis, kSource, v.y);
    }
    if (GameObject* k = knob.get()) {
        // The knob is a child: its units are the stick's own local units.
        uilayout::Placement p;
        float units = 0.0f;
        if (uilayout::placementOf(*gameObject(), p))
            units = radius > 0.0f ? radius : 0.5f * std::min(p.local.width, p.local.height);
        glm::vec3 lp = k->transform().localPosition();
        // v is a fraction of the radius, so (0.6, 0.8) with 50 units puts the knob at (30, 40); z
        // is kept.
        k->transform().setLocalPosition({v.x * units, v.y * units, lp.z});
    }
}

}  // namespace engine
