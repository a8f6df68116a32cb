#include "platform/render/RenderSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Frustum planes (a, b, c, d) with inward normals, normalised, from a GL view-projection matrix.
struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& m) {
        const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
        const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
        const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
        const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
        planes[0] = r3 + r0;
        planes[1] = r3 - r0;
        planes[2] = r3 + r1;
        planes[3] = r3 - r1;
        planes[4] = r3 + r2;
        planes[5] = r3 - r2;
        for (auto& p : planes) {
            const float len = glm::length(glm::vec3(p));
            if (len > 0) p /= len;
        }
    }
    bool sphereOutside(const glm::vec3& c, float r) const {
        for (const auto& p : planes)
            if (glm::dot(glm::vec3(p), c) + p.w < -r) return true;
        return false;
    }
};

}  // namespace

RenderSettings& RenderSettings::current() {
    if (Engine::exists())
        if (auto* rs = Engine::current().system<RenderSystem>()) return rs->settings();
    static RenderSettings fallback;
    static bool told = false;
    if (!told) {
        told = true;
        logWarning("RenderSettings: the engine has no RenderSystem; settings are kept but not drawn");
    }
    return fallback;
}

RenderSystem::RenderSystem() : RenderSystem(nullptr) {}

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend) { setBackend(std::move(backend)); }

RenderSystem::~RenderSystem() = default;

void RenderSystem::setBackend(std::unique_ptr<RenderBackend> backend) {
    backend_.reset();
    backend_ = backend ? std::move(backend) : std::make_unique<NullRenderBackend>();
}

void RenderSystem::endFrame(float) {
    if (drawing_) drawFrame();
}

void RenderSystem::drawFrame() {
    const Engine& e = Engine::current();
    const int w = std::max(1, e.screenWidth());
    const int h = std::max(1, e.screenHeight());
    stats_ = FrameStats{};

    const std::vector<std::uint64_t> freed = meshlife::takeFreed();
    backend_->beginFrame(w, h, freed);

    std::vector<Camera*> cams;
    for (Camera* c : Camera::allCameras())
        if (c->isActiveAndEnabled()) cams.push_back(c);
    std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

    // The screen outside every camera's rectangle is black, unless the first camera clears it all.
    bool firstCoversAll = false;
    if (!cams.empty() && cams.front()->clearFlags == CameraClear::SolidColor) {
        const glm::vec4 r = cams.front()->pixelRect();
        firstCoversAll = r.x <= 0.5f && r.y <= 0.5f && r.z >= static_cast<float>(w) - 1.0f &&
                         r.w >= static_cast<float>(h) - 1.0f;
    }
    if (!firstCoversAll) {
        PassParams clear;
        clear.viewport = {0, 0, w, h};
        clear.clear = CameraClear::SolidColor;
        clear.clearColor = {0.0f, 0.0f, 0.0f, 1.0f};
        clear.settings = settings_;
        backend_->beginPass(clear);
    }

    for (const Camera* c : cams) drawCamera(*c, w, h);

    if (ui_ && !ui_->quads.empty()) {
        backend_->drawUi(*ui_, w, h);
        stats_.uiQuads = static_cast<int>(ui_->quads.size());
    }
    backend_->endFrame();
}

