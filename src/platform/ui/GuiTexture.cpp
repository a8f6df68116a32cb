/*
 * Tracks enabled GuiTextures in a shared registry list and computes their pixel rectangles.
 * Enabling draws a new sequence number before joining the list; disabling and destruction both
 * unlist the object. Nothing is cached, so a hit test follows a moved transform or a resized
 * screen at once.
 */
#include "platform/ui/GuiTexture.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiLayout.h"

namespace engine {

GuiTexture::GuiTexture() = default;
GuiTexture::GuiTexture(const GuiTexture& o)
    : Cloneable(o), texture(o.texture), color(o.color), pixelInset(o.pixelInset) {}
GuiTexture::~GuiTexture() {
    uilayout::Registry<GuiTexture>::remove(this);
}

void GuiTexture::onEnabled() {
    enableSeq_ = uilayout::nextEnableSequence();
    uilayout::Registry<GuiTexture>::add(this);
}
void GuiTexture::onDisabled() {
    uilayout::Registry<GuiTexture>::remove(this);
}

const std::vector<GuiTexture*>& GuiTexture::enabledTextures() {
    return uilayout::Registry<GuiTexture>::list();
}

UiRect GuiTexture::screenRect() const {
    glm::vec3 p = transform().position();
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    glm::vec2 a{p.x * w + pixelInset.x, p.y * h + pixelInset.y};
    glm::vec2 b = a + glm::vec2(pixelInset.width, pixelInset.height);
    // Sorting the two corners keeps the rectangle valid for a negative inset size: x 10 with width
    // -30 spans -20 to 10 from the viewport point.
    return UiRect::fromMinMax(glm::min(a, b), glm::max(a, b));
}

bool GuiTexture::hitTest(glm::vec2 screenPoint) const {
    return isActiveAndEnabled() && screenRect().contains(screenPoint);
}

}  // namespace engine
