/*
 * Keeps enabled GuiTexts in a shared registry list and works out the pixel rectangle a text
 * covers. Enabling takes a fresh sequence number and joins the list; disabling and destruction
 * both leave it. A hit test measures the text anew through screenRect(), so a change of text, font
 * size or screen counts at once.
 */
#include "platform/ui/GuiText.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/TextEngine.h"
#include "platform/ui/UiLayout.h"

namespace engine {

GuiText::GuiText() = default;
GuiText::GuiText(const GuiText& o)
    : Cloneable(o),
      text(o.text),
      fontSize(o.fontSize),
      fontStyle(o.fontStyle),
      color(o.color),
      anchor(o.anchor),
      alignment(o.alignment),
      pixelOffset(o.pixelOffset),
      richText(o.richText),
      lineSpacing(o.lineSpacing) {}
GuiText::~GuiText() {
    uilayout::Registry<GuiText>::remove(this);
}

void GuiText::onEnabled() {
    enableSeq_ = uilayout::nextEnableSequence();
    uilayout::Registry<GuiText>::add(this);
}
void GuiText::onDisabled() {
    uilayout::Registry<GuiText>::remove(this);
}

const std::vector<GuiText*>& GuiText::enabledTexts() {
    return uilayout::Registry<GuiText>::list();
}

UiRect GuiText::screenRect() const {
    auto runs = textengine::makeRuns(text, richText, color, fontStyle == FontStyle::Bold);
    auto layout = textengine::layoutRuns(
        runs, textengine::pixelSizeFor(static_cast<float>(effectiveFontSize())), lineSpacing, 0.0f);
    glm::vec3 p = transform().position();
    glm::vec2 at{p.x * static_cast<float>(Screen::width()) + pixelOffset.x,
                 p.y * static_cast<float>(Screen::height()) + pixelOffset.y};
    float w = layout.width(), h = layout.height();
    // Relies on TextAnchor running in rows of three from the top: value 4 gives row 1, column 1
    // and centres the block on the point. Row 0 hangs the block below the point, as y grows
    // upwards.
    int a = static_cast<int>(anchor);
    int row = a / 3, col = a % 3;
    float x = col == 0 ? at.x : col == 1 ? at.x - w * 0.5f : at.x - w;
    float y = row == 0 ? at.y - h : row == 1 ? at.y - h * 0.5f : at.y;
    return {x, y, w, h};
}

bool GuiText::hitTest(glm::vec2 screenPoint) const {
    return isActiveAndEnabled() && screenRect().contains(screenPoint);
}

}  // namespace engine
