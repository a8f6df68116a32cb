/*
 * Tracks the live renderers in one shared list and answers what to draw for each and where.
 * Constructors append to the list and store their index, which lets the destructor leave it
 * without a search. A renderer that dies while batched also leaves its cell number in
 * diedInCells().
 */
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"

namespace engine {

std::vector<MeshRenderer*>& MeshRenderer::registry() {
    static std::vector<MeshRenderer*> all;
    return all;
}

const std::vector<MeshRenderer*>& MeshRenderer::all() {
    return registry();
}

MeshRenderer::MeshRenderer() {
    registryIndex_ = registry().size();
    registry().push_back(this);
}

MeshRenderer::MeshRenderer(std::shared_ptr<const Mesh> m, const glm::vec4& tint) : MeshRenderer() {
    mesh = std::move(m);
    color = tint;
}

MeshRenderer::MeshRenderer(const MeshRenderer& o)
    : Cloneable<MeshRenderer, Component>(o),
      mesh(o.mesh),
      color(o.color),
      visible(o.visible),
      castShadows(o.castShadows),
      farMesh(o.farMesh),
      farDistance(o.farDistance) {
    // The copy registers itself; its batching state and sphere cache keep their defaults, so it
    // starts outside any cell.
    registryIndex_ = registry().size();
    registry().push_back(this);
}

std::vector<std::uint64_t>& MeshRenderer::diedInCells() {
    static std::vector<std::uint64_t> cells;
    return cells;
}

MeshRenderer::~MeshRenderer() {
    if (cell_) diedInCells().push_back(cell_);
    unregister();
}

void MeshRenderer::unregister() {
    auto& r = registry();
    if (registryIndex_ < r.size() && r[registryIndex_] == this) {
        // The last entry fills the gap and learns its new index: removing 1 of 0..4 moves entry 4
        // to 1. This is why the list has no lasting order.
        r[registryIndex_] = r.back();
        r[registryIndex_]->registryIndex_ = registryIndex_;
        r.pop_back();
    }
}

const Mesh* MeshRenderer::meshAt(float along, bool farMeshes) const {
    if (!farMesh || (!farMeshes && along <= farDistance)) return mesh.get();
    // An empty far mesh is not valid, which is how "draw nothing at a distance" comes out as null.
    return farMesh->valid() ? farMesh.get() : nullptr;
}

glm::vec4 MeshRenderer::worldSphere() const {
    const Mesh* m = mesh.get();
    if (!m || !gameObject()) return glm::vec4(0.0f);
    const Transform& t = transform();
    if (sphereVersion_ != t.version() || sphereMesh_ != m || sphereMeshVersion_ != m->version()) {
        const glm::mat4& w = t.localToWorld();
        const glm::vec3 c = glm::vec3(w * glm::vec4(m->bounds().center(), 1.0f));
        // The longest transformed axis scales the radius, so under uneven scale the sphere still
        // covers the mesh: scale (1, 2, 3) with radius 1 gives 3.
        const float s = std::max(
            {glm::length(glm::vec3(w[0])), glm::length(glm::vec3(w[1])), glm::length(glm::vec3(w[2]))});
        sphere_ = glm::vec4(c, m->boundingRadius() * s);
        sphereVersion_ = t.version();
        sphereMesh_ = m;
        sphereMeshVersion_ = m->version();
    }
    return sphere_;
}

}  // namespace engine
