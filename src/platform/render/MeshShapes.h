#pragma once
// Low-poly mesh generators. Every shape is centred on the origin of its local space unless a
// function says otherwise, uses metres, has outward normals and one colour for all its vertices.
// Place shapes with mergeMeshes() to build a prop out of several of them.
#include <glm/glm.hpp>
#include <vector>

#include "platform/render/Mesh.h"

namespace engine {

// Axis-aligned box of the given full size; flat faces (24 vertices, 12 triangles).
Mesh makeBox(const glm::vec3& size = glm::vec3(1.0f), const glm::vec4& color = glm::vec4(1.0f));
// Upright cylinder (axis y) of full height; `segments` >= 3 around; smooth sides, flat caps.
Mesh makeCylinder(float radius = 0.5f, float height = 1.0f, int segments = 12,
                  const glm::vec4& color = glm::vec4(1.0f));
// Upright cone: base of `radius` at y = -height/2, tip at +height/2; base cap included.
Mesh makeCone(float radius = 0.5f, float height = 1.0f, int segments = 12,
              const glm::vec4& color = glm::vec4(1.0f));
// UV-sphere with `rings` >= 2 bands from pole to pole and `segments` >= 3 around.
Mesh makeSphere(float radius = 0.5f, int rings = 8, int segments = 12,
                const glm::vec4& color = glm::vec4(1.0f));
// Horizontal plane in x/z facing +y, `width` along x and `depth` along z, split into
// `divisions` x `divisions` cells (>= 1; more cells give fog and light more vertices to vary on).
Mesh makePlane(float width = 10.0f, float depth = 10.0f, const glm::vec4& color = glm::vec4(1.0f),
               int divisions = 1);
// Upright quad in x/y facing -z (towards a camera that looks along +z at it).
Mesh makeQuad(float width = 1.0f, float height = 1.0f, const glm::vec4& color = glm::vec4(1.0f));

// One piece of a merged mesh: the source mesh placed by `transform`, its vertex colours
// multiplied by `tint`.
struct MeshPart {
    const Mesh* mesh = nullptr;
    glm::mat4 transform{1.0f};
    glm::vec4 tint{1.0f};
};
// One mesh holding all parts (null or invalid parts are skipped). Normals go through the inverse
// transpose of each part's transform; a mirroring transform keeps faces pointing outward.
Mesh mergeMeshes(const std::vector<MeshPart>& parts);

// The triangles of `mesh` in pieces by where each triangle's centre falls on a square grid of
// `cell` metres across x/z (local space), so that a big mesh (the ground of a whole city) can be
// culled piece by piece. Pieces keep only the vertices they use; empty cells give none.
std::vector<Mesh> splitMesh(const Mesh& mesh, float cell);

// Affine placement helper for MeshPart: translate * rotate(euler degrees, z-x-y) * scale.
glm::mat4 placement(const glm::vec3& position, const glm::vec3& eulerDegrees = glm::vec3(0.0f),
                    const glm::vec3& scale = glm::vec3(1.0f));

}  // namespace engine
