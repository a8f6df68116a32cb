/*
 * Builds touch controls as UI images under a canvas that the caller makes first and passes in.
 * Each control is a background image carrying the input component, with a smaller image as its
 * child. All inner measures scale with the requested size.
 */
#include "platform/input/OnScreenControls.h"

#include "platform/core/GameObject.h"
#include "platform/input/Joystick.h"
#include "platform/input/VirtualButton.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiBuild.h"

namespace engine {

GameObject* OnScreenControls::makeCanvas(int sortOrder) {
    return engine::makeCanvas("Controls", sortOrder);
}

Joystick* OnScreenControls::addJoystick(GameObject* canvas, float size) {
    const float half = size * 0.5f;
    GameObject* stick = makeImage(canvas, "Joystick", SpriteFactory::ring(256, 14), {0, 0},
                                  {kMargin, kMargin}, {size, size}, {1, 1, 1, 0.55f});
    GameObject* knob = makeImage(stick, "Knob", SpriteFactory::circle(128), {0.5f, 0.5f}, {0, 0},
                                 {size * 0.42f, size * 0.42f}, {1, 1, 1, 0.8f});
    // The knob lies over the ring, so it must not take raycasts meant for the object with the
    // Joystick.
    knob->getComponent<Image>()->raycastTarget = false;
    auto* j = stick->addComponent<Joystick>();
    j->knob = knob;
    // 0.21 is half the knob's 0.42 width: for size 260 the radius is 130 - 54.6 = 75.4.
    j->radius = half - size * 0.21f;  // the knob stays inside the ring
    return j;
}

VirtualButton* OnScreenControls::addActionButton(GameObject* canvas, std::string buttonName, Icon icon,
                                                 int slot, float size) {
    const float step = size + kMargin * 0.5f;
    // Slot 3 gives column 1, row 1; with size 150 the step is 170, so the position is (-210, 210).
    const float col = static_cast<float>(slot % 2), row = static_cast<float>(slot / 2);
    glm::vec2 pos{-(kMargin + col * step), kMargin + row * step};  // the lower-right corner
    GameObject* b = makeImage(canvas, buttonName, SpriteFactory::circle(128), {1, 0}, pos, {size, size},
                              {1, 1, 1, 0.45f});
    GameObject* glyph = makeImage(b, "Icon", SpriteFactory::icon(icon), {0.5f, 0.5f}, {0, 0},
                                  {size * 0.6f, size * 0.6f}, {1, 1, 1, 0.9f});
    glyph->getComponent<Image>()->raycastTarget = false;
    return b->addComponent<VirtualButton>(std::move(buttonName));
}

}  // namespace engine
