#include "content/DinoModels.h"

#include "content/Models.h"
#include "dino/Dino_Obj.h"
#include "platform/anim/Animation.h"
#include "platform/anim/ClipLibrary.h"
#include "platform/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace content {

using engine::GameObject;
using engine::Transform;
using MeshPtr = std::shared_ptr<const engine::Mesh>;

namespace {

enum Feature : unsigned {
    kBigHead = 1u << 0,     // heavy skull and jaw (tyrannosaurs)
    kFeathers = 1u << 1,    // plumes on arms, head and tail
    kSail = 1u << 2,        // a sail along the back
    kSnout = 1u << 3,       // long narrow snout
    kDoubleCrest = 1u << 4,
    kBrowHorns = 1u << 5,
    kDome = 1u << 6,        // thick domed skull
    kClaws = 1u << 7,       // long hand claws
    kThumbSpike = 1u << 8,
    kStripes = 1u << 9,
    kHornsFrill = 1u << 10,  // three horns and a frill
    kSpikedFrill = 1u << 11,
    kPlates = 1u << 12,      // back plates and tail spikes
    kArmour = 1u << 13,      // flat armoured back, side spikes and a tail club
    kLongNeck = 1u << 14,
    kBrowRidges = 1u << 15,
};

struct Spec {
    const char* name;
    bool quad;
    float hip;        // leg length, metres
    float bodyLen;    // torso length
    float bodyH;      // torso height
    float bodyW;      // torso width
    float neckLen;
    float neckTilt;   // degrees from upright toward the front
    glm::vec3 head;   // skull box
    float tailLen;
    glm::vec4 skin, belly, accent;
    unsigned features;
};

glm::vec4 c(int r, int g, int b) { return rgb(r, g, b); }

// Index = dinosaur number. Number 3 is the sauropod: the controller never gives it the run clip.
const Spec kSpecs[kDinoModelCount] = {
    {"Tyrannosaurus", false, 2.8f, 3.6f, 2.0f, 1.7f, 1.1f, 55, {1.2f, 1.2f, 2.0f}, 5.0f, c(96, 120, 70), c(200, 190, 150), c(70, 85, 50), kBigHead | kStripes},
    {"Velociraptor", false, 1.5f, 1.9f, 0.9f, 0.7f, 0.9f, 35, {0.5f, 0.5f, 1.0f}, 2.6f, c(190, 140, 80), c(235, 215, 170), c(60, 110, 170), kFeathers | kStripes},
    {"Triceratops", true, 1.4f, 3.6f, 1.8f, 2.0f, 0.5f, 70, {1.4f, 1.2f, 1.6f}, 2.2f, c(130, 120, 95), c(190, 175, 140), c(180, 80, 50), kHornsFrill},
    {"Brachiosaurus", true, 2.8f, 4.2f, 2.2f, 2.0f, 6.5f, 22, {0.6f, 0.6f, 1.0f}, 5.5f, c(110, 140, 150), c(190, 200, 190), c(80, 100, 110), kLongNeck},
    {"Stegosaurus", true, 1.5f, 3.8f, 1.8f, 1.6f, 0.8f, 75, {0.5f, 0.5f, 0.9f}, 3.4f, c(120, 140, 80), c(200, 200, 150), c(200, 90, 50), kPlates},
    {"Spinosaurus", false, 2.6f, 4.0f, 1.9f, 1.5f, 1.4f, 45, {0.8f, 0.8f, 2.4f}, 5.0f, c(120, 95, 75), c(205, 185, 150), c(190, 70, 50), kSail | kSnout},
    {"Ankylosaurus", true, 1.0f, 3.6f, 1.3f, 2.4f, 0.5f, 75, {1.0f, 0.8f, 1.1f}, 3.0f, c(140, 120, 80), c(190, 170, 130), c(90, 75, 55), kArmour},
    {"Allosaurus", false, 2.4f, 3.2f, 1.7f, 1.4f, 1.1f, 50, {0.9f, 1.0f, 1.8f}, 4.4f, c(150, 100, 70), c(215, 190, 150), c(110, 60, 40), kBrowRidges | kStripes},
    {"Carnotaurus", false, 2.3f, 3.0f, 1.6f, 1.3f, 1.0f, 50, {0.9f, 1.0f, 1.4f}, 4.2f, c(170, 60, 45), c(220, 180, 140), c(60, 40, 35), kBrowHorns},
    {"Dilophosaurus", false, 1.9f, 2.4f, 1.2f, 1.0f, 1.1f, 40, {0.6f, 0.6f, 1.3f}, 3.4f, c(95, 140, 110), c(220, 220, 180), c(230, 170, 40), kDoubleCrest | kStripes},
    {"Pachycephalosaurus", false, 1.8f, 2.2f, 1.3f, 1.1f, 0.8f, 45, {0.8f, 0.8f, 1.0f}, 2.8f, c(130, 110, 150), c(215, 200, 210), c(240, 230, 200), kDome},
    {"Giganotosaurus", false, 3.0f, 3.9f, 2.1f, 1.7f, 1.2f, 55, {1.2f, 1.3f, 2.2f}, 5.4f, c(120, 120, 125), c(200, 195, 185), c(160, 60, 50), kBigHead | kBrowRidges},
    {"Styracosaurus", true, 1.3f, 3.3f, 1.7f, 1.9f, 0.5f, 70, {1.3f, 1.1f, 1.5f}, 2.0f, c(175, 145, 90), c(215, 195, 150), c(130, 70, 40), kSpikedFrill},
    {"Baryonyx", false, 2.2f, 3.2f, 1.5f, 1.3f, 1.3f, 40, {0.6f, 0.6f, 2.0f}, 4.2f, c(90, 110, 95), c(200, 200, 175), c(60, 75, 65), kSnout | kClaws},
    {"Iguanodon", false, 2.4f, 3.2f, 1.8f, 1.5f, 1.0f, 40, {0.7f, 0.8f, 1.3f}, 4.0f, c(120, 130, 90), c(210, 200, 160), c(160, 160, 150), kThumbSpike | kStripes},
    {"Therizinosaurus", false, 2.6f, 2.8f, 2.2f, 1.6f, 1.8f, 25, {0.5f, 0.6f, 0.9f}, 2.8f, c(150, 130, 110), c(220, 205, 180), c(90, 70, 130), kFeathers | kClaws},
};

const glm::vec4 kTooth = rgb(245, 240, 225);
const glm::vec4 kEye = rgb(245, 200, 40);
const glm::vec4 kPupil = rgb(20, 20, 20);
const glm::vec4 kMouth = rgb(140, 40, 40);

glm::vec4 darker(const glm::vec4& v, float f) { return glm::vec4(glm::vec3(v) * f, v.a); }

struct Bone {
    const char* name;
    int parent;
    glm::vec3 joint;
    MeshPtr mesh;
};

// Eyes, teeth and features of a skull whose box runs forward from the head bone.
void buildHead(MeshBuilder& b, const Spec& s) {
    const glm::vec3 h = s.head;
    const bool snout = s.features & kSnout;
    b.box({0, 0, h.z * 0.4f}, h, s.skin);
    b.box({0, -h.y * 0.55f, h.z * 0.45f}, {h.x * 0.85f, h.y * 0.35f, h.z * 0.9f}, s.belly);  // lower jaw
    b.box({0, -h.y * 0.36f, h.z * 0.5f}, {h.x * 0.8f, 0.06f, h.z * 0.8f}, kMouth);
    // Teeth along both sides of the mouth.
    const int teeth = snout ? 10 : 7;
    for (int i = 0; i < teeth; ++i) {
        const float z = h.z * (0.1f + 0.8f * static_cast<float>(i) / static_cast<float>(teeth));
        for (float side : {-1.0f, 1.0f})
            b.box({side * h.x * 0.38f, -h.y * 0.4f, z}, {0.07f * h.x, 0.14f * h.y, 0.06f}, kTooth);
    }
    for (float side : {-1.0f, 1.0f}) {
        b.box({side * h.x * 0.5f, h.y * 0.2f, h.z * 0.05f}, {0.04f, h.y * 0.22f, h.y * 0.22f}, kEye);
        b.box({side * h.x * 0.52f, h.y * 0.2f, h.z * 0.07f}, {0.03f, h.y * 0.1f, h.y * 0.1f}, kPupil);
        b.box({side * h.x * 0.25f, h.y * 0.15f, h.z * 0.88f}, {0.05f, 0.05f, 0.02f}, kPupil);  // nostrils
    }
    if (s.features & kBigHead)
        b.box({0, h.y * 0.45f, h.z * 0.1f}, {h.x * 1.1f, h.y * 0.3f, h.z * 0.4f}, darker(s.skin, 0.85f));
    if (s.features & kBrowRidges)
        for (float side : {-1.0f, 1.0f})
            b.box({side * h.x * 0.3f, h.y * 0.55f, h.z * 0.2f}, {0.12f, 0.18f, h.z * 0.35f}, s.accent, {0, 0, side * 15});
    if (s.features & kBrowHorns)
        for (float side : {-1.0f, 1.0f})
            b.cone({side * h.x * 0.45f, h.y * 0.7f, h.z * 0.05f}, 0.14f, 0.6f, s.accent, 6, {0, 0, -side * 35});
    if (s.features & kDoubleCrest)
        for (float side : {-1.0f, 1.0f})
            b.box({side * h.x * 0.2f, h.y * 0.75f, h.z * 0.35f}, {0.05f, h.y * 0.8f, h.z * 0.7f}, s.accent, {0, 0, side * 10});
    if (s.features & kDome) {
        b.sphere({0, h.y * 0.55f, h.z * 0.1f}, {h.x * 0.6f, h.y * 0.55f, h.z * 0.5f}, s.accent, 4, 8);
        for (int i = 0; i < 5; ++i)
            b.cone({(static_cast<float>(i) - 2.0f) * h.x * 0.2f, h.y * 0.35f, -h.z * 0.2f}, 0.06f, 0.2f, s.accent, 5, {-60, 0, 0});
    }
    if (s.features & kFeathers)
        for (int i = 0; i < 3; ++i)
            b.box({0, h.y * 0.55f, -h.z * 0.05f - 0.12f * static_cast<float>(i)}, {0.05f, 0.3f, 0.1f}, s.accent, {-30, 0, 0});
    if (s.features & kHornsFrill) {
        for (float side : {-1.0f, 1.0f})
            b.cone({side * h.x * 0.3f, h.y * 0.75f, h.z * 0.15f}, 0.14f, 1.2f, kTooth, 6, {-60, 0, 0});
        b.cone({0, h.y * 0.1f, h.z * 0.95f}, 0.12f, 0.5f, kTooth, 6, {-45, 0, 0});
        b.box({0, h.y * 0.45f, -h.z * 0.25f}, {h.x * 2.0f, h.y * 1.6f, 0.15f}, s.accent, {-25, 0, 0});
        b.box({0, h.y * 0.45f, -h.z * 0.21f}, {h.x * 1.8f, h.y * 1.4f, 0.12f}, s.skin, {-25, 0, 0});
    }
    if (s.features & kSpikedFrill) {
        b.box({0, h.y * 0.4f, -h.z * 0.25f}, {h.x * 1.7f, h.y * 1.3f, 0.15f}, s.accent, {-25, 0, 0});
        for (int i = 0; i < 6; ++i) {
            const float a = glm::radians(-75.0f + 30.0f * static_cast<float>(i));
            b.cone({std::sin(a) * h.x * 0.9f, h.y * 0.4f + std::cos(a) * h.y * 0.8f, -h.z * 0.35f}, 0.1f, 0.9f,
                   kTooth, 5, {-25, 0, glm::degrees(-a)});
        }
        b.cone({0, h.y * 0.6f, h.z * 0.8f}, 0.14f, 0.9f, kTooth, 6, {-20, 0, 0});
    }
}

std::vector<Bone> bipedBones(const Spec& s, const std::string& key) {
    using namespace engine::bones;
    const float H = s.hip, L = s.bodyLen, T = s.bodyH, W = s.bodyW;
    auto torso = cachedMesh(key + "_torso", [&] {
        MeshBuilder b;
        b.box({0, T * 0.15f, L * 0.2f}, {W, T, L}, s.skin, {-10, 0, 0});
        b.box({0, -T * 0.2f, L * 0.25f}, {W * 0.85f, T * 0.5f, L * 0.8f}, s.belly, {-10, 0, 0});
        b.box({0, T * 0.25f, -L * 0.2f}, {W * 0.95f, T * 0.7f, L * 0.45f}, s.skin);  // haunches
        if (s.features & kStripes)
            for (int i = 0; i < 4; ++i)
                b.box({0, T * 0.55f, -L * 0.1f + L * 0.2f * static_cast<float>(i)}, {W * 1.02f, T * 0.2f, L * 0.06f},
                      darker(s.skin, 0.7f), {-10, 0, 0});
        // A ridge of scutes down the back, so the dinosaur reads from behind as well.
        if (!(s.features & kSail))
            for (int i = 0; i < 5; ++i)
                b.box({0, T * 0.68f - 0.03f * static_cast<float>(i), -L * 0.3f + L * 0.18f * static_cast<float>(i)},
                      {W * 0.12f, T * 0.14f, L * 0.1f}, s.accent, {45, 0, 0});
        if (s.features & kSail)
            for (int i = 0; i < 7; ++i) {
                const float t = static_cast<float>(i) / 6.0f;
                const float hgt = T * (0.6f + 1.2f * std::sin(t * 3.1416f));
                b.box({0, T * 0.55f + hgt * 0.5f, -L * 0.25f + L * 0.75f * t}, {0.08f, hgt, L * 0.13f},
                      i % 2 ? s.accent : darker(s.accent, 0.8f), {-10, 0, 0});
            }
        return b.build();
    });
    auto neck = cachedMesh(key + "_neck", [&] {
        MeshBuilder b;
        const float t = glm::radians(s.neckTilt);
        b.box({0, std::cos(t) * s.neckLen * 0.5f, std::sin(t) * s.neckLen * 0.5f},
              {W * 0.55f, s.neckLen + 0.3f, W * 0.6f}, s.skin, {s.neckTilt, 0, 0});
        if (s.features & kFeathers)
            b.box({0, std::cos(t) * s.neckLen * 0.5f, std::sin(t) * s.neckLen * 0.5f - W * 0.3f},
                  {W * 0.3f, s.neckLen, 0.1f}, s.accent, {s.neckTilt, 0, 0});
        return b.build();
    });
    auto head = cachedMesh(key + "_head", [&] {
        MeshBuilder b;
        buildHead(b, s);
        return b.build();
    });
    auto tail = cachedMesh(key + "_tail", [&] {
        MeshBuilder b;
        // Thick at the root, thin at the tip, sloping a little down: from behind the camera still
        // sees the back and the head over it.
        float z = 0.0f, y = 0.0f, w = W * 0.6f;
        const int segments = 4;
        for (int i = 0; i < segments; ++i) {
            const float len = s.tailLen / segments;
            b.box({0, y - len * 0.05f, z - len * 0.5f}, {w, w * 0.9f, len + 0.1f}, s.skin, {6, 0, 0});
            if (s.features & kStripes)
                b.box({0, y + w * 0.25f, z - len * 0.5f}, {w * 1.02f, w * 0.45f, len * 0.25f}, darker(s.skin, 0.7f), {6, 0, 0});
            b.box({0, y + w * 0.5f, z - len * 0.3f}, {w * 0.25f, w * 0.3f, len * 0.3f}, s.accent, {45, 0, 0});
            z -= len;
            y -= len * 0.1f;
            w *= 0.62f;
        }
        if (s.features & kFeathers) b.box({0, y, z - 0.2f}, {0.5f, 0.06f, 0.8f}, s.accent);
        return b.build();
    });
    auto leg = cachedMesh(key + "_leg", [&] {
        MeshBuilder b;
        const float thigh = W * 0.5f;
        b.box({0, -H * 0.25f, 0.1f * H}, {thigh, H * 0.6f, thigh * 1.3f}, s.skin, {-15, 0, 0});
        b.box({0, -H * 0.7f, 0.0f}, {thigh * 0.6f, H * 0.5f, thigh * 0.6f}, darker(s.skin, 0.9f), {20, 0, 0});
        b.box({0, -H + 0.08f, 0.2f * H}, {thigh * 0.8f, 0.16f, H * 0.4f}, darker(s.skin, 0.8f));
        for (float x : {-0.3f, 0.0f, 0.3f})
            b.cone({x * thigh, -H + 0.08f, 0.42f * H}, 0.06f, 0.25f, kTooth, 4, {90, 0, 0});
        return b.build();
    });
    auto arm = cachedMesh(key + "_arm", [&] {
        MeshBuilder b;
        const float len = (s.features & kClaws) ? H * 0.7f : H * 0.35f;
        b.box({0, -len * 0.5f, len * 0.2f}, {W * 0.16f, len, W * 0.16f}, s.skin, {-35, 0, 0});
        if (s.features & kClaws)
            for (float x : {-0.06f, 0.06f})
                b.box({x, -len * 1.0f, len * 0.75f}, {0.04f, 0.06f, len * 0.5f}, kTooth, {20, 0, 0});
        if (s.features & kThumbSpike) b.cone({0, -len, len * 0.5f}, 0.08f, 0.35f, kTooth, 5, {-60, 0, 0});
        if (s.features & kFeathers) b.box({0, -len * 0.5f, len * 0.05f}, {0.05f, len * 0.9f, 0.35f}, s.accent, {-35, 0, 0});
        return b.build();
    });
    const float nt = glm::radians(s.neckTilt);
    return {
        {kBody, -1, {0, H, 0}, torso},
        {kNeck, 0, {0, T * 0.35f, L * 0.6f}, neck},
        {kHead, 1, {0, std::cos(nt) * s.neckLen, std::sin(nt) * s.neckLen}, head},
        {kTail, 0, {0, T * 0.25f, -L * 0.4f}, tail},
        {kLegL, 0, {-W * 0.42f, 0.0f, -L * 0.1f}, leg},
        {kLegR, 0, {W * 0.42f, 0.0f, -L * 0.1f}, leg},
        {kArmL, 0, {-W * 0.45f, T * 0.05f, L * 0.5f}, arm},
        {kArmR, 0, {W * 0.45f, T * 0.05f, L * 0.5f}, arm},
    };
}

std::vector<Bone> quadrupedBones(const Spec& s, const std::string& key) {
    using namespace engine::bones;
    const float H = s.hip, L = s.bodyLen, T = s.bodyH, W = s.bodyW;
    auto torso = cachedMesh(key + "_torso", [&] {
        MeshBuilder b;
        b.box({0, 0, 0}, {W, T, L}, s.skin);
        b.box({0, -T * 0.35f, 0}, {W * 0.85f, T * 0.35f, L * 0.85f}, s.belly);
        b.box({0, T * 0.35f, -L * 0.1f}, {W * 0.9f, T * 0.4f, L * 0.7f}, s.skin);  // the back's hump
        if (s.features & kPlates)
            for (int i = 0; i < 7; ++i) {
                const float t = static_cast<float>(i) / 6.0f;
                const float hgt = T * (0.5f + 0.6f * std::sin(t * 3.1416f));
                for (float side : {-1.0f, 1.0f})
                    b.box({side * 0.18f, T * 0.5f + hgt * 0.45f, -L * 0.42f + L * 0.8f * t + side * 0.15f},
                          {0.1f, hgt, hgt * 0.8f}, i % 2 ? s.accent : darker(s.accent, 0.8f), {0, 0, side * 10});
            }
        if (s.features & kArmour) {
            b.box({0, T * 0.45f, 0}, {W * 1.1f, T * 0.25f, L * 1.05f}, darker(s.skin, 0.85f));
            for (int i = 0; i < 5; ++i)
                for (float side : {-1.0f, 1.0f})
                    b.cone({side * W * 0.58f, T * 0.2f, -L * 0.4f + L * 0.2f * static_cast<float>(i)}, 0.14f, 0.5f,
                           kTooth, 5, {0, 0, -side * 90});
            for (int i = 0; i < 12; ++i)
                b.box({(static_cast<float>(i % 3) - 1.0f) * W * 0.3f, T * 0.6f, -L * 0.4f + L * 0.23f * static_cast<float>(i / 3)},
                      {0.3f, 0.12f, 0.3f}, s.accent, {0, 45, 0});
        }
        return b.build();
    });
    auto neck = cachedMesh(key + "_neck", [&] {
        MeshBuilder b;
        const float t = glm::radians(s.neckTilt);
        const float nw = (s.features & kLongNeck) ? W * 0.4f : W * 0.5f;
        b.box({0, std::cos(t) * s.neckLen * 0.5f, std::sin(t) * s.neckLen * 0.5f}, {nw, s.neckLen + 0.3f, nw * 1.1f},
              s.skin, {s.neckTilt, 0, 0});
        if (s.features & kLongNeck)
            b.box({0, std::cos(t) * s.neckLen * 0.5f, std::sin(t) * s.neckLen * 0.5f + nw * 0.4f},
                  {nw * 0.8f, s.neckLen, nw * 0.4f}, s.belly, {s.neckTilt, 0, 0});
        return b.build();
    });
    auto head = cachedMesh(key + "_head", [&] {
        MeshBuilder b;
        buildHead(b, s);
        return b.build();
    });
    auto tail = cachedMesh(key + "_tail", [&] {
        MeshBuilder b;
        float z = 0.0f, y = 0.0f, w = W * 0.45f;
        const int segments = 4;
        for (int i = 0; i < segments; ++i) {
            const float len = s.tailLen / segments;
            b.box({0, y, z - len * 0.5f}, {w, w * 0.9f, len + 0.1f}, s.skin, {8, 0, 0});
            z -= len;
            y -= len * 0.14f;
            w *= 0.72f;
        }
        if (s.features & kPlates)
            for (float side : {-1.0f, 1.0f})
                for (float dz : {0.0f, 0.5f})
                    b.cone({side * 0.3f, y + 0.3f, z + 0.4f + dz}, 0.08f, 0.9f, kTooth, 5, {0, 0, -side * 55});
        if (s.features & kArmour) b.sphere({0, y, z - 0.2f}, {0.6f, 0.4f, 0.5f}, s.accent, 3, 6);
        return b.build();
    });
    auto leg = cachedMesh(key + "_leg", [&] {
        MeshBuilder b;
        const float w = std::max(0.3f, W * 0.28f);
        b.box({0, -H * 0.5f + 0.05f, 0}, {w, H, w}, s.skin);
        b.box({0, -H + 0.1f, 0.05f}, {w * 1.2f, 0.2f, w * 1.3f}, darker(s.skin, 0.8f));
        return b.build();
    });
    const float nt = glm::radians(s.neckTilt);
    const float bodyY = H + T * 0.4f;
    return {
        {kBody, -1, {0, bodyY, 0}, torso},
        {kNeck, 0, {0, T * 0.15f, L * 0.45f}, neck},
        {kHead, 1, {0, std::cos(nt) * s.neckLen, std::sin(nt) * s.neckLen}, head},
        {kTail, 0, {0, T * 0.15f, -L * 0.48f}, tail},
        {kLegFL, 0, {-W * 0.38f, -T * 0.4f, L * 0.35f}, leg},
        {kLegFR, 0, {W * 0.38f, -T * 0.4f, L * 0.35f}, leg},
        {kLegBL, 0, {-W * 0.38f, -T * 0.4f, -L * 0.35f}, leg},
        {kLegBR, 0, {W * 0.38f, -T * 0.4f, -L * 0.35f}, leg},
    };
}

std::vector<Bone> bonesFor(int index) {
    const Spec& s = kSpecs[index];
    const std::string key = "dino" + std::to_string(index);
    return s.quad ? quadrupedBones(s, key) : bipedBones(s, key);
}

engine::Bounds restBounds(const std::vector<Bone>& bones) {
    std::vector<glm::vec3> joint(bones.size());
    engine::Bounds box;
    for (size_t i = 0; i < bones.size(); ++i) {
        joint[i] = bones[i].joint + (bones[i].parent < 0 ? glm::vec3(0) : joint[static_cast<size_t>(bones[i].parent)]);
        if (bones[i].mesh) box.encapsulate(bones[i].mesh->bounds().transformed(glm::translate(glm::mat4(1.0f), joint[i])));
    }
    return box;
}

int wrap(int index) { return ((index % kDinoModelCount) + kDinoModelCount) % kDinoModelCount; }

}  // namespace

