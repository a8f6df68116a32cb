#pragma once
// The seam between the render system (what to draw) and a graphics API (how). The system culls,
// groups and sorts; a backend only draws what it is handed, in order. One frame is:
//   beginFrame, then per camera { beginPass, drawMeshes, drawSprites }, then drawUi, endFrame.
// Spans handed to a call are valid only during that call.
#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <string>
#include <vector>

#include "platform/render/Mesh.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/UiDrawList.h"

namespace engine {

enum class CameraClear;

// One instance of a mesh: the top three rows of its affine world matrix, and its tint.
struct InstanceData {
    glm::vec4 rows[3] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    glm::vec4 tint{1.0f};

    InstanceData() = default;
    InstanceData(const glm::mat4& m, const glm::vec4& t) : tint(t) {
        for (int r = 0; r < 3; ++r) rows[r] = glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]);
    }
    glm::mat4 model() const {
        glm::mat4 m(1.0f);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) m[c][r] = rows[r][c];
        return m;
    }
};

// `instanceCount` instances of `mesh` starting at `firstInstance` of the frame's instance span.
// A `worldSpace` batch is a mesh already placed and tinted in world space (a merged static cell):
// it is drawn once, untransformed, and uses no instance data (instanceCount is 1).
struct MeshBatch {
    const Mesh* mesh = nullptr;
    std::uint32_t firstInstance = 0;
    std::uint32_t instanceCount = 0;
    bool worldSpace = false;
    // Drawn with the pass's clearance capsule cut out (PassParams::cutA / cutB).
    bool cutaway = false;
    // Wholly outside the shadow map's square, where it shadows nothing: drawn without the lookup.
    bool unshadowed = false;
};

