#pragma once
// Draws every enabled camera in depth order at the end of each frame, then the UI draw list.
//
// Per camera: objects whose layer is outside the culling mask, beyond the layer's cull distance
// or outside the view frustum are skipped; the rest are grouped by mesh into instanced batches.
// The system works the same with any backend; headless runs keep the default NullRenderBackend,
// the window swaps in the OpenGL one (setBackend).
#include "platform/core/System.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/UiDrawList.h"

#include <memory>
#include <vector>

namespace engine {

class Camera;

class RenderSystem : public System {
public:
    // What the last drawn frame submitted (the same for every backend).
    struct FrameStats {
        int cameras = 0;
        int drawCalls = 0;  // mesh batches + sprite batches (UI not included)
        int instances = 0;  // mesh instances drawn, summed over cameras
        long long triangles = 0;
        int sprites = 0;
        int culled = 0;     // renderers skipped by frustum or cull distance (mask not counted)
        int uiQuads = 0;
    };

    RenderSystem();
    explicit RenderSystem(std::unique_ptr<RenderBackend> backend);
    ~RenderSystem() override;

    // Replaces the backend (the old one is destroyed here; for a GL backend its context must be
    // current). Null puts a NullRenderBackend in.
    void setBackend(std::unique_ptr<RenderBackend> backend);
    RenderBackend& backend() { return *backend_; }

    RenderSettings& settings() { return settings_; }
    const RenderSettings& settings() const { return settings_; }

    // The UI's draw list, drawn over every camera; owned by the UI system, must outlive its use
    // here (set null before it dies). Null: no UI.
    void setUiDrawList(const UiDrawList* list) { ui_ = list; }
    const UiDrawList* uiDrawList() const { return ui_; }

    // Drawing can be switched off (e.g. a headless run that never looks at the picture).
    void setDrawingEnabled(bool on) { drawing_ = on; }
    bool drawingEnabled() const { return drawing_; }

    const FrameStats& lastFrameStats() const { return stats_; }

    // Draws one frame now (endFrame calls it); public for screenshots and benchmarks.
    void drawFrame();

    void endFrame(float unscaledDt) override;

private:
    void drawCamera(const Camera& cam, int screenW, int screenH);

    std::unique_ptr<RenderBackend> backend_;
    RenderSettings settings_;
    const UiDrawList* ui_ = nullptr;
    bool drawing_ = true;
    FrameStats stats_;

    // Scratch buffers reused every frame.
    struct Visible {
        const Mesh* mesh;
        float distance;
        std::uint32_t renderer;
    };
    std::vector<Visible> visible_;
    std::vector<MeshBatch> batches_;
    std::vector<InstanceData> instances_;
    std::vector<SpriteVertex> spriteVerts_;
    std::vector<SpriteBatch> spriteBatches_;
    struct SpriteKey {
        float distance;
        std::uint32_t index;
    };
    std::vector<SpriteKey> spriteOrder_;
};

}  // namespace engine
