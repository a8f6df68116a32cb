/*
 * Turns text runs into positioned glyphs and textured quads, all reading from one shared font
 * library. layoutRuns() decodes the runs, breaks them into lines and stores code points with pen
 * positions; emitLayout() later asks the library for each glyph, which rasterises it into the
 * atlas on first use. Layouts hold no atlas coordinates, so they outlive an atlas reset, while
 * emitted quads do not. The library's maps, atlas and shelf position are shared state changed
 * without locks, so calls must not overlap across threads.
 */
#include "platform/ui/TextEngine.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/core/Log.h"

namespace engine::textengine {

namespace {
constexpr int kAtlasSize = 1024;
// Both pixelSizeFor() and glyph() clamp to this, so layout and drawing agree on the largest size.
constexpr int kMaxPx = 256;

// Decodes UTF-8; a broken sequence yields U+FFFD for its first byte and decoding goes on.
std::vector<std::uint32_t> decodeUtf8(std::string_view s) {
    std::vector<std::uint32_t> out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        std::uint32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 0x6) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c >> 4) == 0xE) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c >> 3) == 0x1E) {
            len = 4;
            cp = c & 0x07;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool ok = i + len <= s.size();
        // Each continuation byte adds six bits: C3 A9 starts with 3, then gives 3 * 64 + 41 = 233,
        // which is U+00E9.
        for (size_t k = 1; ok && k < len; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 0x2)
                ok = false;
            else
                cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skip only the lead byte, so a good character after it survives: C3 41 gives U+FFFD
            // and then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}
}  // namespace

class FontFace {
  public:
    bool load(const char* path) {
        // In one read: a character at a time takes milliseconds for a font of a few hundred KB,
        // on the way to the first frame.
        std::ifstream f(path, std::ios::binary | std::ios::ate);
        if (!f) return false;
        // The stream was opened at its end, so the position is the file size.
        const std::streamoff size = f.tellg();
        if (size <= 0) return false;
        data_.resize(static_cast<size_t>(size));
        f.seekg(0);
        if (!f.read(data_.data(), size)) return false;
        const auto* bytes = reinterpret_cast<const unsigned char*>(data_.data());
        int offset = stbtt_GetFontOffsetForIndex(bytes, 0);
        if (offset < 0 || !stbtt_InitFont(&info_, bytes, offset)) return false;
        stbtt_GetFontVMetrics(&info_, &ascent_, &descent_, &lineGap_);
        // scale() divides by this height, so a font where it is zero or negative is refused.
        return ascent_ - descent_ > 0;
    }
    // Font units to pixels, such that ascent minus descent spans px: with 1900 and -500, 48 pixels
    // give 48 / 2400 = 0.02.
    float scale(int px) const { return stbtt_ScaleForPixelHeight(&info_, static_cast<float>(px)); }
    stbtt_fontinfo info_{};
    // info_ points into these bytes rather than copying them, so they must stay unchanged as long
    // as the face is used.
    std::vector<char> data_;
    int ascent_ = 0, descent_ = 0, lineGap_ = 0;
};

FontLibrary& FontLibrary::shared() {
    static FontLibrary lib;
    return lib;
}

FontLibrary::FontLibrary() {
    atlas_.width = kAtlasSize;
    atlas_.height = kAtlasSize;
    atlas_.rgba.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize * 4, 0);
    atlas_.id = newUiTextureId();
}

// Defined here because destroying the unique_ptr members needs the complete FontFace, which the
// header only declares.
FontLibrary::~FontLibrary() = default;

FontFace* FontLibrary::face(bool bold) {
    int i = bold ? 1 : 0;
    if (!tried_[i]) {
        // Set before loading, so a failed file is neither read nor logged again.
        tried_[i] = true;
        const char* path = bold ? DS_FONT_BOLD_PATH : DS_FONT_PATH;
        auto f = std::make_unique<FontFace>();
        if (f->load(path)) {
            faces_[i] = std::move(f);
        } else {
            logWarning(strCat("UI: cannot read the font ", path, "; ", bold ? "bold " : "",
                              "text will not be drawn"));
        }
    }
    if (faces_[i]) return faces_[i].get();
    // A missing bold face falls back to the regular one.
    if (bold) return face(false);
    return nullptr;
}

bool FontLibrary::available(bool bold) {
    return face(bold) != nullptr;
}

