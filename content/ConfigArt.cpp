/*
 * Paints the menu adverts and promotion tiles and writes them as PNG files. Silhouettes are
 * functions that return a signed distance for a point; the canvas samples them per pixel and
 * blends colour by edge coverage, so pictures are built up back to front. Lettering comes from a
 * font loaded once and shared by all canvases, which is why the entry point sets the font path
 * before it paints anything. Failures travel up as false with a reason in `why`, and the first one
 * ends the run.
 */
#include "content/ConfigArt.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "platform/render/Screenshot.h"

namespace content {

namespace {

using glm::vec2;
using glm::vec3;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// The bold face the texts are set in (read once, at the first text).
std::string& boldFontPath() {
    // Returned by reference so that paintConfigArt can replace it; the replacement stays in force
    // for later calls too.
    static std::string path = DS_FONT_BOLD_PATH;
    return path;
}

// ---- shapes: signed distances in picture units (y up), negative inside ----------------------------

float circle(vec2 p, vec2 c, float r) { return glm::length(p - c) - r; }
// An approximation: zero exactly on the outline, but too small along the longer axis. With radii
// 0.26 and 0.15, a point at x = 0.52 gives (2 - 1) * 0.15 = 0.15 instead of 0.26, so edges there
// come out slightly softer.
float ellipse(vec2 p, vec2 c, vec2 r) {
    const vec2 q = (p - c) / r;
    return (glm::length(q) - 1.0f) * std::min(r.x, r.y);
}
// `half` is the full half extent with the rounding included: the corners are pulled in by `round`
// and the result grown by it again. A `round` equal to the half height gives fully round ends.
float box(vec2 p, vec2 c, vec2 half, float round = 0.0f) {
    const vec2 d = glm::abs(p - c) - half + vec2(round);
    return glm::length(glm::max(d, vec2(0.0f))) + std::min(std::max(d.x, d.y), 0.0f) - round;
}
// A limb from a (radius ra) to b (radius rb).
float limb(vec2 p, vec2 a, vec2 b, float ra, float rb) {
    const vec2 pa = p - a, ba = b - a;
    // Position of the nearest point along the bone, 0 at a and 1 at b; a and b must differ or this
    // divides zero by zero. The radius follows it: halfway between 0.09 and 0.015 it is 0.0525.
    const float h = clamp01(glm::dot(pa, ba) / glm::dot(ba, ba));
    return glm::length(pa - ba * h) - (ra + (rb - ra) * h);
}
// The smallest distance is the union of the parts, so their order doesn't matter and overlaps
// leave no seam. The list must not be empty, because the minimum is dereferenced.
float join(std::initializer_list<float> parts) { return *std::min_element(parts.begin(), parts.end()); }

using Shape = std::function<float(vec2)>;

// Our dinosaurs, side on, facing right, standing on y = 0, about 1 unit long.
Shape tyrant() {
    return [](vec2 p) {
        return join({ellipse(p, {0.0f, 0.42f}, {0.26f, 0.15f}), limb(p, {-0.2f, 0.45f}, {-0.62f, 0.52f}, 0.09f, 0.015f),
                     limb(p, {0.16f, 0.48f}, {0.3f, 0.68f}, 0.09f, 0.08f), box(p, {0.38f, 0.72f}, {0.13f, 0.07f}, 0.04f),
                     limb(p, {0.3f, 0.64f}, {0.46f, 0.6f}, 0.035f, 0.03f), limb(p, {0.2f, 0.4f}, {0.28f, 0.32f}, 0.025f, 0.02f),
                     limb(p, {0.04f, 0.36f}, {0.1f, 0.02f}, 0.07f, 0.045f), limb(p, {-0.1f, 0.36f}, {-0.14f, 0.02f}, 0.065f, 0.045f),
                     box(p, {0.14f, 0.02f}, {0.07f, 0.02f}), box(p, {-0.1f, 0.02f}, {0.07f, 0.02f})});
    };
}
Shape longNeck() {
    return [](vec2 p) {
        return join({ellipse(p, {0.0f, 0.36f}, {0.28f, 0.14f}), limb(p, {-0.22f, 0.36f}, {-0.7f, 0.2f}, 0.08f, 0.012f),
                     limb(p, {0.2f, 0.42f}, {0.42f, 0.86f}, 0.07f, 0.035f), ellipse(p, {0.47f, 0.88f}, {0.07f, 0.04f}),
                     limb(p, {0.17f, 0.3f}, {0.18f, 0.0f}, 0.05f, 0.045f), limb(p, {0.05f, 0.3f}, {0.06f, 0.0f}, 0.05f, 0.045f),
                     limb(p, {-0.12f, 0.3f}, {-0.13f, 0.0f}, 0.055f, 0.045f), limb(p, {-0.22f, 0.3f}, {-0.24f, 0.0f}, 0.05f, 0.045f)});
    };
}
Shape horned() {
    return [](vec2 p) {
        return join({ellipse(p, {-0.05f, 0.3f}, {0.3f, 0.16f}), limb(p, {-0.3f, 0.32f}, {-0.55f, 0.22f}, 0.06f, 0.01f),
                     circle(p, {0.3f, 0.4f}, 0.13f), ellipse(p, {0.42f, 0.3f}, {0.12f, 0.07f}),
                     limb(p, {0.4f, 0.42f}, {0.6f, 0.55f}, 0.025f, 0.004f), limb(p, {0.5f, 0.32f}, {0.6f, 0.36f}, 0.02f, 0.004f),
                     limb(p, {0.16f, 0.22f}, {0.17f, 0.0f}, 0.055f, 0.05f), limb(p, {0.02f, 0.22f}, {0.03f, 0.0f}, 0.055f, 0.05f),
                     limb(p, {-0.14f, 0.22f}, {-0.15f, 0.0f}, 0.06f, 0.05f), limb(p, {-0.26f, 0.22f}, {-0.28f, 0.0f}, 0.055f, 0.05f)});
    };
}

// ---- a canvas with y up ---------------------------------------------------------------------------

class Canvas {
  public:
    // Row 0 is the bottom row. The members are declared in the order w_, h_, px_, and the pixels
    // start black.
    Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w * h), vec3(0.0f)) {}

