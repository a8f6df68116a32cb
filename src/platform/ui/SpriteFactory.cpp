/*
 * Draws the interface's simple pictures in code and hands out sprites that point into a cache of
 * textures. A request builds a key from its parameters; on the first use of that key a shape is
 * evaluated at each pixel centre and its signed distance becomes alpha over white. Later requests
 * with the same key share that texture. Shapes are built by combining distances: the minimum joins
 * two, and the maximum with a negated one cuts a hole. Rounded rectangles take a separate route,
 * measuring in pixels and sharing one stretchable picture per radius where the size allows it.
 */
#include "platform/ui/SpriteFactory.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <glm/gtc/constants.hpp>
#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace engine {

namespace {

// Shapes as signed distances in normalised units: the picture spans -1..1 on both axes, y up,
// negative inside.
using Sdf = std::function<float(glm::vec2)>;

float sdCircle(glm::vec2 p, glm::vec2 c, float r) {
    return glm::length(p - c) - r;
}
// half is the full half-size with the rounding included: the box is shrunk by round and the
// distance grown back by it. With half 0.5 and round 0.1, the point in the middle of a side gives
// 0.1 - 0.1 = 0, still on the edge. The min term supplies the negative distance inside.
float sdBox(glm::vec2 p, glm::vec2 c, glm::vec2 half, float round = 0.0f) {
    glm::vec2 d = glm::abs(p - c) - half + glm::vec2(round);
    return glm::length(glm::max(d, glm::vec2(0.0f))) + std::min(std::max(d.x, d.y), 0.0f) - round;
}
// A stroke with round ends; thick is half its width. Clamping h stops the nearest point at the
// ends, and the lower bound on the divisor turns a segment of no length into a circle instead of
// dividing by zero.
float sdSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float thick) {
    glm::vec2 pa = p - a, ba = b - a;
    float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-9f), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - thick;
}
// Any simple polygon: distance to the nearest edge, negative inside (even-odd rule). Called for
// every pixel of a picture: the corners come as a list on the stack, never a heap copy.
float sdPolygon(glm::vec2 p, std::span<const glm::vec2> v) {
    float d = 1e9f;
    bool inside = false;
    // j trails i and starts at the last corner, so the closing edge is covered without repeating
    // the first corner in the list.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        d = std::min(d, sdSegment(p, v[j], v[i], 0.0f));
        // Counts edges crossed by a ray towards +x. The strict comparison on both ends makes a
        // shared corner count consistently for its two edges and skips horizontal edges, so the
        // division below never sees a zero height.
        if (((v[i].y > p.y) != (v[j].y > p.y)) &&
            (p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x))
            inside = !inside;
    }
    return inside ? -d : d;
}
// Lets the shapes write their corners in braces. The span only borrows the list, which lives until
// the call returns.
float sdPolygon(glm::vec2 p, std::initializer_list<glm::vec2> v) {
    return sdPolygon(p, std::span<const glm::vec2>(v.begin(), v.size()));
}
// thick is half the band's width: radius 0.55 with 0.12 covers 0.43 to 0.67 from the centre.
float sdRing(glm::vec2 p, glm::vec2 c, float r, float thick) {
    return std::abs(glm::length(p - c) - r) - thick;
}
float unite(float a, float b) {
    return std::min(a, b);
}
// Inside a and outside b. The order of arguments matters, unlike in unite.
float cut(float a, float b) {
    return std::max(a, -b);
}

// Builds a texture of at least one pixel with a fresh id. coverage is given pixel centres in
// pixels, row 0 first, and may return values outside 0..1, which are clamped here; the distance
// formulas of the callers rely on that.
std::unique_ptr<UiTexture> rasterise(int w, int h, const std::function<float(glm::vec2, float)>& coverage) {
    auto t = std::make_unique<UiTexture>();
    t->width = std::max(w, 1);
    t->height = std::max(h, 1);
    t->rgba.assign(static_cast<size_t>(t->width) * t->height * 4, 0);
    t->id = newUiTextureId();
    for (int y = 0; y < t->height; ++y) {
        for (int x = 0; x < t->width; ++x) {
            float a = std::clamp(coverage({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}, 0.0f),
                                 0.0f, 1.0f);
            size_t o = (static_cast<size_t>(y) * t->width + x) * 4;
            // Colour is white even where alpha is 0, so blending between neighbouring pixels at an
            // edge brings in no dark fringe.
            t->rgba[o] = t->rgba[o + 1] = t->rgba[o + 2] = 255;
            t->rgba[o + 3] = static_cast<std::uint8_t>(std::lround(a * 255.0f));
        }
    }
    return t;
}

