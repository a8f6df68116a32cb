#pragma once
// A screen-space button of the virtual-button kit. While its object is active and the component
// enabled, its name is registered with Input (virtualButtonExists); while any pointer lies inside
// its screen rectangle the named button is held in Input (getButtonDown in the frame it starts,
// getButton while a finger stays, getButtonUp when the last one leaves or lifts). A pointer that
// slides in from outside presses it too; one held by a joystick or a widget button does not.
//
// The rectangle: the object's element on a canvas if it is under one, otherwise its GuiTexture's
// screen rectangle, otherwise `pixelRect`. Driven by UiSystem at the start of the frame.
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/ui/UiTypes.h"

namespace engine {

class VirtualButton : public Cloneable<VirtualButton, Behaviour> {
  public:
    std::string buttonName = "Jump";
    UiRect pixelRect;  // screen pixels, used when there is no element or GuiTexture

    VirtualButton() = default;
    explicit VirtualButton(std::string name) : buttonName(std::move(name)) {}
    VirtualButton(const VirtualButton& o);
    ~VirtualButton() override;

    UiRect screenRect() const;
    // A pointer held it in the current frame.
    bool pressed() const { return pressed_; }

    // Driven by UiSystem.
    void setPressed(bool on) { pressed_ = on; }
    static const std::vector<VirtualButton*>& enabledButtons();

  protected:
    void onEnabled() override;
    void onDisabled() override;

  private:
    std::string registered_;  // the name registered with Input, empty when none
    bool pressed_ = false;
};

}  // namespace engine
