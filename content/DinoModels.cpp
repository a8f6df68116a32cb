#include "content/DinoModels.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "content/Models.h"
#include "dino/Dino_Obj.h"
#include "platform/anim/Animation.h"
#include "platform/anim/ClipLibrary.h"
#include "platform/core/Transform.h"

namespace content {

using engine::GameObject;
using engine::Transform;
using MeshPtr = std::shared_ptr<const engine::Mesh>;

namespace {

enum Feature : unsigned {
    kBigHead = 1u << 0,   // heavy skull and jaw (tyrannosaurs)
    kFeathers = 1u << 1,  // plumes on arms, head and tail
    kSail = 1u << 2,      // a sail along the back
    kSnout = 1u << 3,     // long narrow snout
    kDoubleCrest = 1u << 4,
    kBrowHorns = 1u << 5,
    kDome = 1u << 6,   // thick domed skull
    kClaws = 1u << 7,  // long hand claws
    kThumbSpike = 1u << 8,
    kHornsFrill = 1u << 10,  // three horns and a frill
    kSpikedFrill = 1u << 11,
    kPlates = 1u << 12,  // back plates and tail spikes
    kArmour = 1u << 13,  // flat armoured back, side spikes and a tail club
    kLongNeck = 1u << 14,
    kBrowRidges = 1u << 15,
};

// Markings painted over the skin (the belly is always lighter).
enum class Pattern { Plain, Stripes, Spots, Saddle, Bands };

struct Spec {
    const char* name;
    bool quad;
    float hip;      // leg length, metres
    float bodyLen;  // torso length
    float bodyH;    // torso height
    float bodyW;    // torso width
    float neckLen;
    float neckTilt;  // degrees from upright toward the front
    glm::vec3 head;  // skull: width, height, length
    float tailLen;
    glm::vec4 skin, belly, accent;
    unsigned features;
    Pattern pattern;
};

glm::vec4 c(int r, int g, int b) {
    return rgb(r, g, b);
}

// Index = dinosaur number. Number 3 is the sauropod: the controller never gives it the run clip.
// Necks are tilted so that from the follow camera the head shows: over the back of the low
// four-legged ones, and below the top of the screen (the HUD) for the long-necked one.
const Spec kSpecs[kDinoModelCount] = {
    {"Tyrannosaurus",
     false,
     2.8f,
     3.8f,
     2.1f,
     1.8f,
     1.2f,
     50,
     {1.25f, 1.25f, 2.2f},
     5.2f,
     c(92, 122, 64),
     c(214, 200, 150),
     c(58, 78, 42),
     kBigHead | kBrowRidges,
     Pattern::Stripes},
    {"Velociraptor",
     false,
     1.5f,
     1.9f,
     0.95f,
     0.75f,
     0.9f,
     40,
     {0.5f, 0.5f, 1.05f},
     2.8f,
     c(196, 140, 78),
     c(240, 222, 180),
     c(62, 112, 176),
     kFeathers | kClaws,
     Pattern::Stripes},
    {"Triceratops",
     true,
     1.4f,
     3.8f,
     1.9f,
     2.1f,
     0.6f,
     70,
     {1.3f, 1.2f, 1.7f},
     2.4f,
     c(124, 116, 92),
     c(200, 186, 150),
     c(196, 86, 52),
     kHornsFrill,
     Pattern::Bands},
    {"Brachiosaurus",
     true,
     2.8f,
     4.4f,
     2.3f,
     2.1f,
     6.5f,
     54,
     {0.9f, 0.85f, 1.4f},
     4.6f,
     c(104, 138, 150),
     c(200, 210, 200),
     c(56, 72, 86),
     kLongNeck,
     Pattern::Spots},
    {"Stegosaurus",
     true,
     1.5f,
     4.0f,
     1.9f,
     1.7f,
     1.6f,
     32,
     {0.62f, 0.6f, 1.15f},
     3.6f,
     c(116, 142, 78),
     c(212, 210, 160),
     c(212, 96, 50),
     kPlates,
     Pattern::Stripes},  // a saddle in the plates' colour hid them
    {"Spinosaurus",
     false,
     2.6f,
     4.2f,
     2.0f,
     1.6f,
     1.4f,
     45,
     {0.8f, 0.8f, 2.5f},
     5.2f,
     c(126, 96, 72),
     c(214, 194, 156),
     c(204, 74, 50),
     kSail | kSnout,
     Pattern::Spots},
    {"Ankylosaurus",
     true,
     1.0f,
     3.8f,
     1.3f,
     2.5f,
     0.9f,
     46,
     {1.0f, 0.8f, 1.1f},
     3.2f,
     c(140, 118, 78),
     c(196, 176, 134),
     c(92, 76, 56),
     kArmour,
     Pattern::Plain},
    {"Allosaurus",
     false,
     2.4f,
     3.3f,
     1.8f,
     1.5f,
     1.1f,
     48,
     {0.9f, 1.0f, 1.9f},
     4.6f,
     c(160, 104, 70),
     c(224, 198, 156),
     c(110, 58, 40),
     kBrowRidges,
     Pattern::Stripes},
    {"Carnotaurus",
     false,
     2.3f,
     3.1f,
     1.7f,
     1.4f,
     1.0f,
     48,
     {0.9f, 1.0f, 1.45f},
     4.4f,
     c(176, 62, 46),
     c(228, 188, 148),
     c(54, 38, 34),
     kBrowHorns,
     Pattern::Saddle},
    {"Dilophosaurus",
     false,
     1.9f,
     2.5f,
     1.25f,
     1.05f,
     1.2f,
     40,
     {0.6f, 0.6f, 1.35f},
     3.6f,
     c(90, 142, 112),
     c(226, 226, 186),
     c(236, 176, 40),
     kDoubleCrest,
     Pattern::Spots},
    {"Pachycephalosaurus",
     false,
     1.8f,
     2.3f,
     1.35f,
     1.15f,
     0.8f,
     45,
     {0.8f, 0.8f, 1.0f},
     3.0f,
     c(128, 106, 150),
     c(220, 206, 216),
     c(244, 234, 204),
     kDome,
     Pattern::Bands},
    {"Giganotosaurus",
     false,
     3.0f,
     4.1f,
     2.2f,
     1.8f,
     1.3f,
     52,
     {1.2f, 1.3f, 2.4f},
     5.6f,
     c(118, 118, 126),
     c(206, 200, 190),
     c(166, 62, 52),
     kBigHead | kBrowRidges,
     Pattern::Saddle},
    {"Styracosaurus",
     true,
     1.3f,
     3.4f,
     1.8f,
     2.0f,
     0.6f,
     70,
     {1.25f, 1.1f, 1.6f},
     2.2f,
     c(180, 146, 88),
     c(222, 202, 156),
     c(132, 70, 40),
     kSpikedFrill,
     Pattern::Stripes},
    {"Baryonyx",
     false,
     2.2f,
     3.3f,
     1.6f,
     1.35f,
     1.4f,
     42,
     {0.6f, 0.6f, 2.1f},
     4.4f,
     c(86, 110, 96),
     c(206, 206, 180),
     c(56, 74, 64),
     kSnout | kClaws,
     Pattern::Stripes},
    {"Iguanodon",
     false,
     2.4f,
     3.3f,
     1.9f,
     1.6f,
     1.0f,
     42,
     {0.7f, 0.8f, 1.35f},
     4.2f,
     c(118, 130, 88),
     c(216, 206, 164),
     c(164, 164, 150),
     kThumbSpike,
     Pattern::Bands},
    {"Therizinosaurus",
     false,
     2.6f,
     2.9f,
     2.3f,
     1.7f,
     1.9f,
     25,
     {0.62f, 0.7f, 1.05f},
     2.8f,
     c(152, 130, 108),
     c(226, 210, 186),
     c(92, 70, 134),
     kFeathers | kClaws,
     Pattern::Plain},
};

// Degrees the biped's snout is raised over level.
constexpr float kHeadRaise = 15.0f;

const glm::vec4 kTooth = rgb(246, 242, 226);
const glm::vec4 kClaw = rgb(58, 52, 46);
const glm::vec4 kEye = rgb(248, 196, 36);
const glm::vec4 kPupil = rgb(18, 18, 18);
const glm::vec4 kMouth = rgb(132, 38, 42);

glm::vec4 darker(const glm::vec4& v, float f) {
    return glm::vec4(glm::vec3(v) * f, v.a);
}
glm::vec4 blend(const glm::vec4& a, const glm::vec4& b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}
float smooth01(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

struct Bone {
    const char* name;
    int parent;
    glm::vec3 joint;
    MeshPtr mesh;
};

using Ring = MeshBuilder::Ring;

// The dinosaur's own skin: lighter underneath, and its markings on the back and flanks.
// `from`..`to` is where this part lies along the whole animal (0 the snout, 1 the tail tip), so
// stripes and spots run on from one part to the next.
MeshBuilder::Paint skinPaint(const Spec& s, float from, float to) {
    return [&s, from, to](float along, float up, float side) {
        const float x = from + (to - from) * along;
        glm::vec4 col = blend(s.belly, s.skin, smooth01(-0.45f, 0.05f, up));
        if (up < -0.1f) return col;
        const glm::vec4 mark = s.pattern == Pattern::Spots ? s.accent : darker(s.skin, 0.62f);
        switch (s.pattern) {
            case Pattern::Plain:
                break;
            case Pattern::Stripes: {
                const float band = x * 10.0f - std::floor(x * 10.0f);
                if (band < 0.45f && up > 0.0f) col = blend(col, mark, 0.85f);
                break;
            }
            case Pattern::Bands: {
                const float band = x * 7.0f - std::floor(x * 7.0f);
                if (band < 0.22f) col = blend(col, s.accent, 0.6f);
                break;
            }
            case Pattern::Spots: {
                const float u = x * 22.0f, v = side * 3.0f + up * 2.0f;
                const float h = std::sin(std::floor(u) * 12.9898f + std::floor(v) * 78.233f) * 43758.5453f;
                if (h - std::floor(h) > 0.72f && up > 0.1f) col = blend(col, mark, 0.8f);
                break;
            }
            case Pattern::Saddle:
                if (up > 0.86f) col = blend(col, s.accent, 0.9f);
                break;
        }
        return col;
    };
}

// The same tube with k - 1 rings put in between each two (on the straight between them, so the
// outline stays): the skin's markings are painted per vertex, and with a ring every metre or so
// stripes and bands fell between the rings and were lost. The far version keeps its rings.
std::vector<Ring> finer(const MeshBuilder& b, const std::vector<Ring>& rings, int k) {
    if (b.far() || rings.size() < 2) return rings;
    std::vector<Ring> out;
    for (size_t i = 0; i + 1 < rings.size(); ++i)
        for (int j = 0; j < k; ++j) {
            const float t = static_cast<float>(j) / static_cast<float>(k);
            // A ring of zero radii ends the tube: never put one in the middle of it.
            if (j > 0 && (rings[i].radii == glm::vec2(0.0f) || rings[i + 1].radii == glm::vec2(0.0f))) break;
            out.push_back({glm::mix(rings[i].center, rings[i + 1].center, t),
                           glm::mix(rings[i].radii, rings[i + 1].radii, t)});
        }
    out.push_back(rings.back());
    return out;
}

MeshBuilder::Paint flat(const glm::vec4& col) {
    return [col](float, float, float) { return col; };
}

// A thin pointed plate standing on `base` (tip at base + up * height), `length` long along z.
// `lean` tips it back (degrees toward -z), `splay` out to the side (toward +x).
void plate(MeshBuilder& b, const glm::vec3& base, float height, float length, float lean,
           const glm::vec4& col, const glm::vec4& edge, float splay = 0.0f) {
    const float c = std::cos(glm::radians(splay));
    const glm::vec3 up(std::sin(glm::radians(splay)), std::cos(glm::radians(lean)) * c,
                       -std::sin(glm::radians(lean)) * c);
    b.tube(
        {{base - up * 0.05f, {0.05f, length * 0.5f}},
         {base + up * (height * 0.45f), {0.045f, length * 0.42f}},
         {base + up * height, {0.0f, 0.0f}}},
        [col, edge](float along, float, float) { return blend(col, edge, along * along); }, 6);
}

// A cone along `dir` from `base`: horns, claws, spikes. Its base is buried in what carries it.
void spike(MeshBuilder& b, const glm::vec3& base, const glm::vec3& dir, float radius, float length,
           const glm::vec4& col, int segments = 5) {
    const glm::vec3 d = glm::normalize(dir);
    b.tube({{base, {radius, radius}},
            {base + d * (length * 0.5f), {radius * 0.6f, radius * 0.6f}},
            {base + d * length, {0.0f, 0.0f}}},
           flat(col), segments, false);
}

// A tooth: a three-sided point out of the gum (three triangles; there are dozens of them).
void tooth(MeshBuilder& b, const glm::vec3& base, const glm::vec3& dir, float radius, float length) {
    b.tube({{base, {radius, radius}}, {base + glm::normalize(dir) * length, {0.0f, 0.0f}}}, flat(kTooth), 3,
           false);
}

// The skull, jaw, teeth, eyes and crests of a head whose skull runs forward (+z) from the bone.
void buildHead(MeshBuilder& b, const Spec& s) {
    const glm::vec3 h = s.head;
    const bool snout = s.features & kSnout;
    const float snoutNarrow = snout ? 0.6f : 1.0f;
    const auto skin = skinPaint(s, 0.0f, 0.08f);
    b.tube({{{0, h.y * 0.05f, -h.z * 0.22f}, {h.x * 0.36f, h.y * 0.38f}},
            {{0, h.y * 0.14f, h.z * 0.05f}, {h.x * 0.50f, h.y * 0.50f}},
            {{0, h.y * 0.08f, h.z * 0.38f}, {h.x * 0.44f * snoutNarrow, h.y * 0.40f}},
            {{0, h.y * 0.00f, h.z * 0.72f}, {h.x * 0.33f * snoutNarrow, h.y * 0.30f * snoutNarrow}},
            {{0, -h.y * 0.05f, h.z * 0.98f}, {h.x * 0.20f * snoutNarrow, h.y * 0.20f * snoutNarrow}},
            {{0, -h.y * 0.06f, h.z * 1.04f}, {0.0f, 0.0f}}},
           skin, 10);
    // The lower jaw hangs a little open under the skull, the mouth dark between them.
    const auto jaw = [&s](float, float up, float) {
        return blend(s.belly, darker(s.skin, 0.9f), up * 0.5f + 0.5f);
    };
    // Open far enough that the gap, the teeth and the red of the mouth show at the head's sides
    // from the follow camera behind and above.
    const auto jawY = [&h](float t) { return -h.y * (0.30f + 0.26f * t); };
    // Its hinge is broader than the neck under it, so the jaw's corners show from behind.
    b.tube({{{0, jawY(-0.08f), -h.z * 0.08f}, {h.x * 0.48f, h.y * 0.16f}},
            {{0, jawY(0.45f), h.z * 0.45f}, {h.x * 0.40f * snoutNarrow, h.y * 0.13f}},
            {{0, jawY(0.90f), h.z * 0.90f}, {h.x * 0.18f * snoutNarrow, h.y * 0.08f}},
            {{0, jawY(0.96f), h.z * 0.96f}, {0.0f, 0.0f}}},
           jaw, 8);
    b.box({0, -h.y * 0.36f, h.z * 0.40f}, {h.x * 0.72f * snoutNarrow, h.y * 0.18f, h.z * 0.86f}, kMouth,
          {8, 0, 0});
    const int teeth = snout ? 9 : 6;
    const float toothR = std::max(0.04f, h.x * 0.045f);
    for (int i = 0; i < teeth; ++i) {
        const float t = 0.12f + 0.8f * static_cast<float>(i) / static_cast<float>(teeth);
        const float w = h.x * (0.40f - 0.22f * t) * snoutNarrow;
        for (float side : {-1.0f, 1.0f}) {
            tooth(b, {side * w, -h.y * 0.22f, h.z * t}, {0, -1, 0.15f}, toothR, h.y * 0.16f);
            tooth(b, {side * w * 0.9f, jawY(t + 0.04f) + h.y * 0.06f, h.z * (t + 0.04f)}, {0, 1, 0.1f},
                  toothR * 0.8f, h.y * 0.1f);
        }
    }
    // Eyes bulge from the sides, so the camera behind sees them in the head's outline.
    for (float side : {-1.0f, 1.0f}) {
        b.sphere({side * h.x * 0.43f, h.y * 0.27f, h.z * 0.14f}, glm::vec3(h.y * 0.13f), kEye, 4, 8);
        b.sphere({side * h.x * 0.50f, h.y * 0.28f, h.z * 0.17f}, glm::vec3(h.y * 0.07f), kPupil, 3, 6);
        b.sphere({side * h.x * 0.12f, h.y * 0.12f, h.z * 0.97f}, glm::vec3(h.y * 0.04f), kPupil, 2, 4);
    }
    if (s.features & kBrowRidges)
        for (float side : {-1.0f, 1.0f})
            b.tube({{{side * h.x * 0.34f, h.y * 0.44f, -h.z * 0.02f}, {0.06f, 0.05f}},
                    {{side * h.x * 0.36f, h.y * 0.52f, h.z * 0.16f}, {h.x * 0.12f, h.y * 0.10f}},
                    {{side * h.x * 0.30f, h.y * 0.40f, h.z * 0.34f}, {0.0f, 0.0f}}},
                   flat(s.accent), 6);
    if (s.features & kBrowHorns)
        for (float side : {-1.0f, 1.0f})
            spike(b, {side * h.x * 0.32f, h.y * 0.46f, h.z * 0.08f}, {side * 0.8f, 0.7f, -0.1f}, h.x * 0.12f,
                  h.y * 0.55f, s.accent, 6);
    if (s.features & kDoubleCrest)
        for (float side : {-1.0f, 1.0f})
            plate(b, {side * h.x * 0.16f, h.y * 0.42f, h.z * 0.35f}, h.y * 0.75f, h.z * 0.8f, 10.0f, s.accent,
                  darker(s.accent, 0.7f));
    if (s.features & kDome) {
        b.sphere({0, h.y * 0.48f, h.z * 0.02f}, {h.x * 0.56f, h.y * 0.52f, h.z * 0.52f}, s.accent, 5, 10);
        for (int i = 0; i < 6; ++i) {
            const float a = glm::radians(-150.0f + 60.0f * static_cast<float>(i));
            spike(b, {std::sin(a) * h.x * 0.5f, h.y * 0.35f, -h.z * 0.1f + std::cos(a) * h.z * 0.3f},
                  {std::sin(a), 0.4f, std::cos(a) - 0.5f}, 0.06f, 0.22f, darker(s.accent, 0.8f), 4);
        }
    }
    if (s.features & kFeathers)
        for (int i = 0; i < 4; ++i)
            plate(b, {0, h.y * 0.4f, -h.z * 0.05f - 0.1f * static_cast<float>(i)},
                  0.35f - 0.05f * static_cast<float>(i), 0.18f, 55.0f, s.accent,
                  blend(s.accent, kTooth, 0.5f));
    auto frill = [&](float size, const glm::vec4& col) {
        // A shield rising behind the skull, leaning back over the neck.
        const glm::vec3 base(0, h.y * 0.35f, -h.z * 0.18f), dir(0, 0.55f, -0.83f);
        b.tube(
            {{base, {h.x * 0.50f, h.y * 0.30f}},
             {base + dir * (0.30f * size), {h.x * 1.05f * size, h.y * 0.85f * size}},
             {base + dir * (0.42f * size), {h.x * 1.0f * size, h.y * 0.8f * size}},
             {base + dir * (0.46f * size), {h.x * 0.8f * size, h.y * 0.6f * size}}},
            [&s, col](float along, float, float) { return blend(s.skin, col, along * 1.4f); }, 10);
    };
    if (s.features & kHornsFrill) {
        frill(1.0f, s.accent);
        for (float side : {-1.0f, 1.0f})
            spike(b, {side * h.x * 0.26f, h.y * 0.42f, h.z * 0.12f}, {side * 0.15f, 0.55f, 1.0f}, h.x * 0.11f,
                  h.z * 0.75f, kTooth, 6);
        spike(b, {0, h.y * 0.12f, h.z * 0.82f}, {0, 1.0f, 0.6f}, h.x * 0.1f, h.y * 0.4f, kTooth, 6);
    }
    if (s.features & kSpikedFrill) {
        frill(0.9f, s.accent);
        for (int i = 0; i < 6; ++i) {
            const float a = glm::radians(-70.0f + 28.0f * static_cast<float>(i));
            spike(b, {std::sin(a) * h.x * 0.85f, h.y * 0.55f + std::cos(a) * h.y * 0.55f, -h.z * 0.45f},
                  {std::sin(a) * 0.8f, std::cos(a) * 0.8f, -0.6f}, 0.09f, h.y * 0.75f, kTooth, 5);
        }
        spike(b, {0, h.y * 0.2f, h.z * 0.75f}, {0, 1.0f, 0.35f}, h.x * 0.12f, h.y * 0.8f, kTooth, 6);
    }
}

std::vector<Bone> bipedBones(const Spec& s, const std::string& key) {
    using namespace engine::bones;
    const float H = s.hip, L = s.bodyLen, T = s.bodyH, W = s.bodyW;
    const float nt = glm::radians(s.neckTilt);
    const glm::vec3 neckDir(0.0f, std::cos(nt), std::sin(nt));
    const glm::vec3 neckJoint(0, T * 0.34f, L * 0.55f);
    // The animal from snout (0) to tail tip (1), for the markings.
    const float total = s.head.z + s.neckLen + L + s.tailLen;
    const float aTorso0 = (s.head.z + s.neckLen) / total, aTorso1 = aTorso0 + L / total;
    auto torso = cachedMesh(key + "_torso", [&] {
        MeshBuilder b;
        b.tube(finer(b,
                     {{{0, T * 0.36f, L * 0.60f}, {W * 0.28f, T * 0.27f}},
                      {{0, T * 0.26f, L * 0.46f}, {W * 0.38f, T * 0.35f}},
                      {{0, T * 0.12f, L * 0.26f}, {W * 0.52f, T * 0.47f}},
                      {{0, T * 0.04f, L * 0.00f}, {W * 0.58f, T * 0.53f}},
                      {{0, T * 0.06f, -L * 0.28f}, {W * 0.54f, T * 0.48f}},
                      {{0, T * 0.03f, -L * 0.50f}, {W * 0.36f, T * 0.35f}}},
                     2),
               skinPaint(s, aTorso0, aTorso1), 12);
        if (s.features & kSail) {
            for (int i = 0; i < 9; ++i) {
                const float t = static_cast<float>(i) / 8.0f;
                const float z = L * (0.42f - 0.84f * t);
                const float hgt = T * (0.5f + 1.1f * std::sin(t * 3.1416f));
                plate(b, {0, T * 0.45f, z}, hgt, L * 0.16f, 0.0f, i % 2 ? s.accent : darker(s.accent, 0.82f),
                      blend(s.accent, kTooth, 0.3f));
            }
        } else {
            // A row of low scutes down the spine: the back reads from behind.
            for (int i = 0; i < 6; ++i) {
                const float z = L * (0.35f - 0.14f * static_cast<float>(i));
                plate(b, {0, T * (0.50f - 0.02f * static_cast<float>(i)), z}, T * 0.16f, L * 0.09f, 30.0f,
                      s.accent, darker(s.accent, 0.75f));
            }
        }
        return b.build();
    });
    auto neck = cachedMesh(key + "_neck", [&] {
        MeshBuilder b;
        const float nl = s.neckLen;
        b.tube({{-neckDir * 0.2f, {W * 0.26f, T * 0.28f}},
                {neckDir * (nl * 0.5f), {W * 0.23f, T * 0.22f}},
                {neckDir * (nl + 0.15f), {s.head.x * 0.40f, s.head.y * 0.40f}}},
               skinPaint(s, s.head.z / total, (s.head.z + s.neckLen) / total), 10);
        if (s.features & kFeathers)
            for (int i = 0; i < 4; ++i)
                plate(b, neckDir * (nl * 0.25f * static_cast<float>(i)) + glm::vec3(0, 0, -W * 0.18f), 0.3f,
                      0.2f, 60.0f, s.accent, darker(s.accent, 0.7f));
        return b.build();
    });
    auto head = cachedMesh(key + "_head", [&] {
        // The snout raised a little: from behind and above the upper jaw then rises over the back
        // of the skull and the open mouth shows under it.
        MeshBuilder skull;
        buildHead(skull, s);
        MeshBuilder b;
        b.mesh(skull.build(), glm::rotate(glm::mat4(1.0f), glm::radians(-kHeadRaise), glm::vec3(1, 0, 0)));
        return b.build();
    });
    auto tail = cachedMesh(key + "_tail", [&] {
        MeshBuilder b;
        // Held out straight behind, a little down and then up at the tip: from behind the camera
        // still sees the back and the head over it.
        std::vector<Ring> rings;
        const int n = 7;
        for (int i = 0; i <= n; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(n);
            const float taper = std::pow(1.0f - t, 1.15f);
            rings.push_back({{0, -s.tailLen * (0.06f * t - 0.05f * t * t), -s.tailLen * t + L * 0.02f},
                             {W * 0.36f * taper, T * 0.35f * taper}});
        }
        b.tube(finer(b, rings, 2), skinPaint(s, aTorso1, 1.0f), 8);
        if (s.features & kFeathers)
            for (int i = 0; i < 3; ++i)
                plate(b, {0, 0.02f, -s.tailLen * (0.75f + 0.08f * static_cast<float>(i))}, 0.35f, 0.3f, 75.0f,
                      s.accent, blend(s.accent, kTooth, 0.5f));
        return b.build();
    });
    auto leg = cachedMesh(key + "_leg", [&] {
        MeshBuilder b;
        const auto paint = [&s](float, float up, float) {
            return blend(darker(s.belly, 0.9f), darker(s.skin, 0.92f), smooth01(-0.8f, 0.4f, up));
        };
        // Thigh, shin and the long foot of a runner, then three clawed toes.
        b.tube({{{0, H * 0.14f, -H * 0.02f}, {W * 0.24f, T * 0.36f}},
                {{0, -H * 0.18f, H * 0.08f}, {W * 0.21f, T * 0.26f}},
                {{0, -H * 0.46f, H * 0.16f}, {W * 0.12f, W * 0.13f}},
                {{0, -H * 0.70f, H * 0.04f}, {W * 0.085f, W * 0.09f}},
                {{0, -H * 0.88f, -H * 0.06f}, {W * 0.075f, W * 0.075f}},
                {{0, -H * 1.0f + W * 0.08f, H * 0.10f}, {W * 0.10f, W * 0.05f}},
                {{0, -H * 1.0f + W * 0.06f, H * 0.26f}, {W * 0.11f, W * 0.04f}}},
               paint, 6);
        for (float x : {-0.09f, 0.0f, 0.09f})
            spike(b, {x * W, -H * 1.0f + W * 0.06f, H * 0.27f}, {x * 0.8f, -0.25f, 1.0f}, W * 0.035f,
                  H * 0.08f, kClaw, 4);
        return b.build();
    });
    const auto buildArm = [&] {
        MeshBuilder b;
        const float a = (s.features & kClaws) ? H * 0.65f : H * 0.42f;
        const float r = W * ((s.features & kClaws) ? 0.09f : 0.085f);
        b.tube({{{0, 0.02f, -0.02f}, {r * 1.2f, r * 1.3f}},
                {{0, -a * 0.42f, a * 0.18f}, {r, r}},
                {{0, -a * 0.78f, a * 0.50f}, {r * 0.75f, r * 0.7f}},
                {{0, -a * 0.86f, a * 0.62f}, {r * 0.6f, r * 0.4f}}},
               skinPaint(s, aTorso0, aTorso0 + 0.02f), 5);
        const float clawLen = (s.features & kClaws) ? a * 0.45f : a * 0.16f;
        for (float x : {-0.5f, 0.5f})
            spike(b, {x * r, -a * 0.86f, a * 0.62f}, {0, -0.6f, 1.0f}, r * 0.4f, clawLen, kClaw, 4);
        if (s.features & kThumbSpike)
            spike(b, {0, -a * 0.75f, a * 0.55f}, {0, 1.0f, 0.4f}, r * 0.7f, a * 0.35f, kTooth, 5);
        if (s.features & kFeathers)
            plate(b, {0, -a * 0.4f, a * 0.05f}, a * 0.5f, a * 0.6f, 160.0f, s.accent,
                  blend(s.accent, kTooth, 0.4f));
        return b.build();
    };
    // The arms hang out from the shoulders, so that from behind the hands show beside the chest.
    const float armSpread = (s.features & kClaws) ? 22.0f : 34.0f;
    const auto spreadArm = [&](float side) {
        MeshBuilder b;
        b.mesh(buildArm(), glm::rotate(glm::mat4(1.0f), glm::radians(side * armSpread), glm::vec3(0, 0, 1)));
        return b.build();
    };
    auto armL = cachedMesh(key + "_armL", [&] { return spreadArm(-1.0f); });
    auto armR = cachedMesh(key + "_armR", [&] { return spreadArm(1.0f); });
    return {
        {kBody, -1, {0, H, 0}, torso},
        {kNeck, 0, neckJoint, neck},
        {kHead, 1, neckDir * s.neckLen, head},
        {kTail, 0, {0, T * 0.04f, -L * 0.48f}, tail},
        {kLegL, 0, {-W * 0.40f, -T * 0.02f, -L * 0.12f}, leg},
        {kLegR, 0, {W * 0.40f, -T * 0.02f, -L * 0.12f}, leg},
        {kArmL, 0, {-W * 0.42f, -T * 0.02f, L * 0.40f}, armL},
        {kArmR, 0, {W * 0.42f, -T * 0.02f, L * 0.40f}, armR},
    };
}

std::vector<Bone> quadrupedBones(const Spec& s, const std::string& key) {
    using namespace engine::bones;
    const float H = s.hip, L = s.bodyLen, T = s.bodyH, W = s.bodyW;
    const float nt = glm::radians(s.neckTilt);
    const glm::vec3 neckDir(0.0f, std::cos(nt), std::sin(nt));
    const float total = s.head.z + s.neckLen + L + s.tailLen;
    const float aTorso0 = (s.head.z + s.neckLen) / total, aTorso1 = aTorso0 + L / total;
    auto torso = cachedMesh(key + "_torso", [&] {
        MeshBuilder b;
        const float hump = (s.features & kPlates) ? 0.16f : 0.08f;
        b.tube(finer(b,
                     {{{0, T * 0.04f, L * 0.56f}, {W * 0.28f, T * 0.30f}},
                      {{0, T * 0.06f, L * 0.40f}, {W * 0.42f, T * 0.44f}},
                      {{0, T * (0.08f + hump * 0.5f), L * 0.15f}, {W * 0.50f, T * 0.53f}},
                      {{0, T * (0.08f + hump), -L * 0.10f}, {W * 0.51f, T * 0.55f}},
                      {{0, T * 0.10f, -L * 0.34f}, {W * 0.45f, T * 0.47f}},
                      {{0, T * 0.06f, -L * 0.52f}, {W * 0.28f, T * 0.30f}}},
                     2),
               skinPaint(s, aTorso0, aTorso1), 12);
        if (s.features & kPlates)
            for (int i = 0; i < 9; ++i) {
                // Small at the shoulders, tallest over the hips: the follow camera sees the
                // raised head over the front of the row.
                const float t = static_cast<float>(i) / 8.0f;
                const float hgt = T * (0.2f + 0.6f * std::sin(std::pow(t, 1.6f) * 3.1416f));
                const float side = i % 2 ? 1.0f : -1.0f;
                // Two staggered rows splayed apart: seen from behind they stand as a V over the
                // back, where upright ones were edge-on and all but vanished.
                plate(b, {side * 0.12f, T * (0.52f + hump * std::sin(t * 3.1416f)), L * (0.42f - 0.84f * t)},
                      hgt, hgt * 0.85f, 0.0f, s.accent, blend(s.accent, kTooth, 0.35f), side * 18.0f);
            }
        if (s.features & kArmour) {
            // Rows of bony scutes over a flat back, spikes along the flanks.
            for (int row = -2; row <= 2; ++row)
                for (int i = 0; i < 6; ++i) {
                    const float z = L * (0.38f - 0.15f * static_cast<float>(i));
                    const float x = static_cast<float>(row) * W * 0.17f;
                    const float y = T * (0.58f - 0.05f * static_cast<float>(row * row));
                    spike(b, {x, y, z}, {x * 0.3f, 1.0f, 0.0f}, 0.16f, 0.18f,
                          i % 2 ? s.accent : darker(s.accent, 0.8f), 4);
                }
            for (int i = 0; i < 6; ++i)
                for (float side : {-1.0f, 1.0f})
                    spike(b, {side * W * 0.48f, T * 0.12f, L * (0.36f - 0.14f * static_cast<float>(i))},
                          {side, 0.15f, -0.2f}, 0.12f, 0.5f, kTooth, 5);
        }
        return b.build();
    });
    auto neck = cachedMesh(key + "_neck", [&] {
        MeshBuilder b;
        const float nl = s.neckLen;
        const float base = (s.features & kLongNeck) ? W * 0.30f : W * 0.30f;
        b.tube({{-neckDir * 0.3f, {base, T * 0.30f}},
                {neckDir * (nl * 0.45f), {base * 0.68f, base * 0.72f}},
                {neckDir * (nl + 0.12f), {s.head.x * 0.42f, s.head.y * 0.42f}}},
               skinPaint(s, s.head.z / total, (s.head.z + s.neckLen) / total), 10);
        return b.build();
    });
    auto head = cachedMesh(key + "_head", [&] {
        MeshBuilder b;
        buildHead(b, s);
        return b.build();
    });
    auto tail = cachedMesh(key + "_tail", [&] {
        MeshBuilder b;
        std::vector<Ring> rings;
        const int n = 6;
        for (int i = 0; i <= n; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(n);
            const float taper = std::pow(1.0f - t, 1.1f);
            rings.push_back({{0, -s.tailLen * 0.14f * t, -s.tailLen * t + L * 0.02f},
                             {W * 0.28f * taper, T * 0.30f * taper}});
        }
        b.tube(finer(b, rings, 2), skinPaint(s, aTorso1, 1.0f), 8);
        const glm::vec3 tip(0, -s.tailLen * 0.14f, -s.tailLen);
        if (s.features & kPlates)
            for (float side : {-1.0f, 1.0f})
                for (float f : {0.78f, 0.9f})
                    spike(b, tip * f + glm::vec3(side * 0.08f, 0.1f, 0), {side, 0.7f, -0.3f}, 0.08f, 0.9f,
                          kTooth, 5);
        if (s.features & kArmour) b.sphere(tip * 0.97f, {0.55f, 0.35f, 0.5f}, s.accent, 4, 8);
        return b.build();
    });
    auto leg = cachedMesh(key + "_leg", [&] {
        MeshBuilder b;
        const float r = std::max(0.14f, W * 0.15f);
        // The top rounds off to a point inside the body, so that swinging it never shows a cut
        // end beside the flank.
        b.tube(
            {{{0, H * 0.30f, 0}, {0.0f, 0.0f}},
             {{0, H * 0.14f, 0}, {r * 1.15f, r * 1.3f}},
             {{0, H * 0.0f, 0}, {r * 1.35f, r * 1.5f}},
             {{0, -H * 0.45f, H * 0.03f}, {r * 1.05f, r * 1.1f}},
             {{0, -H * 0.86f, H * 0.04f}, {r * 0.95f, r * 0.95f}},
             {{0, -H * 0.96f, H * 0.04f}, {r * 1.2f, r * 1.2f}},
             {{0, -H * 1.0f, H * 0.04f}, {r * 1.2f, r * 1.2f}}},
            [&s](float along, float, float) {
                // Only a little darker toward the foot: under the body's shade a darker foot
                // read as a black stump.
                return blend(darker(s.skin, 1.0f), darker(s.skin, 0.84f), along);
            },
            6);
        for (float x : {-0.6f, 0.0f, 0.6f})
            b.sphere({x * r, -H + r * 0.3f, H * 0.05f + r * 1.05f}, glm::vec3(r * 0.28f), kTooth, 3, 5);
        return b.build();
    });
    const float bodyY = H + T * 0.42f;
    return {
        {kBody, -1, {0, bodyY, 0}, torso},
        {kNeck, 0, {0, T * 0.08f, L * 0.50f}, neck},
        {kHead, 1, neckDir * s.neckLen, head},
        {kTail, 0, {0, T * 0.06f, -L * 0.50f}, tail},
        {kLegFL, 0, {-W * 0.32f, -T * 0.42f, L * 0.34f}, leg},
        {kLegFR, 0, {W * 0.32f, -T * 0.42f, L * 0.34f}, leg},
        {kLegBL, 0, {-W * 0.32f, -T * 0.42f, -L * 0.32f}, leg},
        {kLegBR, 0, {W * 0.32f, -T * 0.42f, -L * 0.32f}, leg},
    };
}

// The dinosaurs as the game builds them: the small ones grown to a size that reads from the follow
// camera 15 m behind (a game's raptor is bigger than a real one), every part in proportion.
const Spec& specFor(int index) {
    static const std::vector<Spec> grown = [] {
        std::vector<Spec> out(std::begin(kSpecs), std::end(kSpecs));
        for (Spec& s : out) {
            const float length =
                s.head.z + s.bodyLen + s.tailLen + s.neckLen * std::sin(glm::radians(s.neckTilt));
            const float k = std::clamp(10.5f / length, 1.0f, 1.7f);
            s.hip *= k, s.bodyLen *= k, s.bodyH *= k, s.bodyW *= k, s.neckLen *= k, s.tailLen *= k;
            s.head *= k;
            if (!s.quad) {
                // Seen from behind a biped is a narrow figure: a broader chest, hips and skull
                // give it its outline (legs and arms go with the body's width).
                s.bodyW *= 1.2f;
                s.head.x *= 1.15f;
            }
        }
        return out;
    }();
    return grown[static_cast<size_t>(index)];
}

std::vector<Bone> bonesFor(int index) {
    const Spec& s = specFor(index);
    const std::string key = "dino" + std::to_string(index);
    return s.quad ? quadrupedBones(s, key) : bipedBones(s, key);
}

engine::Bounds restBounds(const std::vector<Bone>& bones) {
    std::vector<glm::vec3> joint(bones.size());
    engine::Bounds box;
    for (size_t i = 0; i < bones.size(); ++i) {
        joint[i] = bones[i].joint +
                   (bones[i].parent < 0 ? glm::vec3(0) : joint[static_cast<size_t>(bones[i].parent)]);
        if (bones[i].mesh)
            box.encapsulate(bones[i].mesh->bounds().transformed(glm::translate(glm::mat4(1.0f), joint[i])));
    }
    return box;
}

int wrap(int index) {
    return ((index % kDinoModelCount) + kDinoModelCount) % kDinoModelCount;
}

}  // namespace

DinoModelInfo dinoModelInfo(int index) {
    const int i = wrap(index);
    return {specFor(i).name, specFor(i).quad, specFor(i).hip, restBounds(bonesFor(i))};
}

GameObject* buildDinoModel(int index, Transform* controllerRoot) {
    const int i = wrap(index);
    const Spec& s = specFor(i);
    const std::vector<Bone> bones = bonesFor(i);
    const engine::Bounds box = restBounds(bones);

    GameObject* model = makeObject(std::string("Dino_") + s.name, controllerRoot, glm::vec3(0.0f),
                                   controllerRoot ? 90.0f : 0.0f);
    std::vector<GameObject*> made;
    for (const Bone& b : bones) {
        Transform* parent =
            b.parent < 0 ? &model->transform() : &made[static_cast<size_t>(b.parent)]->transform();
        GameObject* o = makeObject(b.name, parent, b.joint);
        addMesh(o, b.mesh);
        made.push_back(o);
    }

    auto* anim = model->addComponent<engine::Animation>();
    const engine::Rig rig = s.quad ? engine::Rig::Quadruped : engine::Rig::Biped;
    engine::addStandardClips(
        *anim, rig, {{"WalkNew", "walk"}, {"RunNew", "run"}, {"IdleNew", "idle"}, {"JumpNew", "jump"}});
    anim->setRigScale(s.hip);
    anim->setDefaultClip("IdleNew");

    // Camera anchors scale with the dinosaur's size; all look at its hips or head.
    const float size = std::max(1.0f, (box.max.z - box.min.z) / 10.0f);
    const glm::vec3 hips(0.0f, s.hip, 0.0f);
    const glm::vec3 headAt(0.0f, box.max.y * 0.85f, box.max.z * 0.8f);
    struct Anchor {
        glm::vec3 at, lookAt;
    };
    const Anchor anchors[4] = {
        {{0.0f, s.hip + 5.5f * size, -15.0f * size}, hips + glm::vec3(0, 0.5f, 3.0f)},
        {{0.0f, 12.0f * size, -21.0f * size}, hips + glm::vec3(0, 0, 6.0f * size)},
        {{-14.0f * size, 4.0f * size, 1.0f}, hips},
        {{6.0f * size, 2.5f * size, 13.0f * size}, headAt},
    };
    auto* body = model->addComponent<Dino_Obj>();
    for (int k = 0; k < 4; ++k) {
        GameObject* a = makeObject("CamPos" + std::to_string(k), &model->transform(), anchors[k].at);
        a->transform().setLocalRotation(engine::lookRotation(anchors[k].lookAt - anchors[k].at));
        body->CamPos.emplace_back(a);
    }
    // The follow camera's aim: a little ahead of the dinosaur, so that from 15 m behind the aim
    // the camera is near enough for the dinosaur to read, and sees it below the middle of the
    // picture with the way ahead above it.
    // The camera stays a few metres behind the tail's tip: a long-necked one's aim far forward
    // would otherwise bring the camera over its tail, which then swept out of the picture's
    // corner (under the joystick on a tall screen).
    constexpr float kFollowDistance = 15.0f, kBehindTail = 4.0f;
    const float aimZ = std::min(box.max.z * 0.6f, box.min.z + kFollowDistance - kBehindTail);
    const glm::vec3 aim(0.0f, s.hip + 0.5f, std::max(2.0f, aimZ));
    makeObject("CamLookAt", &model->transform(), aim);
    return model;
}

}  // namespace content