// A square picture from a normalised shape; one pixel of anti-aliasing.
std::unique_ptr<UiTexture> fromSdf(int size, const Sdf& f) {
    // The limits apply to the picture only; the cache key is made by the caller from the size it
    // was asked for.
    size = std::clamp(size, 4, 1024);
    const float half = static_cast<float>(size) * 0.5f;
    return rasterise(size, size, [&](glm::vec2 px, float) {
        glm::vec2 p = (px - glm::vec2(half)) / half;
        // Multiplying by half turns the distance into pixels. On the outline coverage is 0.5; half
        // a pixel inside it reaches 1 and half a pixel outside 0. At size 64 a distance of 1/64 is
        // half a pixel.
        return 0.5f - f(p) * half;
    });
}

// Returns the shape as a function to be sampled later, once per pixel. Parts are joined and cut in
// a fixed order: what is united after a cut is not touched by it.
Sdf iconShape(Icon icon) {
    switch (icon) {
        case Icon::Pause:
            return [](glm::vec2 p) {
                return unite(sdBox(p, {-0.32f, 0}, {0.16f, 0.6f}, 0.04f),
                             sdBox(p, {0.32f, 0}, {0.16f, 0.6f}, 0.04f));
            };
        case Icon::Play:
            return [](glm::vec2 p) { return sdPolygon(p, {{-0.4f, -0.62f}, {0.62f, 0.0f}, {-0.4f, 0.62f}}); };
        case Icon::Home:
            return [](glm::vec2 p) {
                float roof = sdPolygon(p, {{-0.8f, 0.05f}, {0.0f, 0.78f}, {0.8f, 0.05f}});
                float body = sdBox(p, {0, -0.3f}, {0.55f, 0.38f});
                // The door reaches down to -0.7, just past the body's bottom at -0.68, so it is
                // open below and leaves no thin line.
                return cut(unite(roof, body), sdBox(p, {0, -0.45f}, {0.15f, 0.25f}));
            };
        case Icon::Retry:
            return [](glm::vec2 p) {
                float ring = sdRing(p, {0, 0}, 0.55f, 0.12f);
                float gap = sdPolygon(p, {{0, 0}, {0.9f, 0.9f}, {0.9f, 0.05f}});
                float head = sdPolygon(p, {{0.2f, 0.55f}, {0.75f, 0.95f}, {0.7f, 0.3f}});
                // The gap is cut from the ring before the arrow head is added, as the head lies
                // partly inside the gap's wedge and would lose that part otherwise.
                return unite(cut(ring, gap), head);
            };
        case Icon::Close:
            return [](glm::vec2 p) {
                return unite(sdSegment(p, {-0.55f, -0.55f}, {0.55f, 0.55f}, 0.13f),
                             sdSegment(p, {-0.55f, 0.55f}, {0.55f, -0.55f}, 0.13f));
            };
        case Icon::Camera:
            return [](glm::vec2 p) {
                float body = unite(sdBox(p, {0, -0.1f}, {0.75f, 0.45f}, 0.1f),
                                   sdBox(p, {0, 0.42f}, {0.25f, 0.12f}, 0.04f));
                // Cuts the lens hole out to 0.3, then puts a disc of 0.16 back, leaving a clear
                // ring between them.
                return unite(cut(body, sdCircle(p, {0, -0.1f}, 0.3f)), sdCircle(p, {0, -0.1f}, 0.16f));
            };
        case Icon::Map:
            return [](glm::vec2 p) {
                float sheet = sdPolygon(p, {{-0.8f, -0.6f},
                                            {-0.27f, -0.45f},
                                            {0.27f, -0.6f},
                                            {0.8f, -0.45f},
                                            {0.8f, 0.6f},
                                            {0.27f, 0.45f},
                                            {-0.27f, 0.6f},
                                            {-0.8f, 0.45f}});
                float folds = unite(sdSegment(p, {-0.27f, -0.45f}, {-0.27f, 0.6f}, 0.04f),
                                    sdSegment(p, {0.27f, -0.6f}, {0.27f, 0.45f}, 0.04f));
                return cut(sheet, folds);
            };
        case Icon::Jump:
            return [](glm::vec2 p) {
                return unite(sdPolygon(p, {{-0.6f, 0.05f}, {0.0f, 0.72f}, {0.6f, 0.05f}}),
                             sdBox(p, {0, -0.3f}, {0.2f, 0.4f}));
            };
        case Icon::Star: {
            std::array<glm::vec2, 10> v;
            for (int i = 0; i < 10; ++i) {
                // Ten corners 36 degrees apart, starting straight up, alternate between the outer
                // and inner radius. The shift of 0.05 down evens the margins: the tip lies at 0.80
                // and the lower points at about -0.74.
                float a = glm::half_pi<float>() + static_cast<float>(i) * glm::pi<float>() / 5.0f;
                float r = i % 2 == 0 ? 0.85f : 0.36f;
                v[static_cast<size_t>(i)] = {std::cos(a) * r, std::sin(a) * r - 0.05f};
            }
            // The corners are captured by value because the array is gone by the time the shape is
            // sampled.
            return [v](glm::vec2 p) { return sdPolygon(p, v); };
        }
        case Icon::Lock:
            return [](glm::vec2 p) {
                float body = sdBox(p, {0, -0.3f}, {0.55f, 0.42f}, 0.08f);
                // The second term keeps only the part above y = 0.1. The body's top is at 0.12, so
                // the arch overlaps it and the two join without a seam.
                float shackle = std::max(sdRing(p, {0, 0.12f}, 0.34f, 0.1f), -p.y + 0.1f);
                return cut(unite(body, shackle), sdCircle(p, {0, -0.25f}, 0.11f));
            };
        case Icon::Coin:
            return [](glm::vec2 p) {
                return unite(sdRing(p, {0, 0}, 0.78f, 0.1f), sdCircle(p, {0, 0}, 0.5f));
            };
        case Icon::SoundOn:
            return [](glm::vec2 p) {
                float spk = sdPolygon(p, {{-0.75f, -0.25f},
                                          {-0.4f, -0.25f},
                                          {0.0f, -0.6f},
                                          {0.0f, 0.6f},
                                          {-0.4f, 0.25f},
                                          {-0.75f, 0.25f}});
                // Two arcs made of rings limited to a wedge opening to the right: only points with
                // x greater than 0.12 + 0.3 * |y| remain.
                float waves =
                    std::max(unite(sdRing(p, {0, 0}, 0.35f, 0.07f), sdRing(p, {0, 0}, 0.65f, 0.07f)),
                             -(p.x - 0.12f) + std::abs(p.y) * 0.3f);
                return unite(spk, waves);
            };
        case Icon::SoundOff:
            return [](glm::vec2 p) {
                float spk = sdPolygon(p, {{-0.75f, -0.25f},
                                          {-0.4f, -0.25f},
                                          {0.0f, -0.6f},
                                          {0.0f, 0.6f},
                                          {-0.4f, 0.25f},
                                          {-0.75f, 0.25f}});
                float x = unite(sdSegment(p, {0.2f, -0.3f}, {0.75f, 0.3f}, 0.08f),
                                sdSegment(p, {0.2f, 0.3f}, {0.75f, -0.3f}, 0.08f));
                return unite(spk, x);
            };
        case Icon::Plus:
            return [](glm::vec2 p) {
                return unite(sdBox(p, {0, 0}, {0.62f, 0.14f}), sdBox(p, {0, 0}, {0.14f, 0.62f}));
            };
        case Icon::Minus:
            return [](glm::vec2 p) { return sdBox(p, {0, 0}, {0.62f, 0.14f}); };
        case Icon::Check:
            return [](glm::vec2 p) {
                // Both strokes share the point (-0.15, -0.45), where their round ends form the
                // bend.
                return unite(sdSegment(p, {-0.6f, 0.0f}, {-0.15f, -0.45f}, 0.13f),
                             sdSegment(p, {-0.15f, -0.45f}, {0.65f, 0.5f}, 0.13f));
            };
        case Icon::Gift:
            return [](glm::vec2 p) {
                float box = unite(sdBox(p, {0, -0.3f}, {0.6f, 0.4f}), sdBox(p, {0, 0.22f}, {0.7f, 0.12f}));
                float ribbon =
                    unite(sdBox(p, {0, -0.1f}, {0.08f, 0.7f}), sdBox(p, {0, 0.02f}, {0.8f, 0.04f}));
                float bow =
                    unite(sdRing(p, {-0.22f, 0.5f}, 0.16f, 0.06f), sdRing(p, {0.22f, 0.5f}, 0.16f, 0.06f));
                // The bow is added after the ribbon is cut, since the upright ribbon reaches up to
                // 0.6 and would slice through it.
                return unite(cut(box, ribbon), bow);
            };
        case Icon::Cart:
            return [](glm::vec2 p) {
                float basket = sdPolygon(p, {{-0.55f, -0.2f}, {0.6f, -0.2f}, {0.75f, 0.4f}, {-0.7f, 0.4f}});
                float handle = sdSegment(p, {-0.7f, 0.4f}, {-0.85f, 0.7f}, 0.06f);
                return unite(unite(basket, handle),
                             unite(sdCircle(p, {-0.35f, -0.5f}, 0.14f), sdCircle(p, {0.4f, -0.5f}, 0.14f)));
            };
        case Icon::Video:
            return [](glm::vec2 p) {
                // The triangle is a hole, so whatever lies behind the icon shows through it.
                return cut(sdBox(p, {0, 0}, {0.8f, 0.55f}, 0.15f),
                           sdPolygon(p, {{-0.22f, -0.3f}, {0.35f, 0.0f}, {-0.22f, 0.3f}}));
            };
        case Icon::Share:
            return [](glm::vec2 p) {
                float dots = unite(sdCircle(p, {0.5f, 0.5f}, 0.2f),
                                   unite(sdCircle(p, {0.5f, -0.5f}, 0.2f), sdCircle(p, {-0.5f, 0}, 0.2f)));
                float lines = unite(sdSegment(p, {-0.5f, 0}, {0.5f, 0.5f}, 0.06f),
                                    sdSegment(p, {-0.5f, 0}, {0.5f, -0.5f}, 0.06f));
                return unite(dots, lines);
            };
        case Icon::Menu:
            return [](glm::vec2 p) {
                return unite(
                    sdBox(p, {0, 0.45f}, {0.7f, 0.1f}, 0.05f),
                    unite(sdBox(p, {0, 0}, {0.7f, 0.1f}, 0.05f), sdBox(p, {0, -0.45f}, {0.7f, 0.1f}, 0.05f)));
            };
    }
    // Reached for a value outside the enum's cases. A distance of 1 everywhere is outside the
    // shape, so the picture comes out fully transparent.
    return [](glm::vec2) { return 1.0f; };
}