void RenderSystem::drawCamera(const Camera& cam, int screenW, int screenH) {
    const glm::vec4 rect = cam.pixelRect();
    glm::ivec4 vp(static_cast<int>(std::lround(rect.x)), static_cast<int>(std::lround(rect.y)), 0, 0);
    vp.z = std::min(static_cast<int>(std::lround(rect.x + rect.z)), screenW) - vp.x;
    vp.w = std::min(static_cast<int>(std::lround(rect.y + rect.w)), screenH) - vp.y;
    if (vp.z <= 0 || vp.w <= 0) return;
    ++stats_.cameras;

    PassParams pass;
    pass.viewport = vp;
    pass.clear = cam.clearFlags;
    pass.clearColor = cam.backgroundColor;
    pass.view = cam.viewMatrix();
    pass.projection = cam.projectionMatrix();
    pass.cameraPosition = cam.transform().position();
    pass.cameraForward = cam.transform().forward();
    pass.settings = settings_;
    if (!cam.useFog) pass.settings.fog = false;
    backend_->beginPass(pass);

    const Frustum frustum(pass.projection * pass.view);
    const glm::vec3 camPos = pass.cameraPosition;
    const glm::vec3 fwd = pass.cameraForward;
    const std::uint32_t mask = cam.cullingMask;
    float layerFar[32];
    for (int i = 0; i < 32; ++i) layerFar[i] = cam.cullDistanceFor(i);

    // ---- meshes -----------------------------------------------------------------------------
    visible_.clear();
    const auto& renderers = MeshRenderer::all();
    for (std::uint32_t i = 0; i < renderers.size(); ++i) {
        const MeshRenderer* r = renderers[i];
        const Mesh* m = r->mesh.get();
        if (!m || !r->visible || !r->isActiveAndEnabled()) continue;
        const int layer = r->gameObject()->layer();
        if (!(mask & (1u << static_cast<unsigned>(layer)))) continue;
        if (!m->valid()) continue;
        const glm::vec4 s = r->worldSphere();
        const glm::vec3 c(s);
        const float along = glm::dot(c - camPos, fwd);
        if (along - s.w > layerFar[layer] || frustum.sphereOutside(c, s.w)) {
            ++stats_.culled;
            continue;
        }
        visible_.push_back({m, along, i});
    }
    // Same meshes together; inside a batch near to far, so the depth test rejects hidden pixels
    // before shading.
    std::sort(visible_.begin(), visible_.end(), [](const Visible& a, const Visible& b) {
        return a.mesh != b.mesh ? a.mesh < b.mesh : a.distance < b.distance;
    });
    batches_.clear();
    instances_.clear();
    instances_.reserve(visible_.size());
    for (const Visible& v : visible_) {
        const MeshRenderer* r = renderers[v.renderer];
        if (batches_.empty() || batches_.back().mesh != v.mesh)
            batches_.push_back({v.mesh, static_cast<std::uint32_t>(instances_.size()), 0});
        instances_.push_back({r->transform().localToWorld(), r->color});
        ++batches_.back().instanceCount;
        stats_.triangles += static_cast<long long>(v.mesh->triangleCount());
    }
    if (!batches_.empty()) backend_->drawMeshes(batches_, instances_);
    stats_.drawCalls += static_cast<int>(batches_.size());
    stats_.instances += static_cast<int>(instances_.size());

    // ---- sprites ----------------------------------------------------------------------------
    spriteOrder_.clear();
    const auto& sprites = SpriteRenderer::all();
    for (std::uint32_t i = 0; i < sprites.size(); ++i) {
        const SpriteRenderer* s = sprites[i];
        if (!s->visible || !s->isActiveAndEnabled()) continue;
        const int layer = s->gameObject()->layer();
        if (!(mask & (1u << static_cast<unsigned>(layer)))) continue;
        const Transform& t = s->transform();
        const glm::vec3 p = t.position();
        const glm::vec3 sc = glm::abs(t.lossyScale());
        const float radius = glm::length(s->size * glm::vec2(std::max(sc.x, sc.z), std::max(sc.y, sc.z))) *
                             (1.0f + glm::length(s->pivot - glm::vec2(0.5f)));
        const float along = glm::dot(p - camPos, fwd);
        if (along - radius > layerFar[layer] || frustum.sphereOutside(p, radius)) {
            ++stats_.culled;
            continue;
        }
        spriteOrder_.push_back({along, i});
    }
    if (spriteOrder_.empty()) return;
    std::stable_sort(spriteOrder_.begin(), spriteOrder_.end(),
                     [](const SpriteKey& a, const SpriteKey& b) { return a.distance > b.distance; });
    const glm::quat camRot = cam.transform().rotation();
    const glm::vec3 camRight = camRot * glm::vec3(1, 0, 0);
    const glm::vec3 camUp = camRot * glm::vec3(0, 1, 0);
    spriteVerts_.clear();
    spriteBatches_.clear();
    for (const SpriteKey& k : spriteOrder_) {
        const SpriteRenderer* s = sprites[k.index];
        const Transform& t = s->transform();
        const glm::vec2 lo = -s->pivot * s->size;
        const glm::vec2 hi = lo + s->size;
        glm::vec3 corners[4];
        if (s->facing == SpriteFacing::Billboard) {
            const glm::vec3 p = t.position();
            const glm::vec3 sc = t.lossyScale();
            const glm::vec3 rx = camRight * sc.x, uy = camUp * sc.y;
            corners[0] = p + rx * lo.x + uy * lo.y;
            corners[1] = p + rx * hi.x + uy * lo.y;
            corners[2] = p + rx * hi.x + uy * hi.y;
            corners[3] = p + rx * lo.x + uy * hi.y;
        } else {
            const glm::mat4& m = t.localToWorld();
            corners[0] = glm::vec3(m * glm::vec4(lo.x, 0.0f, lo.y, 1.0f));
            corners[1] = glm::vec3(m * glm::vec4(hi.x, 0.0f, lo.y, 1.0f));
            corners[2] = glm::vec3(m * glm::vec4(hi.x, 0.0f, hi.y, 1.0f));
            corners[3] = glm::vec3(m * glm::vec4(lo.x, 0.0f, hi.y, 1.0f));
        }
        const glm::vec2 uv[4] = {s->uvMin, {s->uvMax.x, s->uvMin.y}, s->uvMax, {s->uvMin.x, s->uvMax.y}};
        for (int c = 0; c < 4; ++c) spriteVerts_.push_back({corners[c], uv[c], s->color});
        const UiTexture* tex = s->texture.get();
        if (spriteBatches_.empty() || spriteBatches_.back().texture != tex)
            spriteBatches_.push_back({tex, static_cast<std::uint32_t>(spriteVerts_.size() / 4 - 1), 0});
        ++spriteBatches_.back().quadCount;
    }
    backend_->drawSprites(spriteBatches_, spriteVerts_);
    stats_.drawCalls += static_cast<int>(spriteBatches_.size());
    stats_.sprites += static_cast<int>(spriteOrder_.size());
    stats_.triangles += 2LL * static_cast<long long>(spriteOrder_.size());
}

