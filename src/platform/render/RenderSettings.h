#pragma once
// Scene-wide lighting and fog, held by the RenderSystem (RenderSystem::settings()).
#include <glm/glm.hpp>

namespace engine {

struct RenderSettings {
    // One directional light: the direction its light travels (world space, need not be unit).
    glm::vec3 lightDirection{-0.4f, -1.0f, 0.3f};
    glm::vec3 lightColor{1.0f, 0.96f, 0.88f};
    glm::vec3 ambientColor{0.42f, 0.45f, 0.52f};
    // Linear fog by distance in front of the camera: none before fogStartDistance, full fogColor
    // at fogEndDistance and beyond.
    bool fog = false;
    glm::vec4 fogColor{0.6f, 0.7f, 0.8f, 1.0f};
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;

    // The settings of the running engine's RenderSystem; a process-wide fallback (with one log
    // line) when the engine has none, so game code can always write them.
    static RenderSettings& current();
};

}  // namespace engine