    void gradient(vec3 bottom, vec3 top) {
        // Dividing by h_ - 1 makes the last row exactly `top`; the canvas therefore needs at least
        // two rows.
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) at(x, y) = glm::mix(bottom, top, static_cast<float>(y) / (h_ - 1));
    }
    // Fills a shape given in picture units: `origin` (pixels) is the shape's (0, 0), `scale`
    // pixels per unit; `flip` mirrors it.
    void fill(const Shape& s, vec2 origin, float scale, vec3 color, bool flip = false, float alpha = 1.0f) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                // Samples at the pixel's centre, then converts from pixels to picture units.
                vec2 p = (vec2(x + 0.5f, y + 0.5f) - origin) / scale;
                // Mirroring the sample point mirrors the shape about its own origin, not about the
                // canvas.
                if (flip) p.x = -p.x;
                // Back in pixels, so the soft edge stays about one pixel wide at any scale: d =
                // -0.5 gives full cover, 0 gives half and 0.5 none.
                const float d = s(p) * scale;  // pixels
                const float cover = clamp01(0.5f - d) * alpha;
                if (cover > 0.0f) at(x, y) = glm::mix(at(x, y), color, cover);
            }
    }
    // x1 and y1 are exclusive. Clipping here lets skyline() start left of the canvas and run past
    // its right edge.
    void rect(int x0, int y0, int x1, int y1, vec3 color, float alpha = 1.0f) {
        for (int y = std::max(0, y0); y < std::min(h_, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(w_, x1); ++x) at(x, y) = glm::mix(at(x, y), color, alpha);
    }
    // A skyline of blocks with lit windows along the bottom, `base` pixels high at least.
    void skyline(int base, int seed, vec3 wall, vec3 lit) {
        // Unsigned arithmetic wraps by definition, so a given seed and canvas size repeat the same
        // skyline.
        unsigned r = static_cast<unsigned>(seed) * 2654435761u + 1u;
        auto rnd = [&r] {
            r = r * 1664525u + 1013904223u;
            return static_cast<float>((r >> 8) & 0xffff) / 65535.0f;
        };
        // Starts outside the canvas so that the first building is cut by the edge.
        int x = -10;
        while (x < w_) {
            // About 5 to 12 percent of the canvas width, roughly 60 to 144 pixels at 1200. It must
            // come out above zero for the loop to be sure of advancing.
            const int bw = static_cast<int>(w_ * (0.05f + 0.07f * rnd()));
            const int bh = base + static_cast<int>(h_ * (0.05f + 0.3f * rnd()));
            const vec3 shade = wall * (0.8f + 0.3f * rnd());
            rect(x, 0, x + bw, bh, shade);
            // 10 pixels on a 1200 wide canvas; on a 256 wide one the division gives 2 and the
            // minimum of 4 applies.
            const int win = std::max(4, w_ / 120);
            // Steps of two window sizes leave gaps as wide as the windows. Each window position
            // draws one random number, so changing this grid also changes every building after it.
            for (int wy = base / 2; wy + win < bh - win; wy += win * 2)
                for (int wx = x + win; wx + win < x + bw - win / 2; wx += win * 2)
                    if (rnd() < 0.55f) rect(wx, wy, wx + win, wy + win, lit, 0.9f);
            x += bw + static_cast<int>(w_ * 0.01f * rnd());
        }
    }
    // Text in DejaVu Sans Bold, `px` high, centred on `centre`.
    bool text(const std::string& s, vec2 centre, float px, vec3 color, float shadow = 0.0f) {
        // Reported to the caller, with nothing drawn, when the font could not be loaded.
        if (!font()) return false;
        const stbtt_fontinfo* f = font();
        const float sc = stbtt_ScaleForPixelHeight(f, px);
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(f, &ascent, &descent, &gap);
        float width = 0.0f;
        // The width is needed before drawing to centre the line. Each char is taken as one code
        // point, so strings should be plain ASCII; kerning is not applied.
        for (char c : s) {
            int adv = 0, lsb = 0;
            stbtt_GetCodepointHMetrics(f, c, &adv, &lsb);
            width += adv * sc;
        }
        // Drawn first so the real text covers it, down and to the right. Passing a shadow of 0
        // stops the recursion after one level.
        if (shadow > 0.0f) text(s, centre + vec2(shadow, -shadow), px, vec3(0.0f), 0.0f);
        float penX = centre.x - width * 0.5f;
        // The font's descent is negative. With a scaled ascent of 80 and descent of -20 around y =
        // 660, the baseline is 630 and the line spans 610 to 710.
        const float baseline = centre.y - (ascent + descent) * sc * 0.5f;  // y up
        for (char c : s) {
            int gw = 0, gh = 0, xo = 0, yo = 0;
            // A horizontal scale of 0 means the same as the vertical one. A space has an empty
            // bitmap, so the loops below do nothing but the pen still advances.
            unsigned char* bmp = stbtt_GetCodepointBitmap(f, 0, sc, c, &gw, &gh, &xo, &yo);
            for (int gy = 0; gy < gh; ++gy)
                for (int gx = 0; gx < gw; ++gx) {
                    const int x = static_cast<int>(penX) + xo + gx;
                    // Glyph rows count downwards from the top while the canvas counts upwards,
                    // hence the subtraction: baseline 630 with yo = -70 puts row 0 at y = 700.
                    const int y = static_cast<int>(baseline) - (yo + gy);
                    if (x < 0 || y < 0 || x >= w_ || y >= h_) continue;
                    at(x, y) = glm::mix(at(x, y), color, bmp[gy * gw + gx] / 255.0f);
                }
            // The library allocates a bitmap for each glyph, and it has to be released here.
            stbtt_FreeBitmap(bmp, nullptr);
            int adv = 0, lsb = 0;
            stbtt_GetCodepointHMetrics(f, c, &adv, &lsb);
            penX += adv * sc;
        }
        return true;
    }
    bool save(const std::string& path, std::string* why) const {
        engine::PixelImage img;
        img.width = w_;
        img.height = h_;
        img.rgba.resize(static_cast<size_t>(w_ * h_ * 4));
        for (size_t i = 0; i < px_.size(); ++i) {
            // Adding 0.5 rounds to the nearest byte value instead of cutting off.
            for (int c = 0; c < 3; ++c)
                img.rgba[i * 4 + static_cast<size_t>(c)] = static_cast<std::uint8_t>(clamp01(px_[i][c]) * 255.0f + 0.5f);
            img.rgba[i * 4 + 3] = 255;
        }
        return engine::writePng(path, img, why);
    }
    int width() const { return w_; }
    int height() const { return h_; }

  private:
    // Does no bounds check; callers clip their coordinates first.
    vec3& at(int x, int y) { return px_[static_cast<size_t>(y * w_ + x)]; }
    static const stbtt_fontinfo* font() {
        // The font info points into these bytes, so they must live as long as it does and never be
        // resized after loading.
        static std::vector<unsigned char> bytes;
        static stbtt_fontinfo info;
        static bool tried = false, ok = false;
        // Only the first call reads the file. A failure is remembered as well, so setting another
        // path afterwards has no effect.
        if (!tried) {
            tried = true;
            std::ifstream in(boldFontPath(), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
            ok = !bytes.empty() && stbtt_InitFont(&info, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0));
        }
        return ok ? &info : nullptr;
    }
    int w_, h_;
    std::vector<vec3> px_;
};

