#pragma once
// What the user interface asks the renderer to draw in one frame: screen-space quads, in pixels
// with the origin at the bottom-left corner, back to front. Widgets fill it; the renderer draws it
// over the 3D scene. Headless runs fill it too (tests read it) and nobody draws it.
#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {

// An RGBA8 picture owned by whoever made it (font atlas, generated sprite). `version` changes
// whenever the pixels change, so the renderer knows to upload again.
struct UiTexture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, row 0 at the bottom
    std::uint64_t version = 1;
    std::uint64_t id = 0;  // unique per texture for the life of the process
};

struct UiQuad {
    glm::vec2 min{0.0f};  // pixels, bottom-left
    glm::vec2 max{0.0f};  // pixels, top-right
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{1.0f};
    glm::vec4 color{1.0f};            // multiplies the texture; straight alpha
    const UiTexture* texture = nullptr;  // null: a flat colour
    // Clip rectangle in pixels (min.x, min.y, max.x, max.y); zero size means no clipping.
    glm::vec4 clip{0.0f};
};

struct UiDrawList {
    std::vector<UiQuad> quads;
    void clear() { quads.clear(); }
};

}  // namespace engine
