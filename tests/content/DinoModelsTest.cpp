/*
 * Walks through every dinosaur model by index, checks its declared measurements, then builds it in
 * a live engine and inspects the result: facing, clips, named bones, camera anchors and a leg that
 * moves under the walk clip. Names and torso meshes are gathered across the loop and counted at
 * the end. All models hang under one controller and stay there from round to round, so lookups
 * start from the current model's own transform.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <glm/gtc/epsilon.hpp>
#include <set>
#include <string>

#include "content/DinoModels.h"
#include "dino/Dino_Obj.h"
#include "platform/anim/Animation.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/core/Engine.h"
#include "platform/render/MeshRenderer.h"

using namespace engine;

// Sixteen distinct models, each posable by the standard clips, with its four camera anchors.
TEST(DinoModelsTest, SixteenDistinctModelsWithClipsBonesAndCameraAnchors) {
    Engine e;
    e.addSystem<AnimationSystem>();
    GameObject* controller = GameObject::create("Dinosaur");
    std::set<std::string> names;
    // Meshes are compared by address. The models built earlier are still in the scene, so a freed
    // address cannot be reused and make two bodies count as one.
    std::set<const Mesh*> torsos;
    for (int i = 0; i < content::kDinoModelCount; ++i) {
        SCOPED_TRACE(i);
        const content::DinoModelInfo info = content::dinoModelInfo(i);
        names.insert(info.name);
        EXPECT_GT(info.hipHeight, 0.5f);
        EXPECT_GT(info.bounds.size().z, 3.0f) << "a dinosaur is longer than it is wide";
        EXPECT_GT(info.bounds.size().z, info.bounds.size().x);
        EXPECT_GE(info.bounds.min.y, -0.05f) << "stands on its feet";

        GameObject* model = content::buildDinoModel(i, &controller->transform());
        EXPECT_TRUE(glm::all(glm::epsilonEqual(model->transform().forward(), glm::vec3(1, 0, 0), 1e-5f)))
            << "under the controller it looks along the controller's +x";
        auto* anim = model->getComponent<Animation>();
        // A failed ASSERT ends the whole test, leaving later models unchecked, so it guards only
        // what the following lines dereference or rely on.
        ASSERT_NE(anim, nullptr);
        for (const char* clip : {"WalkNew", "RunNew", "IdleNew"}) EXPECT_TRUE(anim->hasClip(clip)) << clip;
        for (const char* bone : {"Body", "Body/Neck", "Body/Neck/Head", "Body/Tail"})
            EXPECT_NE(model->transform().find(bone), nullptr) << bone;
        auto* body = model->getComponent<Dino_Obj>();
        ASSERT_NE(body, nullptr);
        ASSERT_EQ(body->CamPos.size(), 4u);
        for (const Ref<GameObject>& a : body->CamPos) {
            ASSERT_TRUE(a.alive());
            EXPECT_EQ(a->transform().parent(), &model->transform());
            // Every anchor looks toward the dinosaur.
            const glm::vec3 toDino =
                model->transform().position() + glm::vec3(0, info.hipHeight, 0) - a->transform().position();
            // Both vectors have unit length, so 0.8 allows the anchor to look about 37 degrees off
            // the line to the hips.
            EXPECT_GT(glm::dot(glm::normalize(toDino), a->transform().forward()), 0.8f) << a->name();
        }
        // With a tail tip at z = -6, the aim may sit at z = 5.1 at most, since 5.1 - 15 = -6 -
        // 3.9.
        Transform* aim = model->transform().find("CamLookAt");
        ASSERT_NE(aim, nullptr);
        // The follow camera keeps 15 m behind the aim: it must stay clear behind the tail's tip,
        // or the tail sweeps through the picture's corner.
        EXPECT_LE(aim->localPosition().z - 15.0f, info.bounds.min.z - 3.9f) << "camera over the tail";
        {
            std::string parts;
            int total = 0;
            for (MeshRenderer* r : model->getComponentsInChildren<MeshRenderer>(true)) {
                total += static_cast<int>(r->mesh->triangleCount());
                parts += " " + r->gameObject()->name() + " " + std::to_string(r->mesh->triangleCount());
            }
            std::printf("[ triangles ] %-16s %5d:%s\n", info.name, total, parts.c_str());
        }
        torsos.insert(
            model->transform().find("Body")->gameObject()->getComponent<MeshRenderer>()->mesh.get());

        // The walk clip moves the legs.
        Transform* leg = model->transform().find(info.quadruped ? "Body/LegFL" : "Body/LegL");
        ASSERT_NE(leg, nullptr);
        // Copied before the clip plays, as the pose to compare with.
        const glm::quat rest = leg->localRotation();
        anim->play("WalkNew");
        e.runFor(0.25f, 0.02f);
        // Equal unit quaternions have a dot product of 1; the threshold corresponds to a turn of
        // roughly half a degree.
        EXPECT_GT(std::abs(glm::dot(rest, leg->localRotation()) - 1.0f), 1e-5f) << "the leg swings";
    }
    EXPECT_EQ(names.size(), 16u);
    EXPECT_EQ(torsos.size(), 16u) << "each model has its own body";
    EXPECT_TRUE(content::dinoModelInfo(3).quadruped) << "number 3, the one that never runs, is the sauropod";
}
