#pragma once
// The rectangle of a widget, placed inside its parent's rectangle (a RectTransform).
//
// Units are canvas units (see Canvas.h). The anchors are fractions of the parent rectangle;
// equal anchors pin the element to one point of the parent, different ones stretch it with the
// parent. `size` is the element's size beyond the anchors' span (the whole size when the anchors
// are equal). The element's position is its transform's localPosition (x, y; z is ignored): the
// offset of its pivot from the anchors' reference point. So a position tween of the transform
// moves the element in canvas units. localScale (x, y) scales the element and its children about
// the pivot; rotation is ignored (widgets are axis-aligned).
//
// An object under a canvas without a UiElement behaves as one stretched over its parent,
// offset by its localPosition.
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/ui/UiTypes.h"

namespace engine {

class GameObject;
class Canvas;

class UiElement : public Cloneable<UiElement, Component> {
  public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 size{100.0f, 100.0f};
    // Children draw only inside this element's rectangle (and take input only there).
    bool clipChildren = false;

    glm::vec2 anchoredPosition() const;
    void setAnchoredPosition(glm::vec2 p);  // keeps the transform's z
    // Both anchors at one point of the parent (0..1), with the pivot there too.
    void setAnchor(glm::vec2 anchorAndPivot);
    void setAnchors(glm::vec2 min, glm::vec2 max);
    // Covers the parent exactly.
    void stretch();

    // The rectangle in the parent's unscaled canvas units (what layout gives before scaling).
    UiRect rectInParent(glm::vec2 parentSize) const;
    // The rectangle on screen in pixels; empty when the object is not under a canvas.
    UiRect screenRect() const;
};

// The screen rectangle (pixels) of any object under a canvas, with or without a UiElement;
// empty when it is not under one. `canvasOut`, when given, receives the root canvas.
UiRect uiScreenRect(const GameObject& object, Canvas** canvasOut = nullptr);
// The root canvas above (or on) an object; null when none.
Canvas* uiRootCanvas(const GameObject& object);

}  // namespace engine
