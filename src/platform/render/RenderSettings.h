#pragma once
// Scene-wide light, sky, fog, shadows and picture quality, held by the RenderSystem
// (RenderSystem::settings()).
#include <glm/glm.hpp>

namespace engine {

enum class AntiAliasing {
    None,
    // Done by the pass that puts the 3D picture on the screen (edges found from luma, blended
    // along them): on two cores of a software rasteriser it adds about 2 ms to that pass at
    // 1280 x 800, where two- or four-sample multisampling adds over 12 ms.
    Fxaa,
};

struct RenderSettings {
    // One directional light, the sun: the direction its light travels (world space, need not be
    // unit). The sky draws the sun's disc where this light comes from.
    glm::vec3 lightDirection{-0.5f, -0.85f, 0.38f};
    glm::vec3 lightColor{0.86f, 0.80f, 0.68f};
    // Ambient light from above (the sky) and from below (the ground); surfaces in between mix
    // the two by how much they face up.
    glm::vec3 ambientColor{0.46f, 0.51f, 0.62f};
    glm::vec3 groundAmbientColor{0.34f, 0.31f, 0.27f};
    // Linear fog by distance in front of the camera: none before fogStartDistance, full fogColor
    // at fogEndDistance and beyond. fogColor is also the sky's colour at the horizon.
    bool fog = false;
    glm::vec4 fogColor{0.6f, 0.7f, 0.8f, 1.0f};
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;
    // The sky of cameras that draw one (Camera::drawSky): fogColor at the horizon, skyZenithColor
    // straight up, a warm glow toward the sun (also in the fog) and the sun's disc.
    glm::vec3 skyZenithColor{0.30f, 0.52f, 0.86f};
    glm::vec3 sunGlowColor{0.22f, 0.16f, 0.06f};
    glm::vec3 sunColor{1.0f, 0.93f, 0.75f};

    // Sun shadows: one map that follows the main camera and covers what lies within
    // shadowDistance of it (further away nothing is shadowed, fading out at the map's edge).
    bool shadows = true;
    float shadowDistance = 50.0f;  // metres along the main camera's view
    int shadowMapSize = 1024;      // texels along each side
    float shadowStrength = 0.8f;   // 1: no sunlight at all in shadow; ambient always stays

    AntiAliasing antiAliasing = AntiAliasing::Fxaa;
    // The 3D picture is drawn at this fraction of the screen's resolution (0.5 to 1) and scaled
    // up; the UI is always drawn at full resolution.
    float renderScale = 1.0f;

    // The settings of the running engine's RenderSystem; a process-wide fallback (with one log
    // line) when the engine has none, so game code can always write them.
    static RenderSettings& current();
};

}  // namespace engine
