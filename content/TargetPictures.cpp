/*
 * Draws the small round pictures for the target kinds in memory, as a white glyph on a coloured
 * disc, so no image files are needed. targetPicture takes the picture's name from the kind; on
 * first use badgeFor chooses a colour and a glyph function for that name and draw samples them
 * pixel by pixel into a texture. The texture stays in a cache, and the sprites handed out point
 * into it. Glyphs are signed distance functions put together from a few basic shapes with join and
 * cut.
 */
#include "content/TargetPictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"

namespace content {
namespace {

using Shape = std::function<float(glm::vec2)>;  // signed distance, -1..1 picture space, y up

// Negative inside, 0 on the edge and positive outside. The other shapes keep the same rule, and
// join, cut and draw depend on it.
float circle(glm::vec2 p, glm::vec2 c, float r) {
    return glm::length(p - c) - r;
}
// `half` is half the width and height. The first term is the distance for points outside, the
// second the negative depth for points inside. With half = {0.36, 0.18}, a point 0.46 to the right
// of the centre gives 0.1, and the centre gives -0.18.
float box(glm::vec2 p, glm::vec2 c, glm::vec2 half) {
    glm::vec2 d = glm::abs(p - c) - half;
    return glm::length(glm::max(d, glm::vec2(0.0f))) + std::min(std::max(d.x, d.y), 0.0f);
}
float segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float r) {
    glm::vec2 pa = p - a, ba = b - a;
    float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-9f), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}
// The distance is that to the nearest edge, and the sign comes from counting the edges crossed by
// a ray from p towards larger x: an odd count means inside. The corners may run either way round.
// `j` starts at the last corner, so the closing edge is included.
float polygon(glm::vec2 p, const std::vector<glm::vec2>& v) {
    float d = 1e9f;
    bool inside = false;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        d = std::min(d, segment(p, v[j], v[i], 0.0f));
        // True only if the edge's ends lie on different sides of p's height, so the division below
        // never has a zero divisor, and a corner exactly at that height is not counted twice.
        if (((v[i].y > p.y) != (v[j].y > p.y)) &&
            (p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x))
            inside = !inside;
    }
    return inside ? -d : d;
}
// The union: a point is inside if it is inside at least one part. The list must not be empty,
// since the smallest element is read without a check.
float join(std::initializer_list<float> parts) {
    return *std::min_element(parts.begin(), parts.end());
}
// Takes b out of a. A point inside both, say a = -0.3 and b = -0.1, gives max(-0.3, 0.1) = 0.1 and
// so counts as outside.
float cut(float a, float b) {
    return std::max(a, -b);
}

// A four-legged animal facing right; `extra` adds a feature (antlers, ears...).
float quadruped(glm::vec2 p, float bodyHalfH = 0.18f) {
    // bodyHalfH changes only the body box: 0.18 spans y from -0.16 to 0.20, and the bear's 0.24
    // spans -0.22 to 0.26. Legs and neck start inside the body, so no gap shows. Antlers, ears,
    // stripes and patches are added by the callers with join and cut.
    return join({box(p, {0.0f, 0.02f}, {0.36f, bodyHalfH}), circle(p, {0.45f, 0.28f}, 0.14f),
                 segment(p, {0.3f, 0.1f}, {0.42f, 0.26f}, 0.07f),
                 segment(p, {-0.28f, -0.1f}, {-0.28f, -0.45f}, 0.06f),
                 segment(p, {-0.1f, -0.1f}, {-0.1f, -0.45f}, 0.06f),
                 segment(p, {0.12f, -0.1f}, {0.12f, -0.45f}, 0.06f),
                 segment(p, {0.28f, -0.1f}, {0.28f, -0.45f}, 0.06f),
                 segment(p, {-0.36f, 0.1f}, {-0.5f, -0.1f}, 0.03f)});
}

// The disc is filled with `color`; where `glyph` is negative the picture is white.
struct Badge {
    glm::vec3 color;
    Shape glyph;
};

