#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>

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

// What is drawn of a model while it is alive and whole (wrecks, fires and carcasses wait inactive).
int drawnTriangles(GameObject* o) {
    int n = 0;
    for (MeshRenderer* r : o->getComponentsInChildren<MeshRenderer>(false))
        if (r->mesh && r->gameObject()->activeInHierarchy()) n += static_cast<int>(r->mesh->triangleCount());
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
        int most = 0;
        for (int variant = 0; variant < c.variants; ++variant) {
            GameObject* o = content::spawnModel(c.model, {{0, 0, 0}, 0.0f, nullptr, variant});
            ASSERT_NE(o, nullptr);
            most = std::max(most, drawnTriangles(o));
            GameObject::destroy(o);
        }
        std::printf("[ triangles ] %-16s %5d (budget %d)\n", c.model, most, c.budget);
        EXPECT_LE(most, c.budget);
    }
}
