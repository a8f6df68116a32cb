#pragma once
// A text label in DejaVu Sans, with rich-text colour markup (see RichText.h).
//
// Sizes are canvas units (a font size of 36 on a canvas scaled 2× is drawn 72 pixels tall).
// The label lays its text out in its element's rectangle: lines break at '\n' and, with `wrap`,
// at spaces (a word longer than the box breaks at a character); text that does not fit still
// draws past the box. With `bestFit` the size is the largest of minSize..maxSize that fits the
// box (minSize when none does).
#include <memory>
#include <string>

#include "platform/ui/Graphic.h"

namespace engine {

namespace textengine {
struct LayoutCache;
}

class Text : public Cloneable<Text, Graphic> {
  public:
    std::string text;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    bool wrap = true;
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;
    float lineSpacing = 1.0f;

    Text() { raycastTarget = false; }

    void setText(std::string s) { text = std::move(s); }
    // The text without markup, as a player reads it.
    std::string plainText() const;
    // Width and height of the text laid out without a box (canvas units, at fontSize).
    glm::vec2 preferredSize() const;
    // The size used in the last drawn frame (fontSize unless bestFit chose another).
    int resolvedFontSize() const { return resolvedSize_ > 0 ? resolvedSize_ : fontSize; }

    void populate(const UiPaint& paint) const override;

  private:
    mutable int resolvedSize_ = 0;
    mutable std::shared_ptr<const textengine::LayoutCache> cache_;  // the last layout drawn
};

}  // namespace engine
