#pragma once
// The on-screen joystick. A pointer that goes down inside the joystick's area (its element's
// screen rectangle, or its GuiTexture's) takes hold of the stick until it lifts; the knob follows
// it within `radius` of the area's centre and the axes `horizontalAxis` / `verticalAxis` are
// published through Input::setAxis with the source "joystick": the offset divided by the radius,
// its length clamped to 1 (a diagonal at full tilt gives about ±0.707 on each axis). Release,
// hiding or disabling returns both axes to 0. Each finger is independent: another finger may
// press buttons meanwhile. Driven by UiSystem at the start of the frame.
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/UiTypes.h"

namespace engine {

class GameObject;

class Joystick : public Cloneable<Joystick, Behaviour> {
  public:
    static constexpr const char* kSource = "joystick";

    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    // Knob travel in canvas units; 0 or less uses half the smaller side of the area.
    float radius = 0.0f;
    // Offsets shorter than this fraction of the radius read as 0.
    float deadZone = 0.0f;
    // Moved (its anchored position, in the stick's canvas units) to show the stick; optional.
    // Make it a child element centred in the stick's area. Sticks on the older screen-space
    // layer (a GuiTexture area) have no knob.
    Ref<GameObject> knob;

    Joystick();
    Joystick(const Joystick& o);
    ~Joystick() override;

    // The current axes, each in -1..1.
    glm::vec2 value() const { return value_; }
    bool held() const { return pointer_ != kNoPointer; }
    // The area on screen, pixels.
    UiRect screenArea() const;
    // The radius on screen, pixels.
    float screenRadius() const;

    // ---- driven by UiSystem (screen pixels) ----------------------------------------------------
    // True when the joystick takes the pointer.
    bool pointerDown(int pointerId, glm::vec2 position);
    void pointerMove(int pointerId, glm::vec2 position);
    void pointerUp(int pointerId);

    static const std::vector<Joystick*>& enabledJoysticks();

  protected:
    void onEnabled() override;
    void onDisabled() override;

  private:
    static constexpr int kNoPointer = -1000000;
    void setValue(glm::vec2 v);
    int pointer_ = kNoPointer;
    glm::vec2 value_{0.0f};
};

}  // namespace engine