// Owns the textures that sprites point to, so an entry must not be removed or replaced while a
// sprite may still use it. Being a local static, it is built on first use.
std::map<std::string, std::unique_ptr<UiTexture>>& cache() {
    static std::map<std::string, std::unique_ptr<UiTexture>> c;
    return c;
}

// make runs only when the key is new. The key must therefore name everything that changes the
// pixels, or a second request would get the first one's picture.
Sprite cached(const std::string& key, const std::function<std::unique_ptr<UiTexture>()>& make) {
    auto& c = cache();
    auto it = c.find(key);
    if (it == c.end()) it = c.emplace(key, make()).first;
    return Sprite{it->second.get()};
}

}  // namespace

Sprite SpriteFactory::roundedRect(int width, int height, int radius) {
    width = std::clamp(width, 1, 2048);
    height = std::clamp(height, 1, 2048);
    // A larger radius would make opposite corners overlap; at this limit the short sides are half
    // circles.
    radius = std::clamp(radius, 0, std::min(width, height) / 2);
    // One small nine-slice picture per radius: the corners as they are, one pixel of straight
    // edge between them that stretches. Every size shares it (a full-screen panel used to be a
    // picture of its own of up to 16 MB).
    const int corner = radius + 1;
    // Radius 8 gives corner 9 and side 19. A 200x100 panel can use that picture, but a 16x16 one
    // cannot hold two corners and a middle, so it takes the branch below.
    const int side = std::min(2 * corner + 1, std::min(width, height));
    if (side < 2 * corner + 1) {
        // Too small to slice (a radius of half the size): the picture itself.
        return cached(strCat("rr", width, "x", height, "r", radius), [=] {
            glm::vec2 half{static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f};
            return rasterise(width, height, [&](glm::vec2 px, float) {
                // Works in pixels, so half serves as both centre and half-size and the distance
                // needs no scaling.
                return 0.5f - sdBox(px, half, half, static_cast<float>(radius));
            });
        });
    }
    // The radius alone is enough as the key, since past the check above side depends on nothing
    // else.
    Sprite s = cached(strCat("rr-slice-r", radius), [=] {
        const float half = static_cast<float>(side) * 0.5f;
        return rasterise(side, side, [&](glm::vec2 px, float) {
            return 0.5f - sdBox(px, {half, half}, {half, half}, static_cast<float>(radius));
        });
    });
    // Set on this call's own sprite and not in the cache, which is how panels of different sizes
    // share one texture. Image divides its rectangle by sliceSize to scale the borders.
    s.sliceSize = {static_cast<float>(width), static_cast<float>(height)};
    const float b = static_cast<float>(corner);
    s.border = {b, b, b, b};
    return s;
}