// Filled by position in paintConfigArt, so the field order matters.
struct Poster {
    const char* file;
    const char* title;
    const char* line;
    Shape dino;
    vec3 skyBottom, skyTop, wall, dinoColor;
};

// A menu advert: a dusk city, one of our dinosaurs stomping through it, the game's name and a
// "play" button.
bool paintPoster(const std::string& dir, const Poster& p, std::string* why) {
    Canvas c(1200, 750);
    c.gradient(p.skyBottom, p.skyTop);
    c.fill([](vec2 q) { return circle(q, {0.0f, 0.0f}, 1.0f); }, {1060, 470}, 62, vec3(1.0f, 0.93f, 0.7f), false, 0.9f);
    c.skyline(60, 7, p.wall * 0.7f, vec3(1.0f, 0.85f, 0.45f));
    // Drawn between two skylines: it hides the far one and the near one hides part of its legs.
    c.fill(p.dino, {560, 60}, 560, p.dinoColor);
    c.skyline(20, 3, p.wall, vec3(1.0f, 0.9f, 0.55f));
    c.rect(0, 0, 1200, 22, p.wall * 0.5f);
    // Only the title's result is checked, since the later texts use the same loaded font.
    if (!c.text(p.title, {600, 660}, 110, vec3(1.0f, 0.84f, 0.25f), 5.0f)) {
        if (why) *why = "no font";
        return false;
    }
    c.text(p.line, {600, 580}, 44, vec3(1.0f), 3.0f);
    // At 100 pixels per unit this is a pill of 320 by 84 pixels, sharing its centre with the
    // label.
    c.fill([](vec2 q) { return box(q, {0.0f, 0.0f}, {1.6f, 0.42f}, 0.42f); }, {600, 110}, 100, vec3(0.22f, 0.66f, 0.32f));
    c.text("PLAY FREE", {600, 110}, 48, vec3(1.0f));
    return c.save(dir + "/" + p.file, why);
}

