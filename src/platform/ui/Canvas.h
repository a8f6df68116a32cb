#pragma once
// The root of a tree of widgets drawn over the 3D scene.
//
// A Canvas covers the whole screen. Its elements are laid out in canvas units of a reference
// resolution (1280 × 800 by default) scaled to the real screen: scaleFactor() pixels per unit,
// a blend in log space of the width and height ratios (matchWidthOrHeight 0 follows the width,
// 1 the height, 0.5 both equally), or with CanvasScaleMode::Expand the smaller of the two ratios,
// so the whole reference rectangle is on screen whatever the screen's shape (the canvas is then
// at least the reference size in both directions, and exactly it in one). A canvas may give a
// second reference for screens taller than wide (portraitReferenceResolution, unused while zero),
// so that a layout made for a tall screen is not shrunk to the width of a wide one. The canvas
// object's own transform is ignored.
//
// Drawing order: canvases by sortOrder (ties: the one enabled first), and inside a canvas the
// hierarchy order (a parent before its children, children in sibling order); later draws on
// top and takes pointer input first. A Canvas under another Canvas is only an element of it.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/DesignScreen.h"

namespace engine {

enum class CanvasScaleMode {
    MatchWidthOrHeight,  // the log-space blend of matchWidthOrHeight
    Expand,              // the smaller ratio: nothing laid out inside the reference leaves the screen
};

class Canvas : public Cloneable<Canvas, Component> {
  public:
    int sortOrder = 0;
    glm::vec2 referenceResolution = designScreen();
    glm::vec2 portraitReferenceResolution{0.0f};  // on screens taller than wide, when set
    CanvasScaleMode scaleMode = CanvasScaleMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.5f;  // used by MatchWidthOrHeight only

    Canvas();
    Canvas(const Canvas& o);
    ~Canvas() override;

    // Pixels per canvas unit for the current screen size (always > 0).
    float scaleFactor() const;
    // The reference in use on the current screen: the portrait one on a tall screen when set.
    glm::vec2 activeReference() const;
    // The screen in canvas units.
    glm::vec2 size() const;
    // No Canvas on any ancestor.
    bool isRoot() const;
    // Enabled canvases on active objects, in the order they were enabled.
    static const std::vector<Canvas*>& enabledCanvases();
    std::uint64_t enableSequence() const { return enableSeq_; }

  protected:
    void onEnabled() override;
    void onDisabled() override;

  private:
    std::uint64_t enableSeq_ = 0;
};

}  // namespace engine
