#include "platform/render/Shaders.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_access.hpp>
#include <iterator>
#include <sstream>

namespace engine::shaders {

// ---- meshes -----------------------------------------------------------------------------------
// Lighting and fog are per vertex (the city is low-poly and llvmpipe pays for every fragment
// instruction); the shadow lookup is per fragment, two bilinear compares (each 2 x 2 texels
// filtered) half a texel either way along a diagonal, so shadow edges are soft.

const char* const kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
#ifdef DS_INSTANCED
layout(location = 3) in vec4 iRow0;
layout(location = 4) in vec4 iRow1;
layout(location = 5) in vec4 iRow2;
layout(location = 6) in vec4 iTint;
#endif
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform vec3 uCamFwd;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uFog;       // start, 1 / (end - start), on (0 or 1)
uniform vec3 uFogColor;  // the sky at the horizon
uniform vec3 uSunGlow;   // added to the horizon toward the sun
uniform mat4 uShadowMatrix;  // world to shadow map: xy in 0..1, z the depth compared
uniform vec2 uShadowBias;    // x: normal offset (metres), y: shadow strength (0: none)
// The fragment's colour is vLit + vShadowed * (sunlight reaching it, 0..1): everything that does
// not depend on the shadow (ambient, fog, the shadow's fade at the map's edge) is folded in here.
out vec3 vLit;
out vec3 vShadowed;
#ifdef DS_SHADOWS
out vec3 vShadow;  // shadow map position
#endif
#ifdef DS_CUTAWAY
out vec3 vWorld;
#endif
void main() {
#ifdef DS_INSTANCED
    vec4 p = vec4(aPos, 1.0);
    vec3 wp = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
    vec3 n = normalize(vec3(dot(iRow0.xyz, aNormal), dot(iRow1.xyz, aNormal), dot(iRow2.xyz, aNormal)));
    vec3 albedo = aColor.rgb * iTint.rgb;
#else
    vec3 wp = aPos;
    vec3 n = aNormal;
    vec3 albedo = aColor.rgb;
#endif
    gl_Position = uViewProj * vec4(wp, 1.0);
    vec3 base = albedo * mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 sun = albedo * uLightColor * max(dot(n, uToLight), 0.0);
    float glow = max(dot(normalize(wp - uCamPos), uToLight), 0.0);
    glow *= glow;
    glow *= glow * glow;  // to the 6th
    float fog = uFog.z * clamp((dot(wp - uCamPos, uCamFwd) - uFog.x) * uFog.y, 0.0, 1.0);
    base = mix(base, uFogColor + uSunGlow * glow, fog);
    sun *= 1.0 - fog;
#ifdef DS_SHADOWS
    vec3 s = (uShadowMatrix * vec4(wp + n * uShadowBias.x, 1.0)).xyz;
    float edge = max(abs(s.x - 0.5), abs(s.y - 0.5)) * 2.0;
    float weight = uShadowBias.y * clamp((1.0 - edge) * 6.0, 0.0, 1.0);
    vShadow = s;
    vLit = base + sun * (1.0 - weight);
    vShadowed = sun * weight;
#else
    vLit = base + sun;
    vShadowed = vec3(0.0);
#endif
#ifdef DS_CUTAWAY
    vWorld = wp;
#endif
}
)";

const char* const kMeshFs = R"(
in vec3 vLit;
in vec3 vShadowed;
#ifdef DS_SHADOWS
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
#endif
#ifdef DS_CUTAWAY
in vec3 vWorld;
uniform vec4 uCutA;  // the capsule's camera end (xyz) and radius there (w)
uniform vec4 uCutB;  // its far end, short of what the camera looks at, and radius there
#endif
out vec4 oColor;
void main() {
#ifdef DS_CUTAWAY
    // Whatever stands between the camera and what it looks at is cut out, with a dithered rim.
    vec3 ab = uCutB.xyz - uCutA.xyz;
    float t = clamp(dot(vWorld - uCutA.xyz, ab) / max(dot(ab, ab), 1e-4), 0.0, 1.0);
    float r = mix(uCutA.w, uCutB.w, t);
    float d = distance(vWorld, uCutA.xyz + ab * t);
    float noise = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    if (d < r * (0.75 + 0.25 * noise)) discard;
#endif
#ifdef DS_SHADOWS
    // Two bilinear compares half a texel apart along a diagonal: an edge fades over two texels
    // instead of one, so the map's texels do not show as stair-steps along it.
    vec2 h = 0.5 / vec2(textureSize(uShadowMap, 0));
    float lit = 0.5 * (texture(uShadowMap, vec3(vShadow.xy - h, vShadow.z)) +
                       texture(uShadowMap, vec3(vShadow.xy + h, vShadow.z)));
    oColor = vec4(vLit + vShadowed * lit, 1.0);
#else
    oColor = vec4(vLit, 1.0);
#endif
}
)";

