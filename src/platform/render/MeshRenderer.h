#pragma once
// Draws a shared mesh at its object's world pose, tinted. Renderers pointing at the same Mesh are
// drawn together in one instanced batch per camera. The object's layer decides which cameras see
// it (Camera::cullingMask and layerCullDistances).
#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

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

    // Every mesh renderer that exists, in no particular order (for the render system).
    static const std::vector<MeshRenderer*>& all();

    // World-space bounding sphere, cached on the transform's version (center xyz, radius w).
    glm::vec4 worldSphere() const;

private:
    static std::vector<MeshRenderer*>& registry();
    void unregister();
    size_t registryIndex_ = 0;
    mutable std::uint64_t sphereVersion_ = 0;
    mutable const Mesh* sphereMesh_ = nullptr;
    mutable std::uint64_t sphereMeshVersion_ = 0;
    mutable glm::vec4 sphere_{0.0f};
};

}  // namespace engine
