#pragma once
// Small value types shared by the widgets: rectangles, text anchors, sprites.
#include <cstdint>
#include <glm/glm.hpp>

#include "platform/ui/UiDrawList.h"

namespace engine {

// An axis-aligned rectangle: lower-left corner (x, y) and size. Units depend on use (screen
// pixels, canvas units); y grows up.
struct UiRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    static UiRect fromMinMax(glm::vec2 mn, glm::vec2 mx) { return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y}; }
    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool empty() const { return width <= 0.0f || height <= 0.0f; }
    // Inclusive of the lower-left edges, exclusive of the upper-right ones, so two rectangles
    // that share an edge never both contain a point.
    bool contains(glm::vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool operator==(const UiRect&) const = default;
};

// Where a block of text sits in its box, and how its lines align.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

enum class FontStyle { Normal, Bold };

// A picture to draw: a texture (not owned) and the part of it to use, in uv units (0..1, v = 0
// at the bottom row). A null texture draws a flat colour.
struct Sprite {
    const UiTexture* texture = nullptr;
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{1.0f};
    // Nine-slice: a small texture standing for a picture of `sliceSize` pixels whose `border`
    // (left, bottom, right, top, in those pixels) is drawn as it is and whose middle row and
    // column stretch. A UI Image draws it as the whole picture would look stretched to its
    // rectangle, from a texture of a few hundred pixels. sliceSize 0: a plain picture.
    glm::vec2 sliceSize{0.0f};
    glm::vec4 border{0.0f};

    bool sliced() const { return sliceSize.x > 0.0f && sliceSize.y > 0.0f; }
    // The picture's own size in texture pixels (0 × 0 without a texture).
    glm::vec2 pixelSize() const {
        if (sliced()) return sliceSize;
        if (!texture) return {0.0f, 0.0f};
        return {static_cast<float>(texture->width) * (uvMax.x - uvMin.x),
                static_cast<float>(texture->height) * (uvMax.y - uvMin.y)};
    }
    explicit operator bool() const { return texture != nullptr; }
};

// A fresh id for a UiTexture made by anyone (fonts, sprite factory, the renderer's tests).
std::uint64_t newUiTextureId();

}  // namespace engine