float FontLibrary::ascent(bool bold, int px) {
    FontFace* f = face(bold);
    // Without a face, the guesses here and in descent() add up to px, as the real metrics do.
    return f ? static_cast<float>(f->ascent_) * f->scale(px) : static_cast<float>(px) * 0.76f;
}

float FontLibrary::descent(bool bold, int px) {
    FontFace* f = face(bold);
    return f ? static_cast<float>(f->descent_) * f->scale(px) : static_cast<float>(px) * -0.24f;
}

float FontLibrary::lineHeight(bool bold, int px) {
    FontFace* f = face(bold);
    if (!f) return static_cast<float>(px) * 1.17f;
    return static_cast<float>(f->ascent_ - f->descent_ + f->lineGap_) * f->scale(px);
}

// Kept in unscaled font units, so one entry serves every pixel size. face() has to run before
// faces_[1] is read, since it does the loading. When the bold face is missing, bold requests share
// the regular entries.
const FontLibrary::Metrics& FontLibrary::metrics(bool bold, std::uint32_t cp) {
    FontFace* f = face(bold);
    const bool useBold = bold && faces_[1] != nullptr;
    const std::uint64_t key = (static_cast<std::uint64_t>(cp) << 1) | (useBold ? 1u : 0u);
    auto it = metrics_.find(key);
    if (it != metrics_.end()) return it->second;
    Metrics m;
    if (f) {
        // A character the font lacks gets index 0, the font's own missing-glyph shape.
        m.glyph = stbtt_FindGlyphIndex(&f->info_, static_cast<int>(cp));
        int lsb = 0;
        stbtt_GetGlyphHMetrics(&f->info_, m.glyph, &m.advance, &lsb);
    }
    return metrics_.emplace(key, m).first->second;
}

float FontLibrary::advance(bool bold, std::uint32_t cp, int px) {
    FontFace* f = face(bold);
    if (!f) return static_cast<float>(px) * 0.55f;
    return static_cast<float>(metrics(bold, cp).advance) * f->scale(px);
}

// Both characters are looked up in the same face, so callers must not pass a pair that mixes bold
// and regular.
float FontLibrary::kerning(bool bold, std::uint32_t a, std::uint32_t b, int px) {
    FontFace* f = face(bold);
    if (!f) return 0.0f;
    const int ga = metrics(bold, a).glyph, gb = metrics(bold, b).glyph;
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&f->info_, ga, gb)) * f->scale(px);
}

const Glyph& FontLibrary::glyph(bool bold, std::uint32_t cp, int px) {
    px = std::clamp(px, 1, kMaxPx);
    FontFace* f = face(bold);
    bool useBold = bold && faces_[1] != nullptr;
    // The size needs at most 10 bits once shifted (256 * 2 = 512), so it cannot run into the code
    // point above bit 16. 'A' at 32 pixels, regular, gives 65 * 65536 + 64.
    std::uint64_t key =
        (static_cast<std::uint64_t>(cp) << 16) | (static_cast<std::uint64_t>(px) << 1) | (useBold ? 1u : 0u);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    // Characters without ink stay empty but are still cached, and take no atlas room.
    if (f && cp != ' ' && cp != '\n' && cp != '\t') {
        float s = f->scale(px);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBox(&f->info_, static_cast<int>(cp), s, s, &x0, &y0, &x1, &y1);
        int w = x1 - x0, h = y1 - y0;
        if (w > 0 && h > 0) {
            // Glyphs fill shelves from left to right with a one-pixel gap, so that neighbours do
            // not touch. At shelfX_ 1000 a glyph 30 wide does not fit; if the shelf began at 1 and
            // its tallest glyph is 40, the next begins at 1 + 40 + 1 = 42.
            if (shelfX_ + w + 1 > kAtlasSize) {
                shelfX_ = 1;
                shelfY_ += shelfH_ + 1;
                shelfH_ = 0;
            }
            if (shelfY_ + h + 1 > kAtlasSize || w + 2 > kAtlasSize) {
                // No room: this frame draws the glyph as nothing; the system empties the atlas.
                overflowed_ = true;
                // The empty result is cached too, so this glyph stays invisible until
                // resetIfOverflowed() clears the map.
                return glyphs_.emplace(key, g).first->second;
            }
            std::vector<unsigned char> bitmap(static_cast<size_t>(w) * h);
            stbtt_MakeCodepointBitmap(&f->info_, bitmap.data(), w, h, w, s, s, static_cast<int>(cp));
            // Bitmap rows run top-down; the atlas has row 0 at the bottom.
            for (int r = 0; r < h; ++r) {
                int ay = shelfY_ + (h - 1 - r);
                for (int c = 0; c < w; ++c) {
                    size_t o = (static_cast<size_t>(ay) * kAtlasSize + static_cast<size_t>(shelfX_ + c)) * 4;
                    atlas_.rgba[o + 0] = 255;
                    atlas_.rgba[o + 1] = 255;
                    atlas_.rgba[o + 2] = 255;
                    atlas_.rgba[o + 3] = bitmap[static_cast<size_t>(r) * w + c];
                }
            }
            // The texture id stays the same for the atlas's whole life; the version is what tells
            // that its pixels changed.
            ++atlas_.version;
            g.empty = false;
            // stb measures y downwards and the quads upwards, so the signs flip and the ends swap:
            // a box from -20 to 4 becomes -4 to 20.
            g.offsetMin = {static_cast<float>(x0), static_cast<float>(-y1)};
            g.offsetMax = {static_cast<float>(x1), static_cast<float>(-y0)};
            const float inv = 1.0f / kAtlasSize;
            g.uvMin = {static_cast<float>(shelfX_) * inv, static_cast<float>(shelfY_) * inv};
            g.uvMax = {static_cast<float>(shelfX_ + w) * inv, static_cast<float>(shelfY_ + h) * inv};
            shelfX_ += w + 1;
            shelfH_ = std::max(shelfH_, h);
        }
    }
    return glyphs_.emplace(key, g).first->second;
}

