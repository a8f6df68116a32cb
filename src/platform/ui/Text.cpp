/*
 * Draws a label by turning its string into coloured runs, laying them out in pixels and appending
 * glyph quads to the frame's draw list. populate() gathers the inputs of the layout in a key and
 * redoes the work only when that key differs from the cached one. Alignment, tint and clip act
 * when the quads are emitted, so changing them keeps the cache. preferredSize() measures through
 * the same engine, with neither box nor cache.
 */
#include "platform/ui/Text.h"

#include <cmath>
#include <memory>

#include "platform/ui/TextEngine.h"

namespace engine {

std::string Text::plainText() const {
    return richText ? stripRichText(text) : text;
}

glm::vec2 Text::preferredSize() const {
    auto runs = textengine::makeRuns(text, richText, color, fontStyle == FontStyle::Bold);
    auto layout = textengine::layoutRuns(runs, textengine::pixelSizeFor(static_cast<float>(fontSize)),
                                         lineSpacing, 0.0f);
    return {layout.width(), layout.height()};
}

void Text::populate(const UiPaint& paint) const {
    if (!paint.out || text.empty()) return;
    // A negative scale still has to give a positive pixel size.
    const float ppu = std::abs(paint.pixelsPerUnit);
    textengine::LayoutKey key;
    key.text = text;
    key.rich = richText;
    key.bold = fontStyle == FontStyle::Bold;
    key.bestFit = bestFit;
    key.color = color;
    key.fontSize = static_cast<float>(fontSize);
    key.pixelsPerUnit = ppu;
    key.lineSpacing = lineSpacing;
    key.wrapWidth = wrap ? paint.rect.width : 0.0f;
    key.box = paint.rect.size();
    key.minSize = minSize;
    key.maxSize = maxSize;
    if (!cache_ || !(cache_->key == key)) {
        auto fresh = std::make_shared<textengine::LayoutCache>();
        fresh->key = key;
        auto runs = textengine::makeRuns(text, richText, color, key.bold);
        auto layoutAt = [&](int size) {
            return textengine::layoutRuns(runs, textengine::pixelSizeFor(static_cast<float>(size) * ppu),
                                          lineSpacing, key.wrapWidth);
        };
        int size = fontSize;
        if (bestFit) {
            int lo = std::max(1, std::min(minSize, maxSize)), hi = std::max(1, std::max(minSize, maxSize));
            auto fits = [&](const textengine::Layout& l) {
                return l.height() <= paint.rect.height + 0.5f && l.width() <= paint.rect.width + 0.5f;
            };
            // Largest size in [lo, hi] that fits; lo when none does.
            size = lo;
            fresh->layout = layoutAt(lo);
            int a = lo + 1, b = hi;
            // Binary search, which relies on larger sizes taking more room. For 10..40 the first
            // try is 25, then 33 if it fits or 17 if it does not. Each step lays the whole text
            // out again, which the cache spares the next frame.
            while (a <= b) {
                int mid = (a + b) / 2;
                auto l = layoutAt(mid);
                if (fits(l)) {
                    size = mid;
                    fresh->layout = std::move(l);
                    a = mid + 1;
                } else {
                    b = mid - 1;
                }
            }
        } else {
            fresh->layout = layoutAt(size);
        }
        fresh->resolvedSize = size;
        cache_ = std::move(fresh);
    }
    resolvedSize_ = cache_->resolvedSize;
    textengine::emitLayout(*paint.out, cache_->layout, paint.rect, alignment, paint.tint, paint.clip);
}

}  // namespace engine
