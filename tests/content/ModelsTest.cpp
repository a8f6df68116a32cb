#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <tuple>

#include "content/Models.h"
#include "platform/anim/Animation.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"

using namespace engine;

namespace {

int meshTriangles(GameObject* o) {
    int n = 0;
    for (MeshRenderer* r : o->getComponentsInChildren<MeshRenderer>(true)) {
        EXPECT_TRUE(r->mesh && r->mesh->valid()) << o->name();
        if (r->mesh) n += static_cast<int>(r->mesh->triangleCount());
    }
    return n;
}

// What is drawn of a model while it is alive and whole (wrecks, fires and carcasses wait inactive),
// near or (far) beyond its switch distance.
int drawnTriangles(GameObject* o, bool far = false) {
    int n = 0;
    for (MeshRenderer* r : o->getComponentsInChildren<MeshRenderer>(false))
        if (r->mesh && r->gameObject()->activeInHierarchy())
            n += static_cast<int>((far && r->farMesh ? r->farMesh : r->mesh)->triangleCount());
    return n;
}

bool childActive(GameObject* o, int i) {
    Transform* c = o->transform().child(i);
    return c && c->gameObject()->activeSelf();
}

}  // namespace

// Every model builds with its tag, a collider (hills aside) and valid, low-poly meshes.
TEST(ModelsTest, EveryModelBuildsWithItsTagAColliderAndLowPolyMeshes) {
    Engine e;
    for (const std::string& name : content::modelNames()) {
        SCOPED_TRACE(name);
        for (int variant = 0; variant < 8; ++variant) {
            GameObject* o = content::spawnModel(name, {{0, 0, 0}, 0.0f, nullptr, variant});
            ASSERT_NE(o, nullptr);
            EXPECT_EQ(o->tag(), content::modelTag(name));
            if (name != "hill") {
                EXPECT_NE(o->getComponent<Collider>(), nullptr);
            }
            const int tris = meshTriangles(o);
            EXPECT_GT(tris, 0);
            EXPECT_LT(tris, 6000);
        }
    }
    EXPECT_EQ(content::spawnModel("no_such_model", {}), nullptr);
}