const char* const kShadowVs = R"(
layout(location = 0) in vec3 aPos;
#ifdef DS_INSTANCED
layout(location = 3) in vec4 iRow0;
layout(location = 4) in vec4 iRow1;
layout(location = 5) in vec4 iRow2;
#endif
uniform mat4 uViewProj;
void main() {
#ifdef DS_INSTANCED
    vec4 p = vec4(aPos, 1.0);
    gl_Position = uViewProj * vec4(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p), 1.0);
#else
    gl_Position = uViewProj * vec4(aPos, 1.0);
#endif
}
)";

const char* const kShadowFs = R"(
void main() {}
)";

// ---- sky --------------------------------------------------------------------------------------
// Drawn after the opaque meshes at the far plane, so only the pixels nothing covers are shaded,
// and only over the part of the screen where the sky can show (skyPolygon).
// At the horizon it is exactly the fog's colour (with the same glow toward the sun).

const char* const kSkyVs = R"(
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
uniform vec2 uSkyCorners[5];
out vec3 vDir;
void main() {
    vec2 p = uSkyCorners[gl_VertexID];
    vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
    vDir = far.xyz / far.w - uCamPos;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFs = R"(
in vec3 vDir;
uniform vec3 uToLight;
uniform vec3 uFogColor;
uniform vec3 uSunGlow;
uniform vec3 uSkyZenith;
uniform vec3 uSunColor;
out vec4 oColor;
void main() {
    vec3 d = normalize(vDir);
    // Powers of the sun's cosine by squaring (pow costs an exp and a log per pixel).
    float sunDot = max(dot(d, uToLight), 0.0);
    float s2 = sunDot * sunDot, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8, s32 = s16 * s16;
    float s64 = s32 * s32;
    float s6 = s4 * s2;
    vec3 horizon = uFogColor + uSunGlow * s6;
    float up = clamp(d.y, 0.0, 1.0);
    vec3 sky = mix(horizon, uSkyZenith, sqrt(up) * (2.0 - sqrt(up)) * 0.9);
    sky += uSunColor * (smoothstep(0.9985, 0.9992, sunDot) + 0.25 * (s64 * s16 * s8 * s2));  // to the 90th
    oColor = vec4(sky, 1.0);
}
)";

// ---- sprites and UI ---------------------------------------------------------------------------

const char* const kSpriteVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform vec3 uCamFwd;
uniform vec3 uFog;
out vec2 vUv;
out vec4 vColor;
out float vFog;
void main() {
    gl_Position = uViewProj * vec4(aPos, 1.0);
    vUv = aUv;
    vColor = aColor;
    vFog = uFog.z * clamp((dot(aPos - uCamPos, uCamFwd) - uFog.x) * uFog.y, 0.0, 1.0);
}
)";

const char* const kSpriteFs = R"(
in vec2 vUv;
in vec4 vColor;
in float vFog;
uniform sampler2D uTex;
uniform vec3 uFogColor;
out vec4 oColor;
void main() {
    vec4 c = texture(uTex, vUv) * vColor;
    if (c.a < 0.004) discard;
    oColor = vec4(mix(c.rgb, uFogColor, vFog), c.a);
}
)";

const char* const kUiVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

const char* const kUiFs = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = texture(uTex, vUv) * vColor; }
)";

// ---- the post pass ----------------------------------------------------------------------------
// The 3D picture onto the screen in one pass, scaled up when it was drawn smaller (the adaptive
// render scale; uScene's texel size is uTexel), anti-aliased on the way with DS_FXAA: from the
// luma of the four diagonal neighbours (read unfiltered, which a software rasteriser does at a
// quarter of a filtered read's cost) find the edge's direction and blend two filtered reads along
// it. No branch: a software rasteriser runs both sides of one anyway, and in flat areas the two
// reads fall on the pixel itself, so the picture stays sharp there.

const char* const kPostVs = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kPostFs = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform vec2 uTexel;
out vec4 oColor;
#ifdef DS_FXAA
float luma(ivec2 p) { return dot(texelFetch(uScene, p, 0).rgb, vec3(0.299, 0.587, 0.114)); }
#endif
void main() {
#ifdef DS_FXAA
    // The neighbours of a pixel on the picture's rim are those of the pixel inside it: one clamp
    // instead of one per read.
    ivec2 inner = max(textureSize(uScene, 0) - 2, ivec2(1));
    ivec2 p = clamp(ivec2(vUv / uTexel), ivec2(1), inner);
    float nw = luma(p + ivec2(-1, -1)), ne = luma(p + ivec2(1, -1));
    float sw = luma(p + ivec2(-1, 1)), se = luma(p + ivec2(1, 1));
    vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
    float reduce = max((nw + ne + sw + se) * 0.03125, 0.0078125);
    dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), vec2(-8.0), vec2(8.0)) * (uTexel * (1.0 / 6.0));
    oColor = vec4(0.5 * (texture(uScene, vUv - dir).rgb + texture(uScene, vUv + dir).rgb), 1.0);
