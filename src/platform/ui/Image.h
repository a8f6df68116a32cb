#pragma once
// A picture in a widget's rectangle, with an optional partial fill (progress bars, wipes,
// round timers).
#include "platform/ui/Graphic.h"

namespace engine {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

class Image : public Cloneable<Image, Graphic> {
  public:
    Sprite sprite;  // no texture: a flat rectangle of `color`
    FillMethod fillMethod = FillMethod::None;
    // 0 draws nothing, 1 the whole picture; clamped to 0..1.
    float fillAmount = 1.0f;
    // Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 from the bottom, 1 from
    // the top. Radial360: the start direction, 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    // Keep the sprite's proportions inside the rectangle (centred).
    bool preserveAspect = false;

    Image() = default;
    explicit Image(Sprite s) : sprite(s) {}

    void populate(const UiPaint& paint) const override;
};

}  // namespace engine
