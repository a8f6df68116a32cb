#pragma once
// The renderer's GLSL, written once in the subset that GLSL 3.30 core and GLSL ES 3.00 share:
// only the first lines (version, precision, variant defines) differ, and shaderSource() writes
// them. Rules for the bodies: float literals always with a point (ES converts no int to float),
// explicit attribute locations, one fragment output, no extensions.
//
// The mesh programs light per vertex (ambient from sky and ground, one sun) and look up the sun's
// shadow map per fragment; fog is per vertex and takes the sky's colour toward the sun, so that
// far objects melt into the sky drawn behind them.
#include <glm/glm.hpp>
#include <string>

#include "platform/render/RenderBackend.h"

namespace engine::shaders {

enum class Dialect { Desktop, Es };

// What a mesh program is built for: per-instance transforms (else merged world-space meshes)
// and cutting away the fragments inside the camera's clearance capsule.
struct MeshVariant {
    bool instanced = true;
    bool cutaway = false;
    bool shadows = false;  // looks up the sun's shadow map
};

// Stage bodies, without a version line.
extern const char* const kMeshVs;
extern const char* const kMeshFs;
extern const char* const kShadowVs;  // depth only, into the sun's shadow map
extern const char* const kShadowFs;
extern const char* const kSkyVs;  // a polygon at the far plane (skyPolygon), corners in uSkyCorners
extern const char* const kSkyFs;
extern const char* const kSpriteVs;
extern const char* const kSpriteFs;
extern const char* const kUiVs;
extern const char* const kUiFs;
extern const char* const kPostVs;  // the finished 3D picture onto the screen
extern const char* const kPostFs;  // with FXAA when DS_FXAA is defined, else a plain copy

// `body` preceded by the version line and precision statements of `dialect` and one `#define`
// per name in `defines` (space separated, e.g. "DS_INSTANCED DS_CUTAWAY"; NAME=VALUE defines a value).
std::string shaderSource(const char* body, Dialect dialect, const std::string& defines = "");

// The defines of a mesh (or shadow) program variant.
std::string meshDefines(const MeshVariant& v);

// The values of a pass's uniforms (named as in the shaders, without the leading "u"), from what
// the render system handed over. `shadowMapSize`: texels of the map drawn this frame, 0 when
// there is none (then nothing is shadowed).
struct PassUniforms {
    glm::mat4 viewProj{1.0f}, invViewProj{1.0f}, shadowMatrix{1.0f};
    glm::vec3 camPos{0.0f}, camFwd{0.0f, 0.0f, 1.0f}, toLight{0.0f, 1.0f, 0.0f}, lightColor{0.0f},
        ambientSky{0.0f}, ambientGround{0.0f}, fog{0.0f}, fogColor{0.0f}, sunGlow{0.0f}, skyZenith{0.0f},
        sunColor{0.0f};
    glm::vec2 shadowBias{0.0f};  // normal offset in metres, shadow strength (0: none)
    glm::vec4 cutA{0.0f}, cutB{0.0f};
};
PassUniforms passUniforms(const PassParams& pass, int shadowMapSize);

// Where the sky is drawn: the part of the screen whose far plane lies no lower than its distance
// times kSkyDropBelowEye under the camera's eye level (about 12 degrees below the horizon ahead,
// 9 at the corners). Lower, a ray that meets nothing would have to pass the whole ground of the
// world; such pixels keep the pass's clear colour, the horizon's (the sky's colour there but
// for the glow toward the sun). A city view looking down has most of its screen below that line,
// where the sky's pass would only have tested depth. The corners (in normalised device
// coordinates, a convex polygon drawn as a fan) go into `corners`; returns how many (0: no sky on
// the screen). `whole`: the whole screen (a pass that clears nothing).
constexpr float kSkyDropBelowEye = 0.2126f;  // tan(12 degrees)
int skyPolygon(const PassUniforms& u, bool whole, glm::vec2 (&corners)[5]);

}  // namespace engine::shaders
