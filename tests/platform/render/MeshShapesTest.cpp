/*
 * Checks generated meshes and the operations on them: merging, splitting, copying and transforming
 * bounds. Shapes are measured against sizes and triangle counts worked out from their parameters.
 * One winding check is shared by the plain, merged and split meshes, because each of those steps
 * could turn triangles inside out or spoil the normals.
 */
#include "platform/render/MeshShapes.h"

#include <gtest/gtest.h>

#include <cmath>

#include <functional>
#include <string>

using namespace engine;

namespace {

// Every triangle winds anticlockwise about its own vertex normals (the renderer culls on that).
void expectOutwardWinding(const Mesh& m) {
    // Must come before the loop, which reads indices in threes and uses them unchecked. A failure
    // here leaves this helper but not the calling test.
    ASSERT_TRUE(m.valid());
    int wrong = 0;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const glm::vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                        c = m.positions[m.indices[t + 2]];
        const glm::vec3 face = glm::cross(b - a, c - a);
        // A triangle with no area has a zero cross product and so no facing to judge.
        if (glm::length(face) < 1e-9f) continue;
        // The sum is left unnormalised because just the sign of the dot product matters.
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
        // Full width, height and depth, not half extents. The six-sided cone is 2 wide in x,
        // corner to corner, but 2 x sin 60 = 1.732 deep in z.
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
    // The -1 scale reverses the winding of the third box, so the merge has to turn its triangles
    // back for the check below to pass.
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
    // Parts are appended in list order, so this index is the first vertex of the second box: (0.5,
    // 1, 1) times red gives (0.5, 0, 0).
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
    // Edits the index list directly, so markChanged has to report it. A box has 36 indices, and 35
    // no longer divide by three.
    a.indices.pop_back();
    a.markChanged();
    EXPECT_FALSE(a.valid());  // no longer whole triangles
}

TEST(MeshShapesTest, SplitMeshKeepsEveryTriangleOnceInThePieceOfItsCentre) {
    // A 40 x 40 m plane of 8 x 8 tiles and a box standing on it, cut on a 16 m grid.
    const Mesh plane = makePlane(40.0f, 40.0f, glm::vec4(0.2f, 0.6f, 0.2f, 1.0f), 8);
    const Mesh box = makeBox({2, 2, 2}, glm::vec4(1, 0, 0, 1));
    const Mesh both = mergeMeshes({{&plane, glm::mat4(1.0f)}, {&box, placement({5, 1, 5})}});
    const std::vector<Mesh> pieces = splitMesh(both, 16.0f);
    // Cells are floor(x / 16): -20 gives -2 and 20 gives 1, so 4 x 4. The box spans 4 to 6 in x
    // and z, inside an existing cell, and adds no piece.
    EXPECT_EQ(pieces.size(), 16u);  // -20..20 reaches into four cells each way
    size_t triangles = 0;
    for (const Mesh& p : pieces) {
        ASSERT_TRUE(p.valid());
        triangles += p.triangleCount();
        // A corner piece holds a single 5 m tile, two triangles, and so may have at most 6
        // vertices.
        EXPECT_LE(p.vertexCount(), 3 * p.triangleCount());  // only the vertices it uses
        const glm::vec3 c = p.bounds().center();
        const glm::vec2 cell(std::floor(c.x / 16.0f), std::floor(c.z / 16.0f));
        for (size_t t = 0; t < p.indices.size(); t += 3) {
            const glm::vec3 m =
                (p.positions[p.indices[t]] + p.positions[p.indices[t + 1]] + p.positions[p.indices[t + 2]]) / 3.0f;
            // Triangles are kept whole, so a piece can stick out of its cell. The tile from 15 to
            // 20 crosses the border at 16, but its triangle centres lie near 16.7 and 18.3, which
            // puts both in cell 1.
            EXPECT_EQ(glm::vec2(std::floor(m.x / 16.0f), std::floor(m.z / 16.0f)), cell);
        }
        expectOutwardWinding(p);
    }
    // Together with the cell check, an equal total shows that no triangle was lost or doubled.
    EXPECT_EQ(triangles, both.triangleCount());
    EXPECT_TRUE(splitMesh(Mesh{}, 16.0f).empty());
}

TEST(MeshShapesTest, BoundsOfATransformedBox) {
    Bounds b;
    b.encapsulate(glm::vec3(-1, -1, -1));
    b.encapsulate(glm::vec3(1, 1, 1));
    const Bounds t = b.transformed(placement({10, 0, 0}, {0, 45, 0}, {2, 1, 1}));
    EXPECT_NEAR(t.center().x, 10.0f, 1e-4f);
    // Scale applies before rotation: half sizes 2 and 1 turned by 45 degrees reach 2 x 0.7071 + 1
    // x 0.7071 = 2.12 along x. Rotating first would give 2.83.
    EXPECT_NEAR(t.extents().x, 2.0f * 0.7071f + 0.7071f, 1e-3f);
    EXPECT_NEAR(t.extents().y, 1.0f, 1e-4f);
}

}  // namespace
