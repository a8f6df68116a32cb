#pragma once
// Draws every enabled camera in depth order at the end of each frame, then the UI draw list.
//
// Per camera: objects whose layer is outside the culling mask, beyond the layer's cull distance
// or outside the view frustum are skipped, and so are, for perspective cameras, objects so small
// for their distance that they would be a few pixels across; the rest are grouped by mesh into instanced
// batches, drawn roughly near to far so that hidden pixels are rejected by the depth test before shading.
//
// Static batching: a mesh renderer whose object has not moved (and whose mesh, tint, layer and
// visibility have not changed) for kStillFrames drawn frames is merged, in world space, into the
// cell of a kCellSize grid that holds its centre, one merged mesh per cell and layer. A cell is one
// draw; it is culled as a whole, with the layer's cull distance applied to the cell's centre (so
// objects up to half a cell beyond the distance may still show). The moment a batched object
// changes or dies it leaves its cell and is drawn on its own again. Objects with a bounding radius
// above kMaxCellMember (a whole city's ground plane) are never batched. Flat objects have cells of
// their own (they cast no shadow, hide nothing, and are drawn after what stands on them).
//
// Levels of detail: a renderer with a far mesh (MeshRenderer::farMesh) is drawn with it beyond its
// farDistance along the view, and always by cameras with farMeshes; a cell also merges its
// members' far meshes (the others' own) and draws that beyond the furthest farDistance of its
// members, measured to its nearest point. The shadow map picks as the main camera does.
//
// Sun shadows: before the cameras, the casters around the main camera (Camera::main(), when it is
// a perspective camera) are drawn into one shadow map along the light; it covers the slice of
// that camera's view within RenderSettings::shadowDistance and follows it, stepping in whole
// steps of an eighth of its width so that shadow edges do not crawl. Flat meshes (less than
// kFlatHeight tall) cast none, and small ones (people's limbs, posts) only near the camera. The
// still casters (the cells) are drawn into a map the backend
// keeps and are drawn again only when the map has moved a step or a cell has changed; every
// frame the moving casters are drawn over a copy of it. What lies wholly outside the map's square
// is drawn without the shadow lookup (MeshBatch::unshadowed): the map shadows nothing there.
//
// Kept pictures: a camera with a redrawInterval above 1 is drawn afresh only every that many
// frames (or when its rectangle or the render scale changes); in between the backend shows its
// last picture again.
//
// Cut-away: a camera with a clearance capsule (Camera::cutawayFocus...) has the batches that
// reach into the capsule drawn with it cut out; the backend cuts per fragment.
//
// The system works the same with any backend; headless runs keep the default NullRenderBackend,
// the window swaps in the OpenGL one (setBackend).
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/System.h"
#include "platform/render/OcclusionBuffer.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/UiDrawList.h"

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
        int culled = 0;  // renderers skipped by frustum or cull distance (mask not counted)
        int uiQuads = 0;
        int staticCells = 0;    // merged cells drawn, summed over cameras
        int staticObjects = 0;  // objects held in cells (drawn or not)
        int occluded = 0;       // objects skipped because occluders hide them
        int occluderTriangles = 0;
        int shadowCasters = 0;  // instances drawn into the shadow map (cells count once)
        int shadowDrawCalls = 0;
        long long shadowTriangles = 0;
        int shadowStillRedrawn = 0;  // 1: the still casters' map was drawn afresh this frame
        int cutaway = 0;             // batches drawn with the clearance capsule cut out
        int reusedPasses = 0;        // cameras that showed their kept picture again
    };

    static constexpr int kStillFrames = 30;
    static constexpr float kCellSize = 16.0f;
    // Still objects up to this bounding radius join the cell of their centre (so pieces of a
    // cut-up ground or a long road do); bigger ones are drawn on their own.
    static constexpr float kMaxCellMember = 3.0f * kCellSize;
    // Meshes less tall than this (metres, in the world) cast no shadow and are never cut away.
    static constexpr float kFlatHeight = 0.3f;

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

    // Static batching can be switched off (every renderer is then drawn on its own).
    void setStaticBatching(bool on);
    bool staticBatching() const { return staticBatching_; }
    void setOcclusionCulling(bool on) { occlusion_ = on; }
    bool occlusionCulling() const { return occlusion_; }
    // The next frame draws the kept pictures afresh: the still casters' shadow map and every
    // camera's kept picture (for benchmarks and tests; the system knows when it must on its own).
    void redrawKeptPictures() { redrawKept_ = true; }

  private:
    struct Occluder {
        std::shared_ptr<const Mesh> mesh;
        glm::mat4 model{1.0f};
        glm::vec4 sphere{0.0f};
    };
    struct Cell {
        std::uint64_t key = 0;
        int layer = 0;
        int members = 0;
        bool dirty = false;
        std::shared_ptr<Mesh> mesh;       // world space; null when empty
        std::shared_ptr<Mesh> farMesh;    // its members' far meshes; null when none has one
        float farDistance = 0.0f;         // beyond this (to its nearest point) farMesh is drawn
        glm::vec4 sphere{0.0f};           // world centre, radius
        Bounds bounds;                    // world
        std::vector<Occluder> occluders;  // its members big enough to hide others
    };
    void cullOccluded(const Camera& cam, const glm::mat4& viewProj, const glm::vec3& camPos,
                      const glm::vec3& fwd);

    void updateStaticCells();
    void rebuildDirtyCells();
    void drawCamera(const Camera& cam, int screenW, int screenH);
    void drawPass(const Camera& cam, const glm::ivec4& viewport, PassParams::Keep keep);
    // The mesh of a cell a view along `fwd` from `camPos` draws.
    static const Mesh* cellMeshFor(const Cell& c, const glm::vec3& camPos, const glm::vec3& fwd,
                                   bool farMeshes);
    void drawShadowMap(const Camera& cam);

    // What the kept still casters' shadow map was drawn for.
    struct StillShadowKey {
        glm::ivec3 step{0};
        float half = 0.0f;
        int size = 0;
        glm::vec3 light{0.0f};
        std::uint32_t mask = 0;
        std::uint64_t cells = 0;
        std::uint64_t bigStill = 0;  // which still casters too big for a cell it holds
        bool operator==(const StillShadowKey&) const = default;
    };
    // A camera's kept picture.
    struct Kept {
        long long drawnAt = 0;  // frame number; 0: never
        long long lastSeen = 0;
        glm::ivec4 viewport{0};
        float scale = 0.0f;
    };

    std::unique_ptr<RenderBackend> backend_;
    RenderSettings settings_;
    const UiDrawList* ui_ = nullptr;
    bool drawing_ = true;
    bool staticBatching_ = true;
    bool occlusion_ = true;
    std::uint64_t serial_;  // unique per RenderSystem: renderers remember whose cell they are in
    OcclusionBuffer occlusionBuffer_;
    std::vector<std::pair<float, const Occluder*>> occluderOrder_;
    std::vector<Occluder> dynamicOccluders_;
    FrameStats stats_;
    bool shadowOn_ = false;  // this frame has a shadow map
    glm::mat4 shadowMatrix_{1.0f};
    // Whether a world sphere lies wholly outside the shadow map's square (it is then unshadowed).
    bool outsideShadowMap(const glm::vec4& sphere) const;
    std::vector<std::pair<const Mesh*, InstanceData>> casterScratch_;
    std::vector<std::pair<const Mesh*, InstanceData>> stillScratch_;
    std::vector<MeshBatch> stillBatches_;
    StillShadowKey stillShadow_;
    std::uint64_t cellsVersion_ = 0;  // counts cell rebuilds
    long long frame_ = 0;             // frames drawn
    bool redrawKept_ = true;
    std::unordered_map<std::uint64_t, Kept> kept_;  // by camera serial
    std::unordered_map<std::uint64_t, Cell> cells_;
    std::vector<std::uint32_t> dynamic_;  // indices into MeshRenderer::all() not held in a cell
    std::vector<const Cell*> cellList_;   // cells with a mesh, rebuilt every frame

    // Scratch buffers reused every frame.
    struct Visible {
        const Mesh* mesh;
        float distance;          // sort key: along the view, plus the radius for huge objects
        std::uint32_t renderer;  // index into MeshRenderer::all(), or cell number
        bool cell;
        bool cutaway = false;
        bool unshadowed = false;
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
