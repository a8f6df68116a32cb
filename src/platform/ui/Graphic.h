#pragma once
// Something a widget draws: the common part of Image and Text.
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiTypes.h"

namespace engine {

// Where and how one graphic is drawn in a frame (filled by the UI system).
struct UiPaint {
    UiDrawList* out = nullptr;
    UiRect rect;                 // the element on screen, pixels
    float pixelsPerUnit = 1.0f;  // canvas scale times the elements' own scale
    glm::vec4 tint{1.0f};        // multiplies the graphic's colour (button states)
    glm::vec4 clip{0.0f};        // as UiQuad::clip
};

class Graphic : public Component {
  public:
    // Straight-alpha colour; alpha is the graphic's opacity.
    glm::vec4 color{1.0f};
    // Takes pointer input (and blocks what lies below it).
    bool raycastTarget = true;

    float alpha() const { return color.a; }
    void setAlpha(float a) { color.a = a; }

    // Appends this graphic's quads. Called by the UI system for active, enabled graphics only.
    virtual void populate(const UiPaint& paint) const = 0;

  protected:
    Graphic() = default;
    Graphic(const Graphic&) = default;
};

}  // namespace engine
