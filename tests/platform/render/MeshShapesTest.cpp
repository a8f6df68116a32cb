#include "platform/render/MeshShapes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace engine;

namespace {

// Every triangle winds anticlockwise about its own vertex normals (the renderer culls on that).
void expectOutwardWinding(const Mesh& m) {
    ASSERT_TRUE(m.valid());
    int wrong = 0;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const glm::vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                        c = m.positions[m.indices[t + 2]];
        const glm::vec3 face = glm::cross(b - a, c - a);
        if (glm::length(face) < 1e-9f) continue;
        const glm::vec3 n = m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
        if (glm::dot(face, n) <= 0.0f) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    for (const auto& n : m.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
}

TEST(MeshShapesTest, ShapesAreClosedOutwardAndSized) {
    struct Case {
        std::string name;
        Mesh mesh;
        glm::vec3 size;
        size_t triangles;
    } cases[] = {
        {"box", makeBox({2, 3, 4}), {2, 3, 4}, 12},
        {"cylinder", makeCylinder(0.5f, 2.0f, 8), {1, 2, 1}, 8 * 2 + 8 * 2},
        {"cone", makeCone(1.0f, 3.0f, 6), {2, 3, 2 * 0.866f}, 6 + 6},
        {"sphere", makeSphere(1.0f, 6, 8), {2, 2, 2}, 8 * 2 * (6 - 1)},  // pole rows: one triangle a quad
        {"plane", makePlane(10, 4, glm::vec4(1), 3), {10, 0, 4}, 18},
        {"quad", makeQuad(2, 1), {2, 1, 0}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectOutwardWinding(c.mesh);
        EXPECT_EQ(c.mesh.triangleCount(), c.triangles);
        const glm::vec3 size = c.mesh.bounds().size();
        EXPECT_NEAR(size.x, c.size.x, 1e-3f);
        EXPECT_NEAR(size.y, c.size.y, 1e-3f);
        EXPECT_NEAR(size.z, c.size.z, 1e-3f);
        EXPECT_NEAR(glm::length(c.mesh.bounds().center()), 0.0f, 1e-3f);
    }
    // Faces point where their normals say: the plane up, the quad towards -z.
    EXPECT_EQ(makePlane().normals[0], glm::vec3(0, 1, 0));
    EXPECT_EQ(makeQuad().normals[0], glm::vec3(0, 0, -1));
}

TEST(MeshShapesTest, MergePlacesTintsAndKeepsMirroredPartsOutward) {
    const Mesh box = makeBox(glm::vec3(1.0f), glm::vec4(0.5f, 1.0f, 1.0f, 1.0f));
    const Mesh merged = mergeMeshes({
        {&box, placement({0, 0.5f, 0})},
        {&box, placement({3, 0.5f, 0}, {0, 45, 0}, {1, 2, 1}), glm::vec4(1, 0, 0, 1)},
        {&box, placement({-3, 0.5f, 0}, {}, {-1, 1, 1})},  // mirrored
        {nullptr, glm::mat4(1.0f)},                         // skipped
    });
    EXPECT_EQ(merged.vertexCount(), 3 * box.vertexCount());
    EXPECT_EQ(merged.triangleCount(), 3 * box.triangleCount());
    expectOutwardWinding(merged);
    EXPECT_NEAR(merged.bounds().min.y, -0.5f, 1e-4f);  // the tall one: centre 0.5, height 2
    EXPECT_NEAR(merged.bounds().max.y, 1.5f, 1e-4f);
    EXPECT_NEAR(merged.bounds().min.x, -3.5f, 1e-4f);
    EXPECT_EQ(merged.colors[box.vertexCount()], glm::vec4(0.5f, 0, 0, 1));  // vertex colour x tint
}

TEST(MeshShapesTest, CopiesAreNewMeshesAndChangesBumpTheVersion) {
    Mesh a = makeBox();
    const Mesh b = a;
    EXPECT_NE(a.id(), b.id());
    const auto v = a.version();
    a.setColor(glm::vec4(0, 1, 0, 1));
    EXPECT_GT(a.version(), v);
    EXPECT_TRUE(a.valid());
    a.indices.pop_back();
    a.markChanged();
    EXPECT_FALSE(a.valid());  // no longer whole triangles
}

TEST(MeshShapesTest, BoundsOfATransformedBox) {
    Bounds b;
    b.encapsulate(glm::vec3(-1, -1, -1));
    b.encapsulate(glm::vec3(1, 1, 1));
    const Bounds t = b.transformed(placement({10, 0, 0}, {0, 45, 0}, {2, 1, 1}));
    EXPECT_NEAR(t.center().x, 10.0f, 1e-4f);
    EXPECT_NEAR(t.extents().x, 2.0f * 0.7071f + 0.7071f, 1e-3f);
    EXPECT_NEAR(t.extents().y, 1.0f, 1e-4f);
}

}  // namespace