// Call this between frames: it ends every reference returned by glyph(), and quads already emitted
// would point at blanked or reused pixels.
void FontLibrary::resetIfOverflowed() {
    if (!overflowed_) return;
    glyphs_.clear();
    std::fill(atlas_.rgba.begin(), atlas_.rgba.end(), std::uint8_t{0});
    ++atlas_.version;
    shelfX_ = shelfY_ = 1;
    shelfH_ = 0;
    overflowed_ = false;
}

float Layout::width() const {
    float w = 0.0f;
    for (const auto& l : lines) w = std::max(w, l.width);
    return w;
}

int pixelSizeFor(float size) {
    // Written as a negation so that NaN also ends up as 1.
    if (!(size > 0.0f)) return 1;
    return std::clamp(static_cast<int>(std::lround(size)), 1, kMaxPx);
}

std::vector<TextRun> makeRuns(std::string_view text, bool rich, const glm::vec4& color, bool bold) {
    if (rich) return parseRichText(text, color, bold);
    if (text.empty()) return {};
    return {TextRun{std::string(text), color, bold}};
}

Layout layoutRuns(const std::vector<TextRun>& runs, int px, float lineSpacing, float wrapWidth) {
    FontLibrary& lib = FontLibrary::shared();
    // Runs are flattened into single characters so that a line can break inside a run or across
    // several.
    struct Item {
        std::uint32_t cp;
        bool bold;
        glm::vec4 color;
    };
    std::vector<Item> items;
    for (const TextRun& r : runs)
        for (std::uint32_t cp : decodeUtf8(r.text))
            if (cp != '\r') items.push_back({cp == '\t' ? ' ' : cp, r.bold, r.color});

    Layout out;
    out.px = px;
    // Taken from the regular face even for bold text, so line spacing does not depend on the
    // style.
    out.ascent = lib.ascent(false, px);
    out.lineHeight = lib.lineHeight(false, px) * (lineSpacing > 0.0f ? lineSpacing : 1.0f);

    // The first character of a line gets no kerning, as its left neighbour is on another line.
    // pushLine() must add up widths in the same way, or lines would break at places that do not
    // match their drawn width.
    auto advanceAt = [&](size_t i, size_t lineBegin) {
        float a = lib.advance(items[i].bold, items[i].cp, px);
        if (i > lineBegin && items[i - 1].bold == items[i].bold)
            a += lib.kerning(items[i].bold, items[i - 1].cp, items[i].cp, px);
        return a;
    };
    auto pushLine = [&](size_t begin, size_t end) {
        LaidLine line;
        float x = 0.0f, visible = 0.0f;
        for (size_t i = begin; i < end; ++i) {
            x += (i > begin && items[i - 1].bold == items[i].bold)
                     ? lib.kerning(items[i].bold, items[i - 1].cp, items[i].cp, px)
                     : 0.0f;
            line.glyphs.push_back({items[i].cp, items[i].bold, items[i].color, x});
            x += lib.advance(items[i].bold, items[i].cp, px);
            if (items[i].cp != ' ') visible = x;
        }
        line.width = visible;
        out.lines.push_back(std::move(line));
    };

    const bool wrap = wrapWidth > 0.0f;
    size_t lineBegin = 0, i = 0;
    long lastSpace = -1;
    float x = 0.0f;
    // x is the width of the characters from lineBegin up to i, and lastSpace the latest space
    // among them, or -1.
    while (i < items.size()) {
        if (items[i].cp == '\n') {
            pushLine(lineBegin, i);
            lineBegin = ++i;
            x = 0.0f;
            lastSpace = -1;
            continue;
        }
        float adv = advanceAt(i, lineBegin);
        // Spaces may hang past the edge, as they do not count towards the line's width. A line
        // takes at least one character however narrow the box, which guarantees progress.
        if (wrap && items[i].cp != ' ' && i > lineBegin && x + adv > wrapWidth + 0.01f) {
            if (lastSpace >= static_cast<long>(lineBegin)) {
                pushLine(lineBegin, static_cast<size_t>(lastSpace));
                lineBegin = static_cast<size_t>(lastSpace) + 1;
            } else {
                pushLine(lineBegin, i);
                lineBegin = i;
            }
            lastSpace = -1;
            x = 0.0f;
            // Measure again what moves to the new line, then retry character i. With "aa bb", 10
            // pixels per character and width 45, the second b would reach 50: "aa" is pushed, the
            // space dropped, and x restarts at 10 for the first b.
            for (size_t k = lineBegin; k < i; ++k) {
                x += advanceAt(k, lineBegin);
                if (items[k].cp == ' ') lastSpace = static_cast<long>(k);
            }
            continue;
        }
        if (items[i].cp == ' ') lastSpace = static_cast<long>(i);
        x += adv;
        ++i;
    }
    // Empty text still gives one blank line, and "a\n" gives two lines, so the height counts the
    // line after a final break.
    if (lineBegin < items.size() || out.lines.empty() || (!items.empty() && items.back().cp == '\n'))
        pushLine(lineBegin, items.size());
    return out;
}

