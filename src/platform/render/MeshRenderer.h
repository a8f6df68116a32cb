#pragma once
// Draws a shared mesh at its object's world pose, tinted. Renderers pointing at the same Mesh are
// drawn together in one instanced batch per camera. The object's layer decides which cameras see
// it (Camera::cullingMask and layerCullDistances).
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

namespace engine {

class MeshRenderer : public Cloneable<MeshRenderer, Component> {
  public:
    MeshRenderer();
    explicit MeshRenderer(std::shared_ptr<const Mesh> m, const glm::vec4& tint = glm::vec4(1.0f));
    MeshRenderer(const MeshRenderer& o);
    ~MeshRenderer() override;

    std::shared_ptr<const Mesh> mesh;  // null: nothing is drawn
    glm::vec4 color{1.0f};             // multiplies the vertex colours
    bool visible = true;               // drawn only while visible, enabled and active
    // Casts the sun's shadow (flat meshes such as ground and roads never do: see RenderSystem).
    bool castShadows = true;
    // Level of detail: a simpler version of `mesh` (fewer sides, no small details; the same
    // colours and outline), drawn instead of it beyond farDistance metres along the view of a
    // perspective camera (the shadow map: of the main camera) and by cameras with farMeshes.
    // Null: none. Empty: nothing is drawn there (a detail too small to see).
    std::shared_ptr<const Mesh> farMesh;
    float farDistance = 1e30f;
    // The mesh a camera draws at `along` metres (farMeshes: the camera's flag); null: nothing.
    const Mesh* meshAt(float along, bool farMeshes) const;

    // Every mesh renderer that exists, in no particular order (for the render system).
    static const std::vector<MeshRenderer*>& all();

    // World-space bounding sphere, cached on the transform's version (center xyz, radius w).
    glm::vec4 worldSphere() const;

  private:
    friend class RenderSystem;
    static std::vector<MeshRenderer*>& registry();
    // Cells left by renderers that died while batched (the render system rebuilds them).
    static std::vector<std::uint64_t>& diedInCells();
    void unregister();

    // Static batching state, kept by the RenderSystem (see RenderSystem.h).
    std::uint64_t cell_ = 0;       // 0: drawn on its own
    std::uint64_t cellOwner_ = 0;  // the RenderSystem (its serial) whose cell holds it
    std::uint64_t seenVersion_ = 0;
    int stillFrames_ = 0;
    const Mesh* cellMesh_ = nullptr;
    const Mesh* cellFarMesh_ = nullptr;
    float cellFarDistance_ = 0.0f;
    std::uint64_t cellMeshVersion_ = 0;
    glm::vec4 cellColor_{0.0f};
    int cellLayer_ = 0;

    size_t registryIndex_ = 0;
    mutable std::uint64_t sphereVersion_ = 0;
    mutable const Mesh* sphereMesh_ = nullptr;
    mutable std::uint64_t sphereMeshVersion_ = 0;
    mutable glm::vec4 sphere_{0.0f};
};

}  // namespace engine