Sprite SpriteFactory::circle(int diameter) {
    return cached(strCat("circle", diameter), [=] {
        // A radius of 1 touches the picture's edges, so the circle fills the whole diameter.
        return fromSdf(diameter, [](glm::vec2 p) { return sdCircle(p, {0, 0}, 1.0f); });
    });
}

Sprite SpriteFactory::ring(int diameter, int thickness) {
    return cached(strCat("ring", diameter, "t", thickness), [=] {
        // Uses the same limits as fromSdf, so the thickness is measured against the size really
        // drawn.
        float d = static_cast<float>(std::clamp(diameter, 4, 1024));
        float t = std::clamp(static_cast<float>(thickness) / d * 2.0f, 0.01f, 1.0f);  // normalised
        // The band lies inside the diameter: 64 with thickness 8 gives t = 0.25, a band from 0.75
        // to 1. At t = 1 it closes into a full disc.
        return fromSdf(diameter, [t](glm::vec2 p) { return sdRing(p, {0, 0}, 1.0f - t * 0.5f, t * 0.5f); });
    });
}

Sprite SpriteFactory::arrow(ArrowDirection dir, int size) {
    return cached(strCat("arrow", static_cast<int>(dir), "s", size), [=] {
        return fromSdf(size, [dir](glm::vec2 p) {
            // Drawn pointing right, then turned.
            glm::vec2 q = dir == ArrowDirection::Right  ? p
                          : dir == ArrowDirection::Left ? glm::vec2(-p.x, p.y)
                          : dir == ArrowDirection::Up   ? glm::vec2(p.y, p.x)
                                                        : glm::vec2(-p.y, p.x);
            // q is the sampled point carried back into the arrow that points right: for Up, (0,
            // 0.75) becomes (0.75, 0), the tip. Swapping the axes also mirrors the shape, which
            // does not show because the arrow is symmetrical about its length.
            return sdPolygon(q, {{-0.7f, -0.2f},
                                 {0.05f, -0.2f},
                                 {0.05f, -0.55f},
                                 {0.75f, 0.0f},
                                 {0.05f, 0.55f},
                                 {0.05f, 0.2f},
                                 {-0.7f, 0.2f}});
        });
    });
}

Sprite SpriteFactory::icon(Icon icon, int size) {
    // The enum's number is part of the key, so each icon and size gets its own picture; the shape
    // is only built when that picture is missing.
    return cached(strCat("icon", static_cast<int>(icon), "s", size),
                  [=] { return fromSdf(size, iconShape(icon)); });
}

Sprite SpriteFactory::white() {
    // Goes to rasterise directly, because fromSdf would make it at least 4 pixels wide. Full
    // coverage gives one opaque white pixel.
    return cached("white", [] { return rasterise(1, 1, [](glm::vec2, float) { return 1.0f; }); });
}

}  // namespace engine
