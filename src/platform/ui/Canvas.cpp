/*
 * Works out how many screen pixels one canvas unit covers and how large the canvas is in those
 * units, and keeps a list of the enabled canvases. activeReference() picks the reference
 * resolution by the screen's shape, scaleFactor() fits it to the screen and size() divides the
 * screen by that factor. Enabling a canvas gives it a fresh sequence number and registers it;
 * disabling or destroying it takes it off the list.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/DesignScreen.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiLayout.h"

namespace engine {

namespace uilayout {
std::uint64_t nextEnableSequence() {
    static std::uint64_t n = 0;
    return ++n;
}
}  // namespace uilayout

Canvas::Canvas() = default;
Canvas::Canvas(const Canvas& o)
    : Cloneable(o),
      sortOrder(o.sortOrder),
      referenceResolution(o.referenceResolution),
      portraitReferenceResolution(o.portraitReferenceResolution),
      scaleMode(o.scaleMode),
      matchWidthOrHeight(o.matchWidthOrHeight) {}
Canvas::~Canvas() {
    uilayout::Registry<Canvas>::remove(this);
}

void Canvas::onEnabled() {
    enableSeq_ = uilayout::nextEnableSequence();
    uilayout::Registry<Canvas>::add(this);
}
void Canvas::onDisabled() {
    uilayout::Registry<Canvas>::remove(this);
}

const std::vector<Canvas*>& Canvas::enabledCanvases() {
    return uilayout::Registry<Canvas>::list();
}

namespace {
glm::vec2 screenSize() {
    if (!Engine::exists()) return designScreen();
    return {static_cast<float>(Engine::current().screenWidth()),
            static_cast<float>(Engine::current().screenHeight())};
}
}  // namespace

glm::vec2 Canvas::activeReference() const {
    const glm::vec2 screen = screenSize();
    const bool tall = screen.y > screen.x;
    // A square screen, or a portrait reference with a side of zero or less, uses the normal
    // reference.
    return tall && portraitReferenceResolution.x > 0.0f && portraitReferenceResolution.y > 0.0f
               ? portraitReferenceResolution
               : referenceResolution;
}

float Canvas::scaleFactor() const {
    const glm::vec2 screen = screenSize();
    const float w = screen.x, h = screen.y;
    const glm::vec2 ref = activeReference();
    if (!(w > 0.0f) || !(h > 0.0f) || !(ref.x > 0.0f) || !(ref.y > 0.0f)) return 1.0f;
    // The smaller ratio leaves the canvas at least as large as the reference on both axes.
    if (scaleMode == CanvasScaleMode::Expand) return std::min(w / ref.x, h / ref.y);
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    float lw = std::log2(w / ref.x), lh = std::log2(h / ref.y);
    // Blending logarithms makes doubling and halving cancel out: ratios of 2 and 0.5 at m = 0.5
    // give 1, where a plain average would give 1.25.
    float s = std::exp2(lw + (lh - lw) * m);
    return s > 0.0f ? s : 1.0f;
}

glm::vec2 Canvas::size() const {
    float s = scaleFactor();
    if (!Engine::exists()) return activeReference();
    return {static_cast<float>(Engine::current().screenWidth()) / s,
            static_cast<float>(Engine::current().screenHeight()) / s};
}

bool Canvas::isRoot() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject()->getComponent<Canvas>()) return false;
    return true;
}

}  // namespace engine
