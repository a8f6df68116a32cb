#pragma once
// The screen the game is designed for, in pixels: canvases scale from it by default, windows open
// at it, and layouts written in pixels (the older screen-space textures, the overlay's sheets)
// assume it. Screens taller than wide have a design of their own, so that what is laid out for
// them is not the landscape layout shrunk to a phone's width; the game's pages and the overlay's
// layers share it, so a unit is the same size on both.
#include <glm/glm.hpp>

namespace engine {

inline constexpr int kDesignScreenWidth = 1280;
inline constexpr int kDesignScreenHeight = 800;

inline constexpr int kPortraitDesignScreenWidth = 900;
inline constexpr int kPortraitDesignScreenHeight = 1280;

inline glm::vec2 designScreen() {
    return {static_cast<float>(kDesignScreenWidth), static_cast<float>(kDesignScreenHeight)};
}
inline constexpr glm::vec2 portraitDesignScreen() {
    return {static_cast<float>(kPortraitDesignScreenWidth), static_cast<float>(kPortraitDesignScreenHeight)};
}

}  // namespace engine
