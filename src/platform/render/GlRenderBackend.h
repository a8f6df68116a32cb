#pragma once
// OpenGL 3.3 core backend. The 3D picture is drawn into an offscreen target at the frame's render
// scale, then put on the screen by one post pass (scaled up, with FXAA or without) before the UI
// is drawn over it at full resolution. Entry points are loaded through a caller-supplied loader (the window
// passes SDL_GL_GetProcAddress), so no GL loader library is needed. Create, use and destroy it
// only while its context is current.
#include <memory>
#include <string>

#include "platform/render/RenderBackend.h"

namespace engine {

class GlRenderBackend : public RenderBackend {
  public:
    using ProcLoader = void* (*)(const char* name);
    // Null with a reason in `error` when an entry point is missing or the UI's shaders do not link.
    static std::unique_ptr<GlRenderBackend> create(ProcLoader loader, std::string* error = nullptr);
    ~GlRenderBackend() override;

    const char* name() const override { return "opengl"; }
    void beginFrame(const FrameParams& frame, std::span<const std::uint64_t> freedMeshes) override;
    void drawShadowMap(const ShadowPass& shadow, std::span<const MeshBatch> stillCasters,
                       std::span<const MeshBatch> casters, std::span<const InstanceData> instances) override;
    void beginPass(const PassParams& pass) override;
    void endPass() override;
    void drawMeshes(std::span<const MeshBatch> batches, std::span<const InstanceData> instances) override;
    void drawSky() override;
    void drawSprites(std::span<const SpriteBatch> batches, std::span<const SpriteVertex> vertices) override;
    void drawUi(const UiDrawList& list, int width, int height) override;
    void endFrame() override;
    bool readPixels(int& width, int& height, std::vector<std::uint8_t>& rgba) override;

    // Links every program not linked yet (each is linked when first drawn, or a frame at a time
    // after the first frames); false with the first failure's log in `error`.
    bool linkAll(std::string* error = nullptr);

    // GL_RENDERER / GL_VERSION strings of the context.
    std::string rendererName() const;

    struct Impl;

  private:
    GlRenderBackend();
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
