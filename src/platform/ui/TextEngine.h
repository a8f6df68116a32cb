#pragma once
// Internal to the widgets: DejaVu Sans faces, the shared glyph atlas, and text layout in pixels.
// Not for game code (use Text and GuiText).
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ui/RichText.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiTypes.h"

namespace engine::textengine {

// One glyph in the atlas at one pixel size. Offsets are pixels from the pen on the baseline,
// y up.
struct Glyph {
    glm::vec2 offsetMin{0.0f}, offsetMax{0.0f};
    glm::vec2 uvMin{0.0f}, uvMax{0.0f};
    bool empty = true;  // nothing to draw (a space, or no room in the atlas)
};

class FontFace;

// Process-wide: both faces and the one atlas texture (1024 × 1024, white with coverage alpha).
// When the atlas fills up it is marked overflowed; resetIfOverflowed() empties it (new version)
// so the next layout starts afresh.
class FontLibrary {
  public:
    static FontLibrary& shared();
    ~FontLibrary();

    // False when the font files could not be read (logged once); text then lays out with
    // estimated widths and draws nothing.
    bool available(bool bold);
    // Metrics at a pixel size (the height from the lowest descender to the highest ascender).
    float ascent(bool bold, int px);
    float descent(bool bold, int px);  // negative
    float lineHeight(bool bold, int px);
    float advance(bool bold, std::uint32_t cp, int px);
    float kerning(bool bold, std::uint32_t a, std::uint32_t b, int px);
    // Rasterises on first use.
    const Glyph& glyph(bool bold, std::uint32_t cp, int px);

    const UiTexture& atlas() const { return atlas_; }
    bool overflowed() const { return overflowed_; }
    void resetIfOverflowed();

  private:
    struct Metrics {
        int glyph = 0;
        int advance = 0;  // font units
    };
    FontLibrary();
    FontFace* face(bool bold);
    const Metrics& metrics(bool bold, std::uint32_t cp);
    std::unordered_map<std::uint64_t, Metrics> metrics_;
    std::unique_ptr<FontFace> faces_[2];
    bool tried_[2] = {false, false};
    UiTexture atlas_;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
    bool overflowed_ = false;
};

struct LaidGlyph {
    std::uint32_t cp;
    bool bold;
    glm::vec4 color;
    float x;  // pen position from the line's start, pixels
};
struct LaidLine {
    std::vector<LaidGlyph> glyphs;
    float width = 0.0f;  // without trailing spaces
};
struct Layout {
    std::vector<LaidLine> lines;
    int px = 0;
    float lineHeight = 0.0f;
    float ascent = 0.0f;
    float width() const;
    float height() const { return lineHeight * static_cast<float>(lines.size()); }
};

// Lays runs out at `px` pixels; wrapWidth > 0 breaks lines to fit (at spaces, else anywhere).
Layout layoutRuns(const std::vector<TextRun>& runs, int px, float lineSpacing, float wrapWidth);
// Splits a label's string into runs (markup parsed when rich).
std::vector<TextRun> makeRuns(std::string_view text, bool rich, const glm::vec4& color, bool bold);
// Appends the glyph quads: the block placed in `box` by the vertical part of `anchor`, each line
// aligned by its horizontal part. Colours are multiplied by `tint`.
void emitLayout(UiDrawList& out, const Layout& layout, const UiRect& box, TextAnchor anchor,
                const glm::vec4& tint, const glm::vec4& clip);
int pixelSizeFor(float size);

// The last layout of one label and everything it was made from; a label keeps one so that an
// unchanged label costs no layout work. Shared by copies of the label, so never changed in
// place: a different input makes a new one.
struct LayoutKey {
    std::string text;
    bool rich = true, bold = false, bestFit = false;
    glm::vec4 color{1.0f};
    float fontSize = 0, pixelsPerUnit = 1, lineSpacing = 1, wrapWidth = 0;
    glm::vec2 box{0.0f};
    int minSize = 0, maxSize = 0;
    bool operator==(const LayoutKey&) const = default;
};
struct LayoutCache {
    LayoutKey key;
    Layout layout;
    int resolvedSize = 0;
};

}  // namespace engine::textengine
