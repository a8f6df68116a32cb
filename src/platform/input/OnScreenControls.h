#pragma once
// The default layout of the touch controls, where a thumb expects them: the joystick in the
// bottom-left corner, action buttons in the bottom-right corner (slot 0 in the corner, slot 1
// to its left, slot 2 above slot 0, slot 3 above slot 1). Sizes and margins are canvas units.
#include <string>

#include "platform/ui/SpriteFactory.h"

namespace engine {

class GameObject;
class Joystick;
class VirtualButton;

struct OnScreenControls {
    static constexpr float kMargin = 40.0f;
    static constexpr float kJoystickSize = 260.0f;
    static constexpr float kButtonSize = 150.0f;

    // A canvas for the controls, above the game's HUD by default.
    static GameObject* makeCanvas(int sortOrder = 50);
    // A joystick object "Joystick" with a ring base and a knob child "Knob".
    static Joystick* addJoystick(GameObject* canvas, float size = kJoystickSize);
    // A round action button showing `icon`, named after the button it presses.
    static VirtualButton* addActionButton(GameObject* canvas, std::string buttonName, Icon icon, int slot = 0,
                                          float size = kButtonSize);
};

}  // namespace engine
