#pragma once
// A screen-space text of the older interface: placed by its transform's world position in
// viewport units (x, y in 0..1, bottom-left origin; z orders drawing, larger on top), offset by
// `pixelOffset`, sized in pixels. `anchor` says which point of the text block sits at that
// place; `alignment` lines up the lines inside the block. Rich-text colour markup as Text.
// Drawn beneath every Canvas, in one order with the GuiTextures.
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/UiTypes.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

class GuiText : public Cloneable<GuiText, Component> {
  public:
    static constexpr int kDefaultFontSize = 16;

    std::string text;
    int fontSize = 0;  // pixels; 0 or less uses kDefaultFontSize
    FontStyle fontStyle = FontStyle::Normal;
    glm::vec4 color{1.0f};  // alpha is the opacity
    TextAnchor anchor = TextAnchor::UpperLeft;
    TextAlignment alignment = TextAlignment::Left;
    glm::vec2 pixelOffset{0.0f};
    bool richText = true;
    float lineSpacing = 1.0f;

    GuiText();
    GuiText(const GuiText& o);
    ~GuiText() override;

    float alpha() const { return color.a; }
    void setAlpha(float a) { color.a = a; }
    int effectiveFontSize() const { return fontSize > 0 ? fontSize : kDefaultFontSize; }
    // The text block on screen, pixels.
    UiRect screenRect() const;
    bool hitTest(glm::vec2 screenPoint) const;

    static const std::vector<GuiText*>& enabledTexts();
    std::uint64_t enableSequence() const { return enableSeq_; }

  protected:
    void onEnabled() override;
    void onDisabled() override;

  private:
    std::uint64_t enableSeq_ = 0;
};

}  // namespace engine