void emitLayout(UiDrawList& out, const Layout& layout, const UiRect& box, TextAnchor anchor,
                const glm::vec4& tint, const glm::vec4& clip) {
    FontLibrary& lib = FontLibrary::shared();
    if (!lib.available(false)) return;
    int a = static_cast<int>(anchor);
    // Relies on the enum running row by row: value 5 is row 1, column 2, middle right.
    int row = a / 3, col = a % 3;  // row 0 upper, 1 middle, 2 lower; col 0 left, 1 centre, 2 right
    float h = layout.height();
    // y points up, so the block hangs from its top edge. A 40-pixel block in the middle of a box
    // at y 100 with height 60 starts at 100 + 30 + 20 = 150.
    float top = row == 0 ? box.y + box.height : row == 1 ? box.y + box.height * 0.5f + h * 0.5f : box.y + h;
    // Pen positions, line starts and line steps are rounded to whole pixels, so glyph bitmaps are
    // not blurred by falling between pixels.
    float baseline = std::round(top - layout.ascent);
    for (const LaidLine& line : layout.lines) {
        float startX = col == 0   ? box.x
                       : col == 1 ? box.x + (box.width - line.width) * 0.5f
                                  : box.x + box.width - line.width;
        startX = std::round(startX);
        for (const LaidGlyph& lg : line.glyphs) {
            if (lg.cp == ' ') continue;
            const Glyph& g = lib.glyph(lg.bold, lg.cp, layout.px);
            if (g.empty) continue;
            glm::vec4 c = lg.color * tint;
            if (c.a <= 0.0f) continue;
            UiQuad q;
            float gx = startX + std::round(lg.x);
            q.min = {gx + g.offsetMin.x, baseline + g.offsetMin.y};
            q.max = {gx + g.offsetMax.x, baseline + g.offsetMax.y};
            q.uvMin = g.uvMin;
            q.uvMax = g.uvMax;
            q.color = c;
            q.texture = &lib.atlas();
            q.clip = clip;
            out.quads.push_back(q);
        }
        baseline -= std::round(layout.lineHeight);
    }
}

}  // namespace engine::textengine