// The drawing of a picture named by the registry (TargetKindInfo::picture); a name without one
// gets a plain disc.
Badge badgeFor(std::string_view picture) {
    // Names are compared exactly, so each must be spelled as in the registry, capitals included.
    if (picture == "Hydrant_image")
        return {{0.85f, 0.2f, 0.15f}, [](glm::vec2 p) {
                    std::vector<glm::vec2> star;
                    // Sixteen corners, 22.5 degrees apart, alternate between radius 0.62 and 0.3,
                    // which makes a star with eight points. The list is built anew for each pixel;
                    // the cache in targetPicture limits that to one drawing.
                    for (int i = 0; i < 16; ++i) {
                        const float a = static_cast<float>(i) * 3.14159265f / 8.0f;
                        const float r = (i % 2 == 0) ? 0.62f : 0.3f;
                        star.push_back({r * std::cos(a), r * std::sin(a)});
                    }
                    return polygon(p, star);
                }};
    if (picture == "ElectrcBox_image")
        return {{0.3f, 0.35f, 0.45f}, [](glm::vec2 p) {
                    // The bolt is cut out of the white box, so it shows in the badge's colour.
                    return cut(box(p, {0, 0}, {0.38f, 0.5f}), polygon(p, {{0.08f, 0.4f},
                                                                          {-0.18f, -0.02f},
                                                                          {0.0f, -0.02f},
                                                                          {-0.08f, -0.4f},
                                                                          {0.18f, 0.06f},
                                                                          {0.0f, 0.06f}}));
                }};
    if (picture == "Tree_image")
        return {{0.2f, 0.55f, 0.25f}, [](glm::vec2 p) {
                    return join({polygon(p, {{0, 0.62f}, {-0.45f, -0.2f}, {0.45f, -0.2f}}),
                                 box(p, {0, -0.38f}, {0.09f, 0.2f})});
                }};
    if (picture == "Boat_image")
        return {
            {0.15f, 0.45f, 0.75f}, [](glm::vec2 p) {
                return join({polygon(p, {{-0.6f, -0.15f}, {0.6f, -0.15f}, {0.4f, -0.45f}, {-0.4f, -0.45f}}),
                             box(p, {0.0f, 0.2f}, {0.03f, 0.35f}),
                             polygon(p, {{0.06f, 0.55f}, {0.06f, -0.05f}, {0.45f, -0.05f}})});
            }};
    if (picture == "HouseTrailer_image")
        return {{0.6f, 0.45f, 0.3f}, [](glm::vec2 p) {
                    // The window is cut from the joined body and wheels. It spans x -0.34 to -0.06
                    // and y 0 to 0.2, inside the body.
                    return cut(join({box(p, {0, 0.05f}, {0.55f, 0.28f}), circle(p, {-0.25f, -0.3f}, 0.13f),
                                     circle(p, {0.25f, -0.3f}, 0.13f)}),
                               box(p, {-0.2f, 0.1f}, {0.14f, 0.1f}));
                }};
    if (picture == "vehicle_image")
        return {{0.8f, 0.5f, 0.1f}, [](glm::vec2 p) {
                    return join({box(p, {0, -0.05f}, {0.6f, 0.17f}), box(p, {-0.05f, 0.2f}, {0.32f, 0.14f}),
                                 circle(p, {-0.33f, -0.27f}, 0.14f), circle(p, {0.33f, -0.27f}, 0.14f)});
                }};
    if (picture == "StreetLight_image")
        return {{0.45f, 0.4f, 0.6f}, [](glm::vec2 p) {
                    return join({segment(p, {-0.1f, -0.6f}, {-0.1f, 0.45f}, 0.06f),
                                 segment(p, {-0.1f, 0.45f}, {0.3f, 0.45f}, 0.05f),
                                 circle(p, {0.32f, 0.3f}, 0.13f), box(p, {-0.1f, -0.58f}, {0.2f, 0.05f})});
                }};
    if (picture == "People_image")
        return {{0.75f, 0.3f, 0.55f}, [](glm::vec2 p) {
                    return join({circle(p, {0, 0.42f}, 0.16f), box(p, {0, 0.02f}, {0.2f, 0.22f}),
                                 segment(p, {-0.1f, -0.2f}, {-0.15f, -0.6f}, 0.07f),
                                 segment(p, {0.1f, -0.2f}, {0.15f, -0.6f}, 0.07f),
                                 segment(p, {-0.2f, 0.2f}, {-0.4f, -0.15f}, 0.06f),
                                 segment(p, {0.2f, 0.2f}, {0.4f, -0.15f}, 0.06f)});
                }};
    if (picture == "Dumpster_image")
        return {{0.25f, 0.5f, 0.35f}, [](glm::vec2 p) {
                    return join({polygon(p, {{-0.5f, 0.2f}, {0.5f, 0.2f}, {0.4f, -0.5f}, {-0.4f, -0.5f}}),
                                 box(p, {0, 0.3f}, {0.55f, 0.06f})});
                }};
    if (picture == "Electricpole_image")
        return {{0.5f, 0.35f, 0.2f}, [](glm::vec2 p) {
                    return join({segment(p, {0, -0.62f}, {0, 0.6f}, 0.06f),
                                 segment(p, {-0.45f, 0.4f}, {0.45f, 0.4f}, 0.05f),
                                 segment(p, {-0.32f, 0.15f}, {0.32f, 0.15f}, 0.05f)});
                }};
    if (picture == "busstation_image")
        return {
            {0.2f, 0.55f, 0.6f}, [](glm::vec2 p) {
                return join({box(p, {0, 0.42f}, {0.58f, 0.07f}), box(p, {-0.48f, -0.05f}, {0.05f, 0.45f}),
                             box(p, {0.48f, -0.05f}, {0.05f, 0.45f}), box(p, {0, -0.15f}, {0.35f, 0.05f})});
            }};
    if (picture == "school_image")
        return {{0.85f, 0.65f, 0.15f}, [](glm::vec2 p) {
                    return cut(join({box(p, {-0.24f, 0}, {0.22f, 0.4f}), box(p, {0.24f, 0}, {0.22f, 0.4f})}),
                               box(p, {0, 0}, {0.02f, 0.45f}));
                }};
    if (picture == "fan_image")
        return {{0.35f, 0.6f, 0.7f}, [](glm::vec2 p) {
                    float d = circle(p, {0, 0}, 0.1f);
                    for (int i = 0; i < 3; ++i) {
                        // Three blades a third of a turn apart (2.0943951 radians), all turned by
                        // 0.3 so that none lies level.
                        const float a = static_cast<float>(i) * 2.0943951f + 0.3f;
                        const glm::vec2 tip{0.45f * std::cos(a), 0.45f * std::sin(a)};
                        d = std::min(d, segment(p, {0, 0}, tip, 0.13f));
                    }
                    return d;
                }};
    if (picture == "oilTank_image")
        return {{0.55f, 0.55f, 0.55f}, [](glm::vec2 p) {
                    return join({box(p, {-0.12f, 0.05f}, {0.42f, 0.2f}), circle(p, {-0.54f, 0.05f}, 0.2f),
                                 box(p, {0.45f, -0.02f}, {0.14f, 0.17f}), circle(p, {-0.35f, -0.3f}, 0.12f),
                                 circle(p, {0.0f, -0.3f}, 0.12f), circle(p, {0.42f, -0.3f}, 0.12f)});
                }};
    if (picture == "Stag_image")
        return {{0.55f, 0.35f, 0.2f}, [](glm::vec2 p) {
                    return join({quadruped(p), segment(p, {0.42f, 0.38f}, {0.3f, 0.65f}, 0.03f),
                                 segment(p, {0.5f, 0.38f}, {0.62f, 0.65f}, 0.03f),
                                 segment(p, {0.34f, 0.55f}, {0.22f, 0.6f}, 0.03f)});
                }};
    if (picture == "Zebra_image")
        return {{0.2f, 0.2f, 0.2f}, [](glm::vec2 p) {
                    float body = quadruped(p);
                    // Each stripe is 0.08 wide and reaches from -0.18 to 0.22, which is 0.02 past
                    // the body above and below, so it cuts right through.
                    for (float x : {-0.2f, 0.0f, 0.2f}) body = cut(body, box(p, {x, 0.02f}, {0.04f, 0.2f}));
                    return body;
                }};
    if (picture == "sheep_image")
        return {{0.5f, 0.65f, 0.3f}, [](glm::vec2 p) {
                    return join({circle(p, {-0.2f, 0.05f}, 0.24f), circle(p, {0.1f, 0.1f}, 0.26f),
                                 circle(p, {0.0f, -0.05f}, 0.24f), circle(p, {0.45f, 0.15f}, 0.13f),
                                 segment(p, {-0.2f, -0.2f}, {-0.2f, -0.5f}, 0.06f),
                                 segment(p, {0.2f, -0.2f}, {0.2f, -0.5f}, 0.06f)});
                }};
    if (picture == "dino_image")
        return {{0.3f, 0.6f, 0.35f}, [](glm::vec2 p) {
                    return join(
                        {circle(p, {-0.05f, -0.05f}, 0.28f), segment(p, {0.15f, 0.1f}, {0.4f, 0.5f}, 0.08f),
                         circle(p, {0.45f, 0.55f}, 0.1f), segment(p, {-0.3f, -0.1f}, {-0.65f, -0.3f}, 0.06f),
                         segment(p, {-0.15f, -0.25f}, {-0.15f, -0.55f}, 0.07f),
                         segment(p, {0.1f, -0.25f}, {0.1f, -0.55f}, 0.07f)});
                }};
    if (picture == "bear_image")
        return {{0.45f, 0.3f, 0.2f}, [](glm::vec2 p) {
                    return join({quadruped(p, 0.24f), circle(p, {0.38f, 0.42f}, 0.06f),
                                 circle(p, {0.55f, 0.4f}, 0.06f)});
                }};
    if (picture == "cow_image")
        return {{0.9f, 0.85f, 0.75f}, [](glm::vec2 p) {
                    return cut(quadruped(p),
                               join({circle(p, {-0.15f, 0.05f}, 0.09f), circle(p, {0.12f, -0.02f}, 0.07f)}));
                }};
    // An unknown name still gets a usable picture, a white dot on grey. targetPicture caches that
    // too, so the warning comes once for each name and not on every call.
    engine::logWarning(engine::strCat("target pictures: no drawing for \"", picture, "\""));
    return {{0.5f, 0.5f, 0.5f}, [](glm::vec2 p) { return circle(p, {0, 0}, 0.4f); }};
}

