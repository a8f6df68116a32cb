#pragma once
// The screen the game is designed for, in pixels: canvases scale from it by default, windows open
// at it, and layouts written in pixels (the older screen-space textures, the overlay's sheets)
// assume it.
#include <glm/glm.hpp>

namespace engine {

inline constexpr int kDesignScreenWidth = 1280;
inline constexpr int kDesignScreenHeight = 800;

inline glm::vec2 designScreen() {
    return {static_cast<float>(kDesignScreenWidth), static_cast<float>(kDesignScreenHeight)};
}

}  // namespace engine