// The child objects the hit effects switch: wrecks and fires wait inactive at child 0; where a hit
// turns child 1 off, child 1 is the intact look.
TEST(ModelsTest, DestructiblesCarryTheChildrenTheirHitEffectsSwitch) {
    Engine e;
    e.addSystem<AnimationSystem>();
    struct Case {
        const char* model;
        bool child0Active;
        int needChildren;
    };
    const Case cases[] = {
        {"dumpster", false, 2}, {"electricbox", false, 2}, {"fan", true, 2},
        {"car", false, 1},      {"bus", false, 1},         {"boat", false, 1},
        {"busstop", false, 1},  {"oiltanker", false, 1},   {"trailer", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        GameObject* o = content::spawnModel(c.model, {});
        ASSERT_GE(o->transform().childCount(), c.needChildren);
        EXPECT_EQ(childActive(o, 0), c.child0Active);
        if (c.needChildren > 1) {
            EXPECT_TRUE(childActive(o, 1));
        }
    }
    GameObject* person = content::spawnModel("person", {});
    auto* animator = person->getComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    e.frame(0.02f);
    animator->setTrigger("DieAnim");
    e.frame(0.02f);
    EXPECT_EQ(animator->currentState(), "Die");
    animator->setTrigger("CurrentAnimationtrig");
    e.frame(0.02f);
    EXPECT_EQ(animator->currentState(), "Walk");
}

TEST(ModelsTest, AnimalsHaveTheirRigAndClipsAndCarcass) {
    Engine e;
    std::set<std::string> tags;
    for (const std::string& tag : content::animalTags()) tags.insert(tag);
    EXPECT_EQ(tags.size(), 7u);
    for (const std::string& name : content::modelNames()) {
        if (!tags.count(content::modelTag(name))) continue;
        SCOPED_TRACE(name);
        GameObject* a = content::spawnModel(name, {});
        auto* anim = a->getComponent<Animation>();
        ASSERT_NE(anim, nullptr);
        for (const char* clip : {"WalkNew", "RunNew", "DieNew"}) EXPECT_TRUE(anim->hasClip(clip));
        ASSERT_GE(a->transform().childCount(), 2);
        EXPECT_NE(a->transform().find("Alive/Body"), nullptr);
        EXPECT_NE(a->transform().find("Alive/Body/Neck/Head"), nullptr);
        EXPECT_TRUE(childActive(a, 0));
        EXPECT_FALSE(childActive(a, 1));
    }
}

// People, animals and vehicles are drawn by the dozen in every view: each look stays within its
// triangle budget. The counts are printed for the notes.
TEST(ModelsTest, PeopleAnimalsAndVehiclesStayWithinTheirTriangleBudgets) {
    Engine e;
    struct Case {
        const char* model;
        int variants;
        int budget;
    };
    const Case cases[] = {
        {"person", 22, 400}, {"stag", 1, 450}, {"zebra", 1, 450},       {"sheep", 1, 450},
        {"bear", 1, 450},    {"cow", 1, 450},  {"apatosaurus", 1, 450}, {"parasaurolophus", 1, 450},
        {"car", 48, 1000},   {"bus", 3, 1000}, {"oiltanker", 3, 1000},  {"boat", 4, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        int most = 0, mostFar = 0;
        for (int variant = 0; variant < c.variants; ++variant) {
            GameObject* o = content::spawnModel(c.model, {{0, 0, 0}, 0.0f, nullptr, variant});
            ASSERT_NE(o, nullptr);
            most = std::max(most, drawnTriangles(o));
            mostFar = std::max(mostFar, drawnTriangles(o, true));
            GameObject::destroy(o);
        }
        std::printf("[ triangles ] %-16s %5d (budget %d), far %d\n", c.model, most, c.budget, mostFar);
        EXPECT_LE(most, c.budget);
    }
}

// Far versions are the same model with less: on the same bones (the renderer's own object), in the
// model's own colours, inside its outline and covering most of it, with fewer triangles; only
// details smaller than a hand vanish. Props, people, animals and vehicles all have one.
TEST(ModelsTest, FarVersionsKeepBonesColoursAndOutlineWithFewerTriangles) {
    Engine e;
    std::set<int> layersWithFar;
    for (const std::string& name : content::modelNames()) {
        SCOPED_TRACE(name);
        GameObject* o = content::spawnModel(name, {{0, 0, 0}, 0.0f, nullptr, 0});
        ASSERT_NE(o, nullptr);
        for (MeshRenderer* r : o->getComponentsInChildren<MeshRenderer>(true)) {
            if (!r->farMesh) continue;
            SCOPED_TRACE(r->gameObject()->name());
            layersWithFar.insert(r->gameObject()->layer());
            const Mesh& nearMesh = *r->mesh;
            const Mesh& farMesh = *r->farMesh;
            EXPECT_LT(farMesh.triangleCount(), nearMesh.triangleCount());
            // Buildings' far meshes are for the map cameras only: their roofs, the outline seen
            // from above.
            const bool fromAbove = r->farDistance > 1e29f;
            if (!fromAbove) {
                EXPECT_EQ(r->farDistance, content::farDistanceFor(r->gameObject()->layer()));
            }
            const glm::vec3 size = nearMesh.bounds().size();
            if (farMesh.triangleCount() == 0) {
                EXPECT_LT(std::max({size.x, size.y, size.z}), 0.3f);
                continue;
            }
            std::set<std::tuple<float, float, float, float>> colours;
            for (const glm::vec4& c : nearMesh.colors) colours.insert({c.r, c.g, c.b, c.a});
            for (const glm::vec4& c : farMesh.colors) EXPECT_TRUE(colours.count({c.r, c.g, c.b, c.a}));
            const Bounds& nb = nearMesh.bounds();
            const Bounds& fb = farMesh.bounds();
            // Round parts with fewer sides reach a little further along some axes.
            const int longest = size.x >= size.z && (fromAbove || size.x >= size.y) ? 0
                                : fromAbove || size.z >= size.y                     ? 2
                                                                                    : 1;
            const float slack = 0.02f + 0.05f * size[longest];
            EXPECT_TRUE(glm::all(glm::greaterThanEqual(fb.min, nb.min - slack)) &&
                        glm::all(glm::lessThanEqual(fb.max, nb.max + slack)));
            EXPECT_GE(fb.size()[longest], 0.7f * size[longest]);
            if (fromAbove) {
                EXPECT_GE(fb.size().x * fb.size().z, 0.7f * size.x * size.z);
            }
        }
        GameObject::destroy(o);
    }
    for (int layer :
         {content::kLayerProps, content::kLayerVehicles, content::kLayerActors, content::kLayerVegetation})
        EXPECT_TRUE(layersWithFar.count(layer)) << layer;
}

// Buildings leave out the faces nobody sees (what they stand on, tops under a roof slab, backs
// of doors): from every viewpoint above the ground, every line of sight into a building's body
// still meets a face turned towards the viewer first, so no building has a hole to look through.
TEST(ModelsTest, BuildingsAreClosedToEveryViewAboveTheGround) {
    using content::BuildingStyle;
    Engine e;
    constexpr float kWidth = 12.0f, kDepth = 10.0f, kHeight = 10.0f;
    // Möller-Trumbore: the distance along `dir` at which the ray meets the triangle, or -1. A ray
    // through an edge counts for both faces on it.
    const auto hit = [](const glm::vec3& from, const glm::vec3& dir, const glm::vec3& a, const glm::vec3& b,
                        const glm::vec3& c) {
        const glm::vec3 e1 = b - a, e2 = c - a, p = glm::cross(dir, e2);
        const float det = glm::dot(e1, p);
        if (std::abs(det) < 1e-8f) return -1.0f;
        const glm::vec3 s = from - a;
        const float u = glm::dot(s, p) / det;
        const glm::vec3 q = glm::cross(s, e1);
        const float v = glm::dot(dir, q) / det;
        constexpr float kEdge = 1e-4f;
        if (u < -kEdge || v < -kEdge || u + v > 1.0f + kEdge) return -1.0f;
        return glm::dot(e2, q) / det;
    };
    for (BuildingStyle style :
         {BuildingStyle::Tower, BuildingStyle::Office, BuildingStyle::Apartment, BuildingStyle::Shop,
          BuildingStyle::House, BuildingStyle::Warehouse, BuildingStyle::School, BuildingStyle::Barn}) {
        SCOPED_TRACE(static_cast<int>(style));
        GameObject* o = content::spawnBuilding(style, {0, 0, 0}, 0.0f, kWidth, kDepth, kHeight, 3u, nullptr);
        const Mesh& m = *o->getComponent<MeshRenderer>()->mesh;
        int open = 0;
        for (float x : {-kWidth * 0.4f, 0.0f, kWidth * 0.4f})
            for (float z : {-kDepth * 0.4f, 0.0f, kDepth * 0.4f})
                for (float y : {0.3f, kHeight * 0.5f, kHeight - 0.3f})
                    for (float elevation : {2.0f, 20.0f, 45.0f, 70.0f, 89.0f})
                        for (float azimuth = 0.0f; azimuth < 360.0f; azimuth += 15.0f) {
                            const glm::vec3 target(x, y, z);
                            const float el = glm::radians(elevation), az = glm::radians(azimuth);
                            const glm::vec3 back(std::cos(el) * std::cos(az), std::sin(el),
                                                 std::cos(el) * std::sin(az));
                            const glm::vec3 from = target + back * 60.0f, dir = -back;
                            bool seen = false;
                            for (size_t t = 0; t + 2 < m.indices.size() && !seen; t += 3) {
                                const std::uint32_t i0 = m.indices[t], i1 = m.indices[t + 1],
                                                    i2 = m.indices[t + 2];
                                if (glm::dot(m.normals[i0], dir) >= 0.0f) continue;  // turned away
                                const float d =
                                    hit(from, dir, m.positions[i0], m.positions[i1], m.positions[i2]);
                                seen = d > 0.0f && d < 60.0f;
                            }
                            open += seen ? 0 : 1;
                        }
        EXPECT_EQ(open, 0);
        GameObject::destroy(o);
    }
}