// A promoted game's tile: a square with one of our dinosaurs and the game's name.
bool paintTile(const std::string& dir, const char* file, const char* name, const Shape& dino, vec3 top, vec3 bottom,
               vec3 dinoColor, std::string* why) {
    Canvas c(256, 256);
    c.gradient(bottom, top);
    // The file name picks the seed, which keeps a tile's skyline stable between runs with the same
    // standard library; std::hash may differ in another.
    c.skyline(10, static_cast<int>(std::hash<std::string>{}(file) & 0xff), bottom * 0.6f, vec3(1.0f, 0.9f, 0.5f));
    c.fill(dino, {120, 46}, 150, dinoColor);
    // Painted after the dinosaur, whose feet stand at y = 46, so the band overlaps them slightly
    // and keeps the name readable.
    c.rect(0, 0, 256, 50, vec3(0.05f, 0.06f, 0.1f), 0.85f);
    c.text(name, {128, 25}, 28, vec3(1.0f, 0.84f, 0.25f));
    return c.save(dir + "/" + file, why);
}

}  // namespace

bool paintConfigArt(const std::string& dir, std::string* why, const std::string& boldFont) {
    // Has to come before any painting, because the first text loads the font for good.
    if (!boldFont.empty()) boldFontPath() = boldFont;
    std::error_code ec;
    // The error_code form reports failure without throwing, and a directory that already exists is
    // no error.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        if (why) *why = "cannot make " + dir + ": " + ec.message();
        return false;
    }
    const Poster posters[] = {
        {"menu_ad_rampage.png", "DINO RAMPAGE", "Wreck the whole harbour!", tyrant(), {0.95f, 0.45f, 0.25f},
         {0.25f, 0.15f, 0.40f}, {0.16f, 0.14f, 0.22f}, {0.20f, 0.45f, 0.22f}},
        {"menu_ad_bigfoot.png", "BIG FOOT CITY", "The tallest dinosaur in town", longNeck(), {0.55f, 0.8f, 0.95f},
         {0.15f, 0.35f, 0.7f}, {0.22f, 0.25f, 0.32f}, {0.55f, 0.42f, 0.25f}},
        {"menu_ad_horns.png", "HORN DASH", "Charge through the traffic", horned(), {0.95f, 0.75f, 0.35f},
         {0.35f, 0.55f, 0.8f}, {0.25f, 0.22f, 0.2f}, {0.65f, 0.3f, 0.2f}},
    };
    // Stops at the first failure; pictures already written stay on disk.
    for (const Poster& p : posters)
        if (!paintPoster(dir, p, why)) return false;
    // Here the sky's top colour comes before the bottom one, the reverse of Poster.
    struct Tile {
        const char* file;
        const char* name;
        Shape dino;
        vec3 top, bottom, color;
    };
    const Tile tiles[] = {
        {"promo_rampage.png", "Dino Rampage", tyrant(), {0.3f, 0.2f, 0.5f}, {0.9f, 0.45f, 0.3f}, {0.2f, 0.5f, 0.25f}},
        {"promo_bigfoot.png", "Big Foot City", longNeck(), {0.2f, 0.4f, 0.75f}, {0.6f, 0.85f, 0.95f}, {0.55f, 0.42f, 0.25f}},
        {"promo_horns.png", "Horn Dash", horned(), {0.4f, 0.6f, 0.85f}, {0.95f, 0.8f, 0.4f}, {0.65f, 0.3f, 0.2f}},
        {"promo_nightstomp.png", "Night Stomp", tyrant(), {0.05f, 0.05f, 0.15f}, {0.2f, 0.15f, 0.35f}, {0.35f, 0.35f, 0.45f}},
    };
    for (const Tile& t : tiles)
        if (!paintTile(dir, t.file, t.name, t.dino, t.top, t.bottom, t.color, why)) return false;
    return true;
}

}  // namespace content