// World-space sprite corner; four per quad (bottom-left, bottom-right, top-right, top-left).
struct SpriteVertex {
    glm::vec3 position{0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
};

// Consecutive quads sharing one texture (null: flat colour).
struct SpriteBatch {
    const UiTexture* texture = nullptr;
    std::uint32_t firstQuad = 0;
    std::uint32_t quadCount = 0;
};

struct PassParams {
    glm::ivec4 viewport{0};  // pixels: x, y, width, height (bottom-left origin)
    CameraClear clear{};
    glm::vec4 clearColor{0.0f};
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 cameraPosition{0.0f};
    glm::vec3 cameraForward{0.0f, 0.0f, 1.0f};
    RenderSettings settings;
    bool sky = false;  // drawSky will be called for this pass
    // World to shadow map (xy 0..1 across the map, z the depth to compare); used when `shadows`.
    bool shadows = false;
    glm::mat4 shadowMatrix{1.0f};
    // The clearance capsule of cut-away batches: its ends (xyz) with the radius there (w); a is
    // the camera's end.
    glm::vec4 cutA{0.0f}, cutB{0.0f};
    // A camera whose picture is kept between redraws (Camera::redrawInterval): Redraw draws the
    // pass into the picture kept under `keepId` and shows it; Reuse shows the kept picture again
    // and nothing else is drawn in the pass. The system redraws whenever the pass's rectangle or
    // the render scale changed since the picture was drawn.
    enum class Keep { No, Redraw, Reuse };
    Keep keep = Keep::No;
    std::uint64_t keepId = 0;
};

// What a frame is drawn at: the screen in pixels, the 3D picture's fraction of it and its
// anti-aliasing.
struct FrameParams {
    int width = 0, height = 0;
    float renderScale = 1.0f;
    AntiAliasing antiAliasing = AntiAliasing::Fxaa;
};

// The sun's shadow map for this frame: casters are drawn with `viewProj` (orthographic, along
// the light) into a square depth map of `size` texels. The still casters (merged cells) go into a
// map the backend keeps: drawn afresh only when `redrawStill` (the system then hands them over;
// otherwise the list is empty and the kept map is reused). Every frame the map starts as a copy of
// the kept one and the moving casters are drawn over it.
struct ShadowPass {
    glm::mat4 viewProj{1.0f};
    int size = 2048;
    bool redrawStill = true;
};

class RenderBackend {
  public:
    virtual ~RenderBackend() = default;
    virtual const char* name() const = 0;
    // `freedMeshes`: ids of meshes that no longer exist.
    virtual void beginFrame(const FrameParams& frame, std::span<const std::uint64_t> freedMeshes) = 0;
    // The shadow map the passes of this frame read (PassParams::shadows): `stillCasters` into the
    // kept map when shadow.redrawStill, then `casters` over its copy. Default: none.
    virtual void drawShadowMap(const ShadowPass& shadow, std::span<const MeshBatch> stillCasters,
                               std::span<const MeshBatch> casters, std::span<const InstanceData> instances) {
        (void)shadow, (void)stillCasters, (void)casters, (void)instances;
    }
    virtual void beginPass(const PassParams& pass) = 0;
    // Opaque meshes; `instances` holds every instance the batches index into.
    virtual void drawMeshes(std::span<const MeshBatch> batches, std::span<const InstanceData> instances) = 0;
    // The sky behind everything drawn so far in this pass (where the depth is still clear).
    virtual void drawSky() {}
    // Sprites, already sorted back to front; `vertices` holds 4 per quad.
    virtual void drawSprites(std::span<const SpriteBatch> batches,
                             std::span<const SpriteVertex> vertices) = 0;
    // The camera's pass is complete (a kept picture is shown here).
    virtual void endPass() {}
    // Screen-space quads over everything, in list order.
    virtual void drawUi(const UiDrawList& list, int width, int height) = 0;
    virtual void endFrame() = 0;
    // The picture drawn so far this frame, RGBA8, bottom row first. False when there is none.
    virtual bool readPixels(int& width, int& height, std::vector<std::uint8_t>& rgba) {
        (void)width, (void)height, (void)rgba;
        return false;
    }
};

// Headless backend: draws nothing, counts what it was asked to draw.
class NullRenderBackend : public RenderBackend {
  public:
    struct Counts {
        long long frames = 0;
        long long passes = 0;
        long long drawCalls = 0;  // mesh batches + sprite batches + UI texture runs
        long long instances = 0;
        long long triangles = 0;  // mesh triangles x instances, plus 2 per sprite and UI quad
        long long sprites = 0;
        long long uiQuads = 0;
        long long shadowDrawCalls = 0;
        long long shadowTriangles = 0;
        long long stillShadowRedraws = 0;  // frames whose still casters' map was drawn afresh
        long long skies = 0;
        long long reusedPasses = 0;  // passes that showed a kept picture again
        long long unshadowedDrawCalls = 0;  // mesh batches outside the shadow map (MeshBatch::unshadowed)
    };
    const char* name() const override { return "null"; }
    void beginFrame(const FrameParams& frame, std::span<const std::uint64_t> freedMeshes) override;
    void drawShadowMap(const ShadowPass& shadow, std::span<const MeshBatch> stillCasters,
                       std::span<const MeshBatch> casters, std::span<const InstanceData> instances) override;
    void beginPass(const PassParams& pass) override;
    void drawMeshes(std::span<const MeshBatch> batches, std::span<const InstanceData> instances) override;
    void drawSky() override;
    void drawSprites(std::span<const SpriteBatch> batches, std::span<const SpriteVertex> vertices) override;
    void drawUi(const UiDrawList& list, int width, int height) override;
    void endFrame() override;

    // The frame being drawn / the last one finished, and the sum since construction.
    const Counts& lastFrame() const { return last_; }
    const Counts& total() const { return total_; }
    // Viewports of the passes of the last finished frame, in draw order.
    const std::vector<glm::ivec4>& lastPassViewports() const { return lastViewports_; }

  private:
    Counts frame_, last_, total_;
    std::vector<glm::ivec4> viewports_, lastViewports_;
};

}  // namespace engine