std::unique_ptr<engine::UiTexture> draw(const Badge& b, int size) {
    auto t = std::make_unique<engine::UiTexture>();
    t->width = t->height = size;
    t->id = engine::newUiTextureId();
    // Four bytes for each pixel. The product is worked out in size_t, so it does not overflow an
    // int for a large size.
    t->rgba.resize(static_cast<size_t>(size) * size * 4);
    const float half = static_cast<float>(size) * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Samples at pixel centres and scales to -1..1. At size 96, x = 0 gives (0.5 - 48) /
            // 48, about -0.99, and x = 95 gives +0.99, so the picture is symmetrical. Row 0 has
            // the lowest p.y, so the bottom row is stored first.
            const glm::vec2 p =
                (glm::vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) - half) / half;
            // Multiplying by `half` turns a distance into pixels, and 0.5 minus that is the
            // pixel's coverage: 0.5 on the edge, 1 half a pixel inside, 0 half a pixel outside.
            // This gives smooth edges. The radius 0.96 leaves about two pixels free at size 96, so
            // the soft edge is not clipped.
            const float disc = std::clamp(0.5f - circle(p, {0, 0}, 0.96f) * half, 0.0f, 1.0f);
            const float ink = std::clamp(0.5f - b.glyph(p) * half, 0.0f, 1.0f);
            // The disc's coverage goes into alpha alone and the colour is not multiplied by it, so
            // pixels at the rim keep the full badge colour and do not darken. Glyph parts beyond
            // the disc stay invisible.
            const glm::vec3 rgb = glm::mix(b.color, glm::vec3(1.0f), ink);
            const size_t o = (static_cast<size_t>(y) * size + x) * 4;
            t->rgba[o] = static_cast<std::uint8_t>(std::lround(rgb.r * 255.0f));
            t->rgba[o + 1] = static_cast<std::uint8_t>(std::lround(rgb.g * 255.0f));
            t->rgba[o + 2] = static_cast<std::uint8_t>(std::lround(rgb.b * 255.0f));
            t->rgba[o + 3] = static_cast<std::uint8_t>(std::lround(disc * 255.0f));
        }
    }
    return t;
}

}  // namespace

engine::Sprite targetPicture(TargetKind kind) {
    const std::string_view picture = kindInfo(kind).picture;
    // A kind without a picture name gets an empty sprite, with no warning and no cache entry.
    if (picture.empty()) return {};
    // std::less<> lets find() take the string_view without building a string. The textures are
    // held by unique_ptr, so their addresses stay the same as the map grows.
    static std::map<std::string, std::unique_ptr<engine::UiTexture>, std::less<>> cache;
    auto it = cache.find(picture);
    // Drawn on first use only, at 96 by 96 pixels. The key is copied into a string, so the entry
    // does not depend on the registry's text.
    if (it == cache.end()) it = cache.emplace(std::string(picture), draw(badgeFor(picture), 96)).first;
    engine::Sprite s;
    // The sprite only borrows the texture. Entries are never removed, so the pointer stays good
    // until the cache is destroyed at program exit.
    s.texture = it->second.get();
    return s;
}

}  // namespace content