// ---- null backend ---------------------------------------------------------------------------

void NullRenderBackend::beginFrame(int, int, std::span<const std::uint64_t>) {
    frame_ = Counts{};
    frame_.frames = 1;
    viewports_.clear();
}

void NullRenderBackend::beginPass(const PassParams& pass) {
    ++frame_.passes;
    viewports_.push_back(pass.viewport);
}

void NullRenderBackend::drawMeshes(std::span<const MeshBatch> batches, std::span<const InstanceData>) {
    for (const MeshBatch& b : batches) {
        if (!b.mesh || b.instanceCount == 0) continue;
        ++frame_.drawCalls;
        frame_.instances += b.instanceCount;
        frame_.triangles += static_cast<long long>(b.mesh->triangleCount()) * b.instanceCount;
    }
}

void NullRenderBackend::drawSprites(std::span<const SpriteBatch> batches, std::span<const SpriteVertex>) {
    for (const SpriteBatch& b : batches) {
        ++frame_.drawCalls;
        frame_.sprites += b.quadCount;
        frame_.triangles += 2LL * b.quadCount;
    }
}

void NullRenderBackend::drawUi(const UiDrawList& list, int, int) {
    const UiTexture* last = nullptr;
    bool first = true;
    for (const UiQuad& q : list.quads) {
        if (first || q.texture != last) ++frame_.drawCalls;
        first = false;
        last = q.texture;
        ++frame_.uiQuads;
        frame_.triangles += 2;
    }
}

void NullRenderBackend::endFrame() {
    last_ = frame_;
    lastViewports_ = viewports_;
    total_.frames += frame_.frames;
    total_.passes += frame_.passes;
    total_.drawCalls += frame_.drawCalls;
    total_.instances += frame_.instances;
    total_.triangles += frame_.triangles;
    total_.sprites += frame_.sprites;
    total_.uiQuads += frame_.uiQuads;
}

}  // namespace engine