DinoModelInfo dinoModelInfo(int index) {
    const int i = wrap(index);
    return {kSpecs[i].name, kSpecs[i].quad, kSpecs[i].hip, restBounds(bonesFor(i))};
}

GameObject* buildDinoModel(int index, Transform* controllerRoot) {
    const int i = wrap(index);
    const Spec& s = kSpecs[i];
    const std::vector<Bone> bones = bonesFor(i);
    const engine::Bounds box = restBounds(bones);

    GameObject* model = makeObject(std::string("Dino_") + s.name, controllerRoot, glm::vec3(0.0f),
                                   controllerRoot ? 90.0f : 0.0f);
    std::vector<GameObject*> made;
    for (const Bone& b : bones) {
        Transform* parent = b.parent < 0 ? &model->transform() : &made[static_cast<size_t>(b.parent)]->transform();
        GameObject* o = makeObject(b.name, parent, b.joint);
        addMesh(o, b.mesh);
        made.push_back(o);
    }

    auto* anim = model->addComponent<engine::Animation>();
    const engine::Rig rig = s.quad ? engine::Rig::Quadruped : engine::Rig::Biped;
    engine::addStandardClips(*anim, rig, {{"WalkNew", "walk"}, {"RunNew", "run"}, {"IdleNew", "idle"}, {"JumpNew", "jump"}});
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
    makeObject("CamLookAt", &model->transform(), hips);
    return model;
}

}  // namespace content
