#pragma once
// A small software depth buffer for occlusion culling: big opaque meshes near the camera are
// rasterised into it, then boxes are tested against it, so that objects hidden behind buildings
// are not sent to the GPU at all.
//
// Conservative both ways: an occluder only counts where one of its front-facing triangles covers a
// whole buffer pixel, and it writes the farthest depth it has inside that pixel; a box is hidden
// only if every buffer pixel its screen rectangle touches holds an occluder nearer than the box's
// nearest corner. Depths are distances along the view direction (clip w). Perspective only.
#include <glm/glm.hpp>
#include <vector>

#include "platform/render/Mesh.h"

namespace engine {

class OcclusionBuffer {
  public:
    static constexpr int kWidth = 160;  // buffer pixels across; the height follows the aspect

    // Starts a view: clears the buffer. `aspect` is the picture's width / height.
    void begin(const glm::mat4& viewProjection, float nearClip, float aspect);
    // Rasterises the mesh's front faces placed by `model`; triangles crossing the near plane are
    // skipped. Returns the triangles rasterised.
    int addOccluder(const Mesh& mesh, const glm::mat4& model);
    // True when the world-space box is certainly hidden by what was added.
    bool occluded(const Bounds& worldBox) const;

    int width() const { return w_; }
    int height() const { return h_; }
    // Buffer depth at a pixel (infinity where nothing was drawn).
    float depthAt(int x, int y) const { return depth_[static_cast<size_t>(y * w_ + x)]; }

  private:
    glm::mat4 viewProj_{1.0f};
    float near_ = 0.3f;
    int w_ = 0, h_ = 0;
    std::vector<float> depth_;
    std::vector<glm::vec3> projected_;  // scratch: one occluder's vertices
};

}  // namespace engine
