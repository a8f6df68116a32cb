#include "platform/ui/Text.h"

#include "platform/ui/TextEngine.h"

#include <cmath>

namespace engine {

std::string Text::plainText() const { return richText ? stripRichText(text) : text; }

glm::vec2 Text::preferredSize() const {
    auto runs = textengine::makeRuns(text, richText, color, fontStyle == FontStyle::Bold);
    auto layout = textengine::layoutRuns(runs, textengine::pixelSizeFor(static_cast<float>(fontSize)), lineSpacing, 0.0f);
    return {layout.width(), layout.height()};
}

void Text::populate(const UiPaint& paint) const {
    if (!paint.out || text.empty()) return;
    auto runs = textengine::makeRuns(text, richText, color, fontStyle == FontStyle::Bold);
    const float ppu = std::abs(paint.pixelsPerUnit);
    const float wrapWidth = wrap ? paint.rect.width : 0.0f;
    auto layoutAt = [&](int size) {
        return textengine::layoutRuns(runs, textengine::pixelSizeFor(static_cast<float>(size) * ppu), lineSpacing,
                                      wrapWidth);
    };
    int size = fontSize;
    textengine::Layout layout;
    if (bestFit) {
        int lo = std::max(1, std::min(minSize, maxSize)), hi = std::max(1, std::max(minSize, maxSize));
        auto fits = [&](const textengine::Layout& l) {
            return l.height() <= paint.rect.height + 0.5f && l.width() <= paint.rect.width + 0.5f;
        };
        // Largest size in [lo, hi] that fits; lo when none does.
        size = lo;
        layout = layoutAt(lo);
        int a = lo + 1, b = hi;
        while (a <= b) {
            int mid = (a + b) / 2;
            auto l = layoutAt(mid);
            if (fits(l)) {
                size = mid;
                layout = std::move(l);
                a = mid + 1;
            } else {
                b = mid - 1;
            }
        }
    } else {
        layout = layoutAt(size);
    }
    resolvedSize_ = size;
    textengine::emitLayout(*paint.out, layout, paint.rect, alignment, paint.tint, paint.clip);
}

}  // namespace engine