#else
    oColor = vec4(texture(uScene, vUv).rgb, 1.0);
#endif
}
)";

std::string shaderSource(const char* body, Dialect dialect, const std::string& defines) {
    std::ostringstream out;
    if (dialect == Dialect::Desktop) {
        out << "#version 330 core\n";
    } else {
        out << "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
               "precision highp sampler2DShadow;\n";
    }
    std::istringstream names(defines);
    for (std::string name; names >> name;) {
        const auto eq = name.find('=');
        out << "#define " << (eq == std::string::npos ? name : name.substr(0, eq) + " " + name.substr(eq + 1))
            << "\n";
    }
    out << body;
    return out.str();
}

PassUniforms passUniforms(const PassParams& pass, int shadowMapSize) {
    PassUniforms u;
    u.viewProj = pass.projection * pass.view;
    u.invViewProj = glm::inverse(u.viewProj);
    u.camPos = pass.cameraPosition;
    u.camFwd = pass.cameraForward;
    const RenderSettings& s = pass.settings;
    const float range = std::max(s.fogEndDistance - s.fogStartDistance, 1e-3f);
    u.fog = glm::vec3(s.fogStartDistance, 1.0f / range, s.fog ? 1.0f : 0.0f);
    u.fogColor = glm::vec3(s.fogColor);
    const float len = glm::length(s.lightDirection);
    u.toLight = len > 1e-6f ? -s.lightDirection / len : glm::vec3(0, 1, 0);
    u.lightColor = s.lightColor;
    u.ambientSky = s.ambientColor;
    u.ambientGround = s.groundAmbientColor;
    u.sunGlow = s.fog ? s.sunGlowColor : glm::vec3(0.0f);  // the glow lives in the fog
    u.skyZenith = s.skyZenithColor;
    u.sunColor = s.sunColor;
    const bool shadows = pass.shadows && shadowMapSize > 0;
    if (shadows) {
        u.shadowMatrix = pass.shadowMatrix;
        // The normal offset: about two texels of the map, in metres.
        const float metresPerTexel = 1.0f / (glm::length(glm::vec3(glm::row(pass.shadowMatrix, 0))) *
                                             static_cast<float>(shadowMapSize));
        u.shadowBias = glm::vec2(2.0f * metresPerTexel, s.shadowStrength);
    }
    u.cutA = pass.cutA;
    u.cutB = pass.cutB;
    return u;
}

int skyPolygon(const PassUniforms& u, bool whole, glm::vec2 (&corners)[5]) {
    const glm::vec2 screen[4] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
    if (whole) {
        std::copy(std::begin(screen), std::end(screen), corners);
        return 4;
    }
    // A far-plane point of the screen point (x, y) is M (x, y, 1, 1) / w, and its height minus
    // the lowest height allowed there, times w, is linear in x and y: the line cuts the square.
    const glm::mat4& m = u.invViewProj;
    const glm::vec4 centre = m * glm::vec4(0.0f, 0.0f, 1.0f, 1.0f);
    if (!(std::abs(centre.w) > 1e-12f)) return 0;
    const float depth = glm::dot(glm::vec3(centre) / centre.w - u.camPos, u.camFwd);
    const float floorY = u.camPos.y - std::abs(depth) * kSkyDropBelowEye;
    const auto side = [&](const glm::vec2& p) {
        const glm::vec4 q = m * glm::vec4(p, 1.0f, 1.0f);
        return (q.y - floorY * q.w) * (q.w < 0.0f ? -1.0f : 1.0f);
    };
    int n = 0;
    for (int i = 0; i < 4; ++i) {
        const glm::vec2 &a = screen[i], &b = screen[(i + 1) % 4];
        const float da = side(a), db = side(b);
        if (da >= 0.0f) corners[n++] = a;
        if ((da >= 0.0f) != (db >= 0.0f) && n < 5) corners[n++] = a + (b - a) * (da / (da - db));
    }
    return n >= 3 ? n : 0;
}

std::string meshDefines(const MeshVariant& v) {
    std::string d;
    if (v.shadows) d += "DS_SHADOWS ";
    if (v.instanced) d += "DS_INSTANCED ";
    if (v.cutaway) d += "DS_CUTAWAY ";
    return d;
}

}  // namespace engine::shaders
