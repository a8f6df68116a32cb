/*
 * Turns the scene into backend calls once per frame. drawFrame first sorts renderers into merged
 * static cells and a list of loose ones, then draws the sun's shadow map around the main camera,
 * then runs one pass per active camera and finally the UI. Each pass culls by layer, distance,
 * frustum and occlusion, orders what is left into batches, and adds sky and sprites. The cells,
 * the loose list and the shadow matrix are shared by all of a frame's passes, so they must be
 * settled before the first camera is drawn. The counting backend at the end stands in when no real
 * one is given.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/MeshShapes.h"
#include "platform/render/SpriteRenderer.h"

namespace engine {
namespace {

// Frustum planes (a, b, c, d) with inward normals, normalised, from a GL view-projection matrix.
struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& m) {
        // glm stores columns first, so m[column][row] is gathered here into rows. A point is in
        // view when -w <= x <= w in clip space, and likewise for y and z, so each plane is the w
        // row plus or minus another row, with the inside on its positive side.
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
            // Dividing by the normal's length makes the plane equation give real distances, which
            // sphereOutside compares with a radius in world units. A plane with a zero normal is
            // left undivided.
            const float len = glm::length(glm::vec3(p));
            if (len > 0) p /= len;
        }
    }
    // Reports outside only when one plane has the whole sphere behind it. A sphere beyond a corner
    // of the frustum can fail every single-plane test and still be kept, which costs a draw but
    // never loses a visible object.
    bool sphereOutside(const glm::vec3& c, float r) const {
        for (const auto& p : planes)
            if (glm::dot(glm::vec3(p), c) + p.w < -r) return true;
        return false;
    }
};

}  // namespace

// The reference belongs either to the running engine's render system or to the fallback, so which
// object a caller writes to depends on whether that system exists at the time of the call. Values
// written to the fallback are not copied over when a system appears later.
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

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend) {
    // Serials start at 1 and are never handed out twice in a process. Renderers store the serial
    // of the system that put them in a cell, so a later system can tell that a stored cell key is
    // not its own.
    static std::uint64_t nextSerial = 1;
    serial_ = nextSerial++;
    setBackend(std::move(backend));
}

RenderSystem::~RenderSystem() = default;

// The old backend is destroyed before the new one takes its place. A null argument selects the
// counting backend, so backend_ can be used without a null check everywhere else.
void RenderSystem::setBackend(std::unique_ptr<RenderBackend> backend) {
    backend_.reset();
    backend_ = backend ? std::move(backend) : std::make_unique<NullRenderBackend>();
    redrawKept_ = true;  // a new backend keeps nothing yet
}

// With drawing off the whole frame is skipped, including the cell update, so renderers do not
// gather still frames meanwhile.
void RenderSystem::endFrame(float) {
    if (drawing_) drawFrame();
}

void RenderSystem::setStaticBatching(bool on) {
    if (staticBatching_ == on) return;
    staticBatching_ = on;
    // Off: every cell empties on the next frame (its members then fail the "still batched" test).
}

namespace {

// Packs layer and grid square into one number: the layer in the lowest 32 values, then 21 bits for
// z and 21 for x. The 1 added keeps every key above 0, which in a renderer means "in no cell".
// floor rather than truncation keeps squares equal in size around the origin: with a cell size of
// 50, x = -10 falls in square -1 and x = 10 in square 0. Positions beyond the range are clamped
// into the outermost squares.
std::uint64_t cellKey(const glm::vec3& centre, int layer, float cellSize) {
    constexpr long long kHalf = 1LL << 20;
    const long long cx =
        std::clamp(static_cast<long long>(std::floor(centre.x / cellSize)), -kHalf + 1, kHalf - 1);
    const long long cz =
        std::clamp(static_cast<long long>(std::floor(centre.z / cellSize)), -kHalf + 1, kHalf - 1);
    return 1 + static_cast<std::uint64_t>(layer) + 32ull * static_cast<std::uint64_t>(cz + kHalf) +
           32ull * (2ull * static_cast<std::uint64_t>(kHalf)) * static_cast<std::uint64_t>(cx + kHalf);
}

// Objects whose bounding radius is less than this fraction of their distance along the view are
// not drawn by perspective cameras: a few pixels across at most on a phone's screen.
constexpr float kTinyOnScreen = 1.0f / 400.0f;
// Shadow casters smaller than kSmallCasterRadius (metres) cast only within kSmallCasterDistance
// of the main camera.
constexpr float kSmallCasterRadius = 0.6f, kSmallCasterDistance = 35.0f;

// The key bit of cells that hold flat pieces, and how much further their sort key puts them.
constexpr std::uint64_t kFlatCell = 1ull << 62;
// Larger than the last band limit, so a flat cell 20 m ahead gets the key 1020 and lands in the
// last band, after the nearer things standing on it.
constexpr float kFlatLast = 1000.0f;
// Three times the edge, so one flat cell covers the ground of nine ordinary ones.
constexpr float kFlatCellSize = 3.0f * RenderSystem::kCellSize;

// Meshes that may hide others: about a house and up (ground planes are too big to be worth it).
constexpr float kOccluderMinRadius = 3.0f, kOccluderMaxRadius = 60.0f;
// The range, the number of meshes and the triangles rasterised all bound the processor time
// occlusion culling may take in one pass.
constexpr float kOccluderRange = 160.0f;  // metres along the view
constexpr int kOccluderMax = 64;
constexpr int kOccluderTriangleBudget = 4000;

// Near to far in bands; inside a band, grouped by mesh so that instancing still pays.
constexpr float kBands[] = {15.0f, 40.0f, 100.0f, 250.0f};
// Gives 0 to 4, a limit itself belonging to the band beyond it: 14.9 is in band 0, 15 in band 1,
// and 250 or more in band 4. The 4 in the loop must match the number of limits in kBands. Negative
// keys, from objects whose centre is behind the camera, fall in band 0.
int bandOf(float key) {
    int b = 0;
    while (b < 4 && key >= kBands[b]) ++b;
    return b;
}

// World height of a renderer's mesh (its bounds' y extent under the object's y axis).
bool isFlat(const MeshRenderer& r) {
    // Needs a renderer with a mesh, which holds for whatever updateStaticCells lists or batches.
    // The height of the rotated box is the sum of what each local axis adds to world y, so a thin
    // slab lying down counts as flat and the same slab stood on its edge does not.
    const glm::mat4& m = r.transform().localToWorld();
    const glm::vec3 e = r.mesh->bounds().extents();
    const float height = 2.0f * (std::abs(m[0][1]) * e.x + std::abs(m[1][1]) * e.y + std::abs(m[2][1]) * e.z);
    return height < RenderSystem::kFlatHeight;
}

// Whether a sphere reaches into a capsule from a (radius ra) to b (radius rb).
bool sphereTouchesCapsule(const glm::vec4& s, const glm::vec3& a, float ra, const glm::vec3& b, float rb) {
    // Finds the point of the segment nearest the sphere's centre as a fraction t, and takes the
    // radius there by blending the ends: with radii 0.5 and 1.5, halfway along it is 1.0. When
    // both ends coincide t is 0, which avoids dividing by zero and tests against the first end
    // alone.
    const glm::vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 1e-6f ? std::clamp(glm::dot(glm::vec3(s) - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const float r = ra + (rb - ra) * t;
    return glm::distance(glm::vec3(s), a + ab * t) < r + s.w;
}

// Half-extent in the shadow map of the view slice [near, far] of a camera: the bounding sphere
// of the slice (its size does not change as the camera turns, so the map's texels stay put).
// Returns the sphere's distance along the view and its radius.
glm::vec2 sliceSphere(float nearD, float farD, float tanHalfFov, float aspect) {
    // k2 is the squared distance of a slice corner from the view axis, per unit of depth. Setting
    // the distances to the near and far corners equal gives the centre c, capped at the far plane
    // for wide views. With a half-angle tangent of 0.5, aspect 1, near 0 and far 50, k2 is 0.5, c
    // is 37.5 and the radius is also 37.5.
    const float k2 = tanHalfFov * tanHalfFov * (1.0f + aspect * aspect);
    const float c = std::min(farD, 0.5f * (1.0f + k2) * (farD + nearD));
    const float r = std::sqrt((farD - c) * (farD - c) + farD * farD * k2);
    return {c, r};
}

}  // namespace

// Sorts each drawable renderer into one of two groups: members of a merged cell, or dynamic_,
// which the passes draw one by one. A renderer joins a cell once its transform has kept the same
// version for kStillFrames updates, and leaves as soon as something baked into the merged mesh
// changes. Both moves only mark the cell dirty; the merging waits for rebuildDirtyCells, so many
// changes to one cell in a frame cost one rebuild.
void RenderSystem::updateStaticCells() {
    dynamic_.clear();
    // A destroyed renderer cannot report itself in the loop below, so the key of its cell is left
    // in this list. Without it the merged mesh would go on showing the object.
    auto& died = MeshRenderer::diedInCells();
    for (std::uint64_t key : died)
        if (auto it = cells_.find(key); it != cells_.end()) it->second.dirty = true;
    died.clear();

    const auto& all = MeshRenderer::all();
    for (std::uint32_t i = 0; i < all.size(); ++i) {
        MeshRenderer* r = all[i];
        const Mesh* m = r->mesh.get();
        // The transform version and the layer are read only for drawable renderers; the zeros used
        // otherwise are never compared, because drawable is tested before them.
        const bool drawable = m && r->visible && r->isActiveAndEnabled() && m->valid();
        const std::uint64_t version = drawable ? r->transform().version() : 0;
        const int layer = drawable ? r->gameObject()->layer() : 0;
        if (r->cell_ && r->cellOwner_ != serial_) r->cell_ = 0;  // batched by a render system now gone
        if (r->cell_) {
            // Compares the renderer with the values copied when it joined. Switching static
            // batching off makes this false for every member, so all of them leave, their cells
            // turn dirty, and the rebuild erases those cells because no members remain.
            const bool unchanged =
                staticBatching_ && drawable && version == r->seenVersion_ && m == r->cellMesh_ &&
                m->version() == r->cellMeshVersion_ && r->farMesh.get() == r->cellFarMesh_ &&
                r->farDistance == r->cellFarDistance_ && r->color == r->cellColor_ && layer == r->cellLayer_;
            if (unchanged) continue;
            if (auto it = cells_.find(r->cell_); it != cells_.end()) it->second.dirty = true;
            // Leaving also restarts the still count, so the renderer is drawn on its own for a
            // while before it can join a cell again.
            r->cell_ = 0;
            r->stillFrames_ = 0;
        }
        if (!drawable) {
            r->stillFrames_ = 0;
            continue;
        }
        // A new version means the object moved since the last update, so counting starts over. The
        // count stops at kStillFrames, and drawShadowMap reads that value to recognise objects
        // that stand still.
        if (version != r->seenVersion_) {
            r->seenVersion_ = version;
            r->stillFrames_ = 0;
        } else if (r->stillFrames_ < kStillFrames) {
            ++r->stillFrames_;
        }
        // An object that is still but larger than kMaxCellMember falls through to dynamic_ with
        // its full count: it is drawn singly, yet its shadow can go into the kept map.
        if (staticBatching_ && r->stillFrames_ >= kStillFrames) {
            const glm::vec4 sphere = r->worldSphere();
            if (sphere.w <= kMaxCellMember) {
                // Flat pieces (ground) get cells of their own: those cast no shadow, hide nothing
                // and are drawn after what stands on them.
                // Flat cells are bigger: ground is cheap to draw beyond the view, costly in draws.
                const bool flat = isFlat(*r);
                // The flat bit lies far above the bits cellKey uses, so a flat cell and an
                // ordinary one over the same ground never share a key. The square is chosen by the
                // sphere's centre alone, so a member may stick out of it.
                const std::uint64_t key =
                    flat ? cellKey(glm::vec3(sphere), layer, kFlatCellSize) | kFlatCell
                         : cellKey(glm::vec3(sphere), layer, kCellSize);
                // Creates the cell when this is its first member. Joining an existing cell dirties
                // it too, since its merged mesh does not contain the new member yet.
                Cell& c = cells_[key];
                c.key = key;
                c.layer = layer;
                c.dirty = true;
                r->cell_ = key;
                r->cellOwner_ = serial_;
                // These copies are what the check above compares on later updates. A property that
                // gets baked into the merged mesh has to be both copied here and compared there,
                // or changes to it would not show.
                r->cellMesh_ = m;
                r->cellMeshVersion_ = m->version();
                r->cellFarMesh_ = r->farMesh.get();
                r->cellFarDistance_ = r->farDistance;
                r->cellColor_ = r->color;
                r->cellLayer_ = layer;
                continue;
            }
        }
        // Stores positions in MeshRenderer::all(), not pointers, so the list holds only while that
        // array is unchanged. It is refilled at the start of every drawn frame.
        dynamic_.push_back(i);
    }
    rebuildDirtyCells();
}

// Remerges the dirty cells in two steps: one walk over all renderers collects the members of every
// dirty cell, then one walk over the cells builds their meshes. Clean cells keep their meshes. The
// list of cell pointers is renewed in either case.
void RenderSystem::rebuildDirtyCells() {
    bool any = false;
    for (auto& [key, c] : cells_) any = any || c.dirty;
    if (any) {
        // Part of the key under which the still shadow casters' map is kept, so any rebuilt cell
        // makes drawShadowMap draw that map afresh.
        ++cellsVersion_;
        std::unordered_map<std::uint64_t, std::vector<MeshPart>> parts, farParts;
        std::unordered_map<std::uint64_t, float> farDistance;  // -1: no member has a far mesh
        std::unordered_map<std::uint64_t, std::vector<Occluder>> occluders;
        for (MeshRenderer* r : MeshRenderer::all()) {
            if (!r->cell_ || r->cellOwner_ != serial_) continue;
            auto it = cells_.find(r->cell_);
            if (it == cells_.end() || !it->second.dirty) continue;
            const glm::mat4& model = r->transform().localToWorld();
            parts[r->cell_].push_back({r->mesh.get(), model, r->color});
            // Asks for the mesh used at far range. A null result adds nothing to the cell's far
            // mesh, so that member disappears when the cell switches to it.
            const Mesh* far = r->meshAt(0.0f, true);
            if (far) farParts[r->cell_].push_back({far, model, r->color});
            // Keeps the largest switching distance among the members that have a far mesh. With
            // members at 40 and 60 the cell switches at 60, so neither is simplified sooner than
            // it asked for. It stays -1 when no member has one.
            float& d = farDistance.try_emplace(r->cell_, -1.0f).first->second;
            if (r->farMesh) d = std::max(d, r->farDistance);
            const glm::vec4 sphere = r->worldSphere();
            // Occluders are kept as single meshes with their own placement, because a merged cell
            // is a scatter of objects and only its large members are worth rasterising.
            if (sphere.w >= kOccluderMinRadius && sphere.w <= kOccluderMaxRadius && !(r->cell_ & kFlatCell))
                occluders[r->cell_].push_back({r->mesh, model, sphere});
        }
        for (auto it = cells_.begin(); it != cells_.end();) {
            Cell& c = it->second;
            if (!c.dirty) {
                ++it;
                continue;
            }
            auto p = parts.find(c.key);
            // A dirty cell that collected no parts has lost its last member. erase returns the
            // next element, so the walk goes on without using the removed one.
            if (p == parts.end()) {
                it = cells_.erase(it);
                continue;
            }
            c.mesh = std::make_shared<Mesh>(mergeMeshes(p->second));
            c.farDistance = farDistance[c.key];
            c.farMesh = nullptr;
            if (c.farDistance >= 0.0f) {
                auto f = farParts.find(c.key);
                // When no member has anything to draw at far range, the cell gets an empty mesh
                // rather than null. Null would mean "no far version" and keep the full mesh; the
                // empty one fails valid() and the cell is skipped.
                c.farMesh = std::make_shared<Mesh>(f == farParts.end() ? Mesh() : mergeMeshes(f->second));
            }
            c.members = static_cast<int>(p->second.size());
            c.sphere = glm::vec4(c.mesh->bounds().center(), c.mesh->boundingRadius());
            c.bounds = c.mesh->bounds();
            c.occluders = std::move(occluders[c.key]);
            c.dirty = false;
            ++it;
        }
    }
    // Pointers to unordered_map elements survive insertions but not erasure, so the list is built
    // only after all cells are added and removed. Its order also gives the indices stored in
    // Visible for cells.
    cellList_.clear();
    for (const auto& [key, c] : cells_)
        if (c.mesh) cellList_.push_back(&c);
}

void RenderSystem::drawFrame() {
    const Engine& e = Engine::current();
    // At least one pixel each way, so a window reported with no size still gives usable viewports.
    const int w = std::max(1, e.screenWidth());
    const int h = std::max(1, e.screenHeight());
    stats_ = FrameStats{};
    ++frame_;

    // Comes first because the shadow map and every camera read dynamic_ and cellList_. It also
    // lets go of the merged meshes it replaces, which is why the freed ids are collected only
    // after it.
    updateStaticCells();
    for (const Cell* c : cellList_) stats_.staticObjects += c->members;
    const std::vector<std::uint64_t> freed = meshlife::takeFreed();
    backend_->beginFrame({.width = w,
                          .height = h,
                          .renderScale = settings_.renderScale,
                          .antiAliasing = settings_.antiAliasing},
                         freed);

    std::vector<Camera*> cams;
    for (Camera* c : Camera::allCameras())
        if (c->isActiveAndEnabled()) cams.push_back(c);
    // Lower depth is drawn first, so later cameras end up on top. The stable sort keeps cameras of
    // equal depth in the order they are listed, so they do not swap from frame to frame.
    std::stable_sort(cams.begin(), cams.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

    // Stays false when shadows are off, when there is no main camera, when that camera is
    // orthographic, or when drawShadowMap returns early. The passes then draw without shadows
    // instead of reading last frame's matrix.
    shadowOn_ = false;
    if (settings_.shadows)
        if (const Camera* main = Camera::main(); main && !main->orthographic) drawShadowMap(*main);

    // The screen outside every camera's rectangle is black, unless the first camera clears it all.
    bool firstCoversAll = false;
    if (!cams.empty() && cams.front()->clearFlags == CameraClear::SolidColor) {
        // The tolerances of half a pixel and one pixel absorb rounding in the rectangle, so a
        // full-screen camera does not trigger a needless extra clear.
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
    // Kept pictures of cameras gone or switched off for a while are forgotten.
    if (frame_ % 60 == 0)
        for (auto it = kept_.begin(); it != kept_.end();)
            it = frame_ - it->second.lastSeen > 600 ? kept_.erase(it) : std::next(it);
    // Cleared only after all cameras have run, so that one new backend makes every kept picture
    // redraw and not just the first.
    redrawKept_ = false;

    if (ui_ && !ui_->quads.empty()) {
        backend_->drawUi(*ui_, w, h);
        stats_.uiQuads = static_cast<int>(ui_->quads.size());
    }
    backend_->endFrame();
}

void RenderSystem::drawCamera(const Camera& cam, int screenW, int screenH) {
    const glm::vec4 rect = cam.pixelRect();
    glm::ivec4 vp(static_cast<int>(std::lround(rect.x)), static_cast<int>(std::lround(rect.y)), 0, 0);
    // Rounds the far edges and subtracts, instead of rounding the size, so that neighbouring views
    // meet exactly. A view from 0 to 100.5 ends at pixel 101, and the one starting at 100.5 begins
    // at 101, with no gap or overlap.
    vp.z = std::min(static_cast<int>(std::lround(rect.x + rect.z)), screenW) - vp.x;
    vp.w = std::min(static_cast<int>(std::lround(rect.y + rect.w)), screenH) - vp.y;
    if (vp.z <= 0 || vp.w <= 0) return;
    ++stats_.cameras;
    PassParams::Keep keep = PassParams::Keep::No;
    if (cam.redrawInterval > 1) {
        // A camera seen for the first time gets a fresh entry whose drawnAt of 0 means "never
        // drawn".
        Kept& k = kept_[cam.serial()];
        // With an interval of 3, a picture drawn in frame 10 is shown again in 11 and 12 and
        // redrawn in 13. A changed viewport or render scale redraws at once, since the kept
        // picture would no longer fit.
        const bool due = redrawKept_ || k.drawnAt == 0 || frame_ - k.drawnAt >= cam.redrawInterval ||
                         k.viewport != vp || k.scale != settings_.renderScale;
        k.lastSeen = frame_;
        keep = due ? PassParams::Keep::Redraw : PassParams::Keep::Reuse;
        if (due) {
            k.drawnAt = frame_;
            k.viewport = vp;
            k.scale = settings_.renderScale;
        }
    }
    // Showing a kept picture skips all culling, sorting and drawing. The pass is still opened and
    // closed, because the backend puts the picture on the screen when it ends.
    if (keep == PassParams::Keep::Reuse) {
        PassParams pass;
        pass.viewport = vp;
        pass.clear = CameraClear::Nothing;
        pass.settings = settings_;
        pass.keep = keep;
        pass.keepId = cam.serial();
        backend_->beginPass(pass);
        backend_->endPass();
        ++stats_.reusedPasses;
        return;
    }
    drawPass(cam, vp, keep);
    backend_->endPass();
}

// Draws one camera in a fixed order: gather visible meshes, drop the hidden ones, set the
// per-object flags, sort, batch, then sky and sprites. Hidden objects go before the later steps so
// that no work is spent on them. The member vectors are scratch space reused by each pass.
void RenderSystem::drawPass(const Camera& cam, const glm::ivec4& vp, PassParams::Keep keep) {
    PassParams pass;
    pass.viewport = vp;
    pass.clear = cam.clearFlags;
    pass.clearColor = cam.backgroundColor;
    pass.view = cam.viewMatrix();
    pass.projection = cam.projectionMatrix();
    pass.cameraPosition = cam.transform().position();
    pass.cameraForward = cam.transform().forward();
    pass.settings = settings_;
    // pass.settings is a copy, so turning fog off here does not affect the other cameras.
    if (!cam.useFog) pass.settings.fog = false;
    pass.sky = cam.drawSky && !cam.orthographic;
    pass.shadows = shadowOn_ && !cam.orthographic;  // map cameras look from far above
    pass.shadowMatrix = shadowMatrix_;
    const bool cutting = cam.cutawayFocusRadius > 0.0f && !cam.orthographic;
    glm::vec3 cutB(0.0f);
    if (cutting) {
        const glm::vec3 toFocus = cam.cutawayFocus - pass.cameraPosition;
        // Pulls the capsule's far end back by its radius so that the round end just reaches the
        // focus point: with the focus 10 m away and a radius of 1.5, the end sits at 8.5 m. When
        // the camera is already within the radius both ends coincide at the camera, and the
        // division is avoided.
        const float len = glm::length(toFocus);
        cutB = len > cam.cutawayFocusRadius ? cam.cutawayFocus - toFocus / len * cam.cutawayFocusRadius
                                            : pass.cameraPosition;
        pass.cutA = glm::vec4(pass.cameraPosition, cam.cutawayCameraRadius);
        pass.cutB = glm::vec4(cutB, cam.cutawayFocusRadius);
    }
    pass.keep = keep;
    pass.keepId = cam.serial();
    backend_->beginPass(pass);

    const Frustum frustum(pass.projection * pass.view);
    const glm::vec3 camPos = pass.cameraPosition;
    const glm::vec3 fwd = pass.cameraForward;
    const std::uint32_t mask = cam.cullingMask;
    float layerFar[32];
    // Looked up once per layer here instead of once per object in the loops below.
    for (int i = 0; i < 32; ++i) layerFar[i] = cam.cullDistanceFor(i);

    // ---- meshes -----------------------------------------------------------------------------
    visible_.clear();
    const auto& renderers = MeshRenderer::all();
    for (std::uint32_t i : dynamic_) {
        const MeshRenderer* r = renderers[i];
        const int layer = r->gameObject()->layer();
        if (!(mask & (1u << static_cast<unsigned>(layer)))) continue;
        const glm::vec4 s = r->worldSphere();
        const glm::vec3 c(s);
        // Depth of the centre along the view direction, not straight-line distance. It is negative
        // for objects centred behind the camera, which therefore never count as tiny; at 40 m the
        // limit is a radius of 0.1 m.
        const float along = glm::dot(c - camPos, fwd);
        // Perspective views skip what would be a few pixels across (far people, posts, litter).
        const bool tiny = !cam.orthographic && s.w < along * kTinyOnScreen;
        if (along - s.w > layerFar[layer] || tiny || frustum.sphereOutside(c, s.w)) {
            ++stats_.culled;
            continue;
        }
        const Mesh* mesh = r->meshAt(along, cam.farMeshes);
        if (!mesh) {
            ++stats_.culled;
            continue;
        }
        // Huge objects (ground planes) go last: most of their pixels are behind everything else.
        const float key = s.w > kMaxCellMember ? along + s.w : along;
        // The third field is an index into MeshRenderer::all() when the flag is false, and into
        // cellList_ when it is true as for the cells below. Every later reader must check the flag
        // before using the index.
        visible_.push_back({mesh, key, i, false});
    }
    for (std::uint32_t j = 0; j < cellList_.size(); ++j) {
        const Cell& c = *cellList_[j];
        if (!(mask & (1u << static_cast<unsigned>(c.layer)))) continue;
        const glm::vec3 centre(c.sphere);
        const float along = glm::dot(centre - camPos, fwd);
        // Cells are cut off by the distance of their centre, while single objects above are cut
        // off by their near edge.
        if (along > layerFar[c.layer] || frustum.sphereOutside(centre, c.sphere.w)) {
            stats_.culled += c.members;
            continue;
        }
        const Mesh* mesh = cellMeshFor(c, camPos, fwd, cam.farMeshes);
        if (!mesh->valid()) {  // every member is too small to draw from here
            stats_.culled += c.members;
            continue;
        }
        visible_.push_back({mesh, (c.key & kFlatCell) ? along + kFlatLast : along, j, true});
    }
    if (occlusion_ && !cam.orthographic) cullOccluded(cam, pass.projection * pass.view, camPos, fwd);
    if (cutting) {
        for (Visible& v : visible_) {
            int layer;
            glm::vec4 sphere;
            if (v.cell) {
                const Cell& c = *cellList_[v.renderer];
                // Flat cells and flat objects are never cut away, so the ground stays whole under
                // the focus.
                if (c.bounds.size().y < kFlatHeight) continue;
                layer = c.layer;
                sphere = c.sphere;
            } else {
                const MeshRenderer& r = *renderers[v.renderer];
                if (isFlat(r)) continue;
                layer = r.gameObject()->layer();
                sphere = r.worldSphere();
            }
            if (!(cam.cutawayLayers & (1u << static_cast<unsigned>(layer)))) continue;
            v.cutaway =
                sphereTouchesCapsule(sphere, camPos, cam.cutawayCameraRadius, cutB, cam.cutawayFocusRadius);
        }
    }
    if (pass.shadows) {
        for (Visible& v : visible_)
            v.unshadowed = outsideShadowMap(v.cell ? cellList_[v.renderer]->sphere : renderers[v.renderer]->worldSphere());
    }
    // Sorting by distance first makes each band one contiguous run. The loop below then reorders
    // every run by mesh, so equal meshes in a band become neighbours and can share a batch, while
    // the bands themselves stay near to far.
    std::sort(visible_.begin(), visible_.end(),
              [](const Visible& a, const Visible& b) { return a.distance < b.distance; });
    for (size_t b0 = 0; b0 < visible_.size();) {
        const int band = bandOf(visible_[b0].distance);
        size_t b1 = b0;
        while (b1 < visible_.size() && bandOf(visible_[b1].distance) == band) ++b1;
        std::sort(visible_.begin() + static_cast<std::ptrdiff_t>(b0),
                  visible_.begin() + static_cast<std::ptrdiff_t>(b1), [](const Visible& a, const Visible& b) {
                      // Compares mesh addresses only to bring equal ones together. The order
                      // between different meshes carries no meaning.
                      return a.mesh != b.mesh ? a.mesh < b.mesh : a.distance < b.distance;
                  });
        b0 = b1;
    }
    batches_.clear();
    instances_.clear();
    instances_.reserve(visible_.size());
    int cellsDrawn = 0;
    for (const Visible& v : visible_) {
        if (v.cell) {
            const Cell& c = *cellList_[v.renderer];
            // A merged cell is already in world space, so it takes no entry in instances_ and its
            // first instance is unused.
            batches_.push_back({v.mesh, 0, 1, true, v.cutaway, v.unshadowed});
            stats_.instances += c.members;
            stats_.triangles += static_cast<long long>(v.mesh->triangleCount());
            ++cellsDrawn;
            continue;
        }
        const MeshRenderer* r = renderers[v.renderer];
        const MeshBatch& last = batches_.empty() ? MeshBatch{} : batches_.back();
        // A batch grows only while mesh and flags match and its instances stay contiguous. The
        // sequence A, A, B gives A starting at 0 with two instances and B starting at 2 with one.
        // A new batch is pushed with a count of 0 because the line after the push counts the
        // current object.
        if (batches_.empty() || last.worldSpace || last.mesh != v.mesh || last.cutaway != v.cutaway ||
            last.unshadowed != v.unshadowed || last.firstInstance + last.instanceCount != instances_.size())
            batches_.push_back(
                {v.mesh, static_cast<std::uint32_t>(instances_.size()), 0, false, v.cutaway, v.unshadowed});
        instances_.emplace_back(r->transform().localToWorld(), r->color);
        ++batches_.back().instanceCount;
        ++stats_.instances;
        stats_.triangles += static_cast<long long>(v.mesh->triangleCount());
    }
    if (!batches_.empty()) backend_->drawMeshes(batches_, instances_);
    stats_.drawCalls += static_cast<int>(batches_.size());
    stats_.staticCells += cellsDrawn;
    for (const MeshBatch& b : batches_) stats_.cutaway += b.cutaway ? 1 : 0;
    // After the opaque meshes, so that only uncovered pixels need sky, and before the sprites,
    // which are laid over what is already there.
    if (pass.sky) {
        backend_->drawSky();
        ++stats_.drawCalls;
    }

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
        // A generous radius around the pivot. With the pivot in the middle it is the sprite's
        // whole diagonal, and it grows as the pivot moves off centre. Each side takes the larger
        // of two scales because a billboard's height follows the y scale and a flat sprite's the z
        // scale; abs allows for mirrored sprites.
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
    // Farthest first. The stable sort keeps sprites at equal depth in their listed order, so
    // overlapping ones do not flicker between frames.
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
        // Corners relative to the pivot: a size of 2 by 3 with the pivot at (0.5, 0) gives lo =
        // (-1, 0) and hi = (1, 3), so the sprite stands on its position.
        const glm::vec2 lo = -s->pivot * s->size;
        const glm::vec2 hi = lo + s->size;
        glm::vec3 corners[4];
        // Billboards are built from the camera's right and up axes and ignore the object's own
        // rotation; its position and scale still count. The other sprites lie in the object's
        // local xz plane, with the picture's height along z.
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
        // Only neighbouring quads with the same texture are joined, because regrouping the rest
        // would break the back-to-front order. The four vertices are already pushed here, so the
        // third sprite gets first quad 12 / 4 - 1 = 2.
        if (spriteBatches_.empty() || spriteBatches_.back().texture != tex)
            spriteBatches_.push_back({tex, static_cast<std::uint32_t>(spriteVerts_.size() / 4 - 1), 0});
        ++spriteBatches_.back().quadCount;
    }
    backend_->drawSprites(spriteBatches_, spriteVerts_);
    stats_.drawCalls += static_cast<int>(spriteBatches_.size());
    stats_.sprites += static_cast<int>(spriteOrder_.size());
    stats_.triangles += 2LL * static_cast<long long>(spriteOrder_.size());
}

// Fits an orthographic map around the near slice of the main camera's view, gathers the casters
// and decides whether the still ones need drawing again. shadowMatrix_ and shadowOn_ are set only
// at the end, so an early return leaves the frame unshadowed.
void RenderSystem::drawShadowMap(const Camera& cam) {
    const RenderSettings& s = settings_;
    const float lightLen = glm::length(s.lightDirection);
    if (lightLen < 1e-6f || s.shadowDistance <= cam.nearClip) return;
    const glm::vec3 dir = s.lightDirection / lightLen;  // the way the light travels
    const Transform& ct = cam.transform();
    const glm::vec3 camPos = ct.position(), fwd = ct.forward();
    const float farD = std::min(s.shadowDistance, cam.farClip);
    const glm::vec2 sphere = sliceSphere(
        cam.nearClip, farD, std::tan(glm::radians(cam.effectiveFieldOfView()) * 0.5f), cam.aspect());
    const int size = std::clamp(s.shadowMapSize, 256, 4096);
    // The map stands still while the view moves inside a step of an eighth of its width, so that
    // the still casters' map can be kept: its centre snaps to whole steps in light space (along
    // the light too, for the depths), and it reaches half a step beyond the slice on every side.
    // A step is a whole number of texels, so shadow edges do not crawl when it moves.
    const float half = sphere.y * 8.0f / 7.0f;
    // With a slice radius of 35, half is 40 and a step is 10. Snapping to the middle of a step
    // moves the centre by at most 5 on each axis, and 40 - 5 still covers the 35. At 1024 texels
    // one step is 128 of them.
    const float stepLen = half / 4.0f;
    // lookAt cannot build axes when the up vector is parallel to the view direction, so a nearly
    // vertical sun uses z instead.
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 turn = glm::lookAt(glm::vec3(0.0f), dir, up);
    const glm::vec3 lc = glm::vec3(turn * glm::vec4(camPos + fwd * sphere.x, 1.0f));
    // Kept as whole numbers so that the comparison with last frame's key is exact while the camera
    // stays within one step.
    const glm::ivec3 stepAt(glm::floor(lc / stepLen));
    const glm::vec3 snapped = (glm::vec3(stepAt) + 0.5f) * stepLen;
    const glm::vec3 centre = glm::vec3(glm::inverse(turn) * glm::vec4(snapped, 1.0f));
    // Tall buildings far up the light still shadow the slice: the map reaches back along it.
    constexpr float kReachBack = 150.0f;
    const glm::mat4 view = glm::lookAt(centre - dir * (half + kReachBack), centre, up);
    // Depth starts at the eye, which sits half + 150 up the light from the centre, and ends half
    // beyond it. With half at 40 the range is 230.
    const glm::mat4 proj = glm::ortho(-half, half, -half, half, 0.0f, 2.0f * half + kReachBack);
    const glm::mat4 viewProj = proj * view;
    const Frustum frustum(viewProj);
    const std::uint32_t mask = cam.cullingMask;

    // Casters that have stood still for kStillFrames but are too big for a cell go into the kept
    // map too; which ones they are is part of what the map was drawn for.
    casterScratch_.clear();
    stillScratch_.clear();
    // A running hash over each still caster's address, mesh id and mesh version. A caster that
    // joins, leaves or switches to another mesh changes the value and so forces a redraw of the
    // kept map.
    std::uint64_t stillSet = 1469598103934665603ull;
    const auto& renderers = MeshRenderer::all();
    for (std::uint32_t i : dynamic_) {
        const MeshRenderer& r = *renderers[i];
        if (!r.castShadows || !(mask & (1u << static_cast<unsigned>(r.gameObject()->layer())))) continue;
        const glm::vec4 sp = r.worldSphere();
        if (frustum.sphereOutside(glm::vec3(sp), sp.w) || isFlat(r)) continue;
        // Small casters (people's limbs, posts) shadow only near the camera, where one sees it.
        if (sp.w < kSmallCasterRadius && glm::distance(glm::vec3(sp), camPos) > kSmallCasterDistance) continue;
        const Mesh* mesh = r.meshAt(glm::dot(glm::vec3(sp) - camPos, fwd), false);
        if (!mesh) continue;
        // The still count comes from updateStaticCells. An object that starts moving drops to 0
        // there, so it changes list here and the kept map is redrawn without it.
        auto& list = r.stillFrames_ >= kStillFrames ? stillScratch_ : casterScratch_;
        list.emplace_back(mesh, InstanceData(r.transform().localToWorld(), r.color));
        if (&list == &stillScratch_)
            for (std::uint64_t v : {static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&r)),
                                    mesh->id(), mesh->version()})
                stillSet = (stillSet ^ v) * 1099511628211ull;
    }
    const StillShadowKey key{stepAt, half, size, dir, mask, cellsVersion_, stillSet};
    // The key holds what the kept map depends on: its place, size, light direction, layer mask,
    // cells and loose still casters. When it matches last time's, the still casters are neither
    // sent nor counted.
    const bool redrawStill = redrawKept_ || !(key == stillShadow_);
    stillShadow_ = key;
    if (redrawStill) casterScratch_.insert(casterScratch_.end(), stillScratch_.begin(), stillScratch_.end());
    // Moving casters first, then (when the kept map is drawn afresh) the still ones: one instance
    // list, two batch lists.
    const size_t moving = casterScratch_.size() - (redrawStill ? stillScratch_.size() : 0);
    const auto byMesh = [](const auto& a, const auto& b) { return a.first < b.first; };
    // The two parts are sorted separately so that moving casters stay in front. A sort across the
    // boundary would mix still ones into the list drawn every frame.
    std::sort(casterScratch_.begin(), casterScratch_.begin() + static_cast<std::ptrdiff_t>(moving), byMesh);
    std::sort(casterScratch_.begin() + static_cast<std::ptrdiff_t>(moving), casterScratch_.end(), byMesh);
    // The same scratch vectors that drawPass fills. They are handed over within this call, before
    // any camera's pass clears them.
    batches_.clear();
    instances_.clear();
    stillBatches_.clear();
    for (size_t i = 0; i < casterScratch_.size(); ++i) {
        const auto& [mesh, inst] = casterScratch_[i];
        // Both batch lists index the one instance array, so firstInstance of a still batch counts
        // on from the moving ones.
        std::vector<MeshBatch>& list = i < moving ? batches_ : stillBatches_;
        if (list.empty() || list.back().mesh != mesh || i == moving)
            list.push_back({mesh, static_cast<std::uint32_t>(instances_.size()), 0, false});
        instances_.push_back(inst);
        ++list.back().instanceCount;
        stats_.shadowTriangles += static_cast<long long>(mesh->triangleCount());
    }
    stats_.shadowCasters += static_cast<int>(casterScratch_.size());
    if (redrawStill) {
        for (const Cell* c : cellList_) {
            if (!(mask & (1u << static_cast<unsigned>(c->layer))) || c->bounds.size().y < kFlatHeight) continue;
            if (frustum.sphereOutside(glm::vec3(c->sphere), c->sphere.w)) continue;
            // Far meshes are not forced here, so the choice depends only on distance. The result
            // may be the empty far mesh, hence the valid() test after it.
            const Mesh* mesh = cellMeshFor(*c, camPos, fwd, false);
            if (!mesh->valid()) continue;
            stillBatches_.push_back({mesh, 0, 1, true});
            stats_.shadowTriangles += static_cast<long long>(mesh->triangleCount());
            ++stats_.shadowCasters;
        }
        stats_.shadowStillRedrawn = 1;
    }
    backend_->drawShadowMap({.viewProj = viewProj, .size = size, .redrawStill = redrawStill}, stillBatches_,
                            batches_, instances_);
    stats_.shadowDrawCalls += static_cast<int>(batches_.size() + stillBatches_.size());
    // World to the map: xy and depth from -1..1 to 0..1.
    const glm::mat4 bias =
        glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
    // Read from right to left: halve, then add a half, so -1 becomes 0 and 1 becomes 1.
    shadowMatrix_ = bias * viewProj;
    shadowOn_ = true;
}

bool RenderSystem::outsideShadowMap(const glm::vec4& sphere) const {
    // The map's x and y run 0..1 across its square; the lookup's normal offset (a few texels)
    // and the fade at the edge stay inside it, so a margin of a metre is plenty.
    const glm::vec3 c(sphere);
    // Tests only x and y, not depth. The length of a matrix row is the map distance covered by one
    // metre. For a map 80 m wide, a sphere of radius 3 reaches 4 / 80 = 0.05, so one centred at
    // 1.06 is outside, since 1.01 is still beyond the edge.
    for (int axis = 0; axis < 2; ++axis) {
        const glm::vec4 row = glm::row(shadowMatrix_, axis);
        const float at = glm::dot(glm::vec3(row), c) + row.w;
        const float reach = (sphere.w + 1.0f) * glm::length(glm::vec3(row));
        if (at + reach < 0.0f || at - reach > 1.0f) return true;
    }
    return false;
}

const Mesh* RenderSystem::cellMeshFor(const Cell& c, const glm::vec3& camPos, const glm::vec3& fwd,
                                      bool farMeshes) {
    // Picks the full or the far mesh for a whole cell. The far one is used only when even the
    // box's nearest point along the view is past the distance: centre at 70 with a reach of 8
    // gives 62, which is past a limit of 60. The result is never null but may be an empty mesh, so
    // callers check valid().
    if (!c.farMesh) return c.mesh.get();
    if (farMeshes) return c.farMesh.get();
    const float nearest =
        glm::dot(c.bounds.center() - camPos, fwd) - glm::dot(glm::abs(fwd), c.bounds.extents());
    return nearest > c.farDistance ? c.farMesh.get() : c.mesh.get();
}

// Removes from visible_ what large near objects hide, working only on what survived the earlier
// culling. It runs before sorting and relies on no order in visible_.
void RenderSystem::cullOccluded(const Camera& cam, const glm::mat4& viewProj, const glm::vec3& camPos,
                                const glm::vec3& fwd) {
    const auto& renderers = MeshRenderer::all();
    // Occluders: big members of the visible cells and big visible objects, nearest first.
    dynamicOccluders_.clear();
    occluderOrder_.clear();
    for (const Visible& v : visible_) {
        if (v.cell) continue;
        const MeshRenderer* r = renderers[v.renderer];
        const glm::vec4 s = r->worldSphere();
        if (s.w >= kOccluderMinRadius && s.w <= kOccluderMaxRadius && v.distance < kOccluderRange && !isFlat(*r))
            dynamicOccluders_.push_back({r->mesh, r->transform().localToWorld(), s});
    }
    // Runs only after dynamicOccluders_ is complete, because growing that vector would move its
    // elements and leave the pointers stored here dangling.
    for (const Occluder& o : dynamicOccluders_)
        occluderOrder_.emplace_back(glm::dot(glm::vec3(o.sphere) - camPos, fwd), &o);
    for (const Visible& v : visible_) {
        if (!v.cell) continue;
        for (const Occluder& o : cellList_[v.renderer]->occluders) {
            const float along = glm::dot(glm::vec3(o.sphere) - camPos, fwd);
            if (along < kOccluderRange) occluderOrder_.emplace_back(along, &o);
        }
    }
    if (occluderOrder_.empty()) return;
    std::sort(occluderOrder_.begin(), occluderOrder_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    occlusionBuffer_.begin(viewProj, cam.nearClip, cam.aspect());
    int count = 0, triangles = 0;
    for (const auto& [along, o] : occluderOrder_) {
        // Nearest occluders come first, so the budget goes to those likely to cover most of the
        // view. The limit is checked before each mesh, not inside it: at 3900 triangles one more
        // mesh of 500 is still drawn, and then the loop stops.
        if (count >= kOccluderMax || triangles >= kOccluderTriangleBudget) break;
        triangles += occlusionBuffer_.addOccluder(*o->mesh, o->model);
        ++count;
    }
    stats_.occluderTriangles += triangles;
    // Nothing was rasterised, so the buffer is infinitely deep everywhere and could hide nothing.
    if (triangles == 0) return;

    // Compacts the list in place. kept never runs ahead of the element being read, so no unread
    // entry is overwritten.
    size_t kept = 0;
    for (const Visible& v : visible_) {
        bool hidden;
        int objects = 1;
        if (v.cell) {
            const Cell& c = *cellList_[v.renderer];
            // A cell is hidden or kept as a whole, so the statistics count all its members at
            // once.
            hidden = occlusionBuffer_.occluded(c.bounds);
            objects = c.members;
        } else {
            const MeshRenderer* r = renderers[v.renderer];
            hidden = occlusionBuffer_.occluded(r->mesh->bounds().transformed(r->transform().localToWorld()));
        }
        if (hidden) {
            stats_.occluded += objects;
        } else {
            visible_[kept++] = v;
        }
    }
    visible_.resize(kept);
}

// ---- null backend ---------------------------------------------------------------------------

void NullRenderBackend::drawShadowMap(const ShadowPass& shadow, std::span<const MeshBatch> stillCasters,
                                      std::span<const MeshBatch> casters, std::span<const InstanceData>) {
    // Counts the request itself, even when the list of still casters is empty.
    frame_.stillShadowRedraws += shadow.redrawStill ? 1 : 0;
    for (std::span<const MeshBatch> list : {stillCasters, casters})
        for (const MeshBatch& b : list) {
            if (!b.mesh || b.instanceCount == 0) continue;
            ++frame_.shadowDrawCalls;
            frame_.shadowTriangles += static_cast<long long>(b.mesh->triangleCount()) * b.instanceCount;
        }
}

void NullRenderBackend::drawSky() {
    ++frame_.skies;
}

void NullRenderBackend::beginFrame(const FrameParams&, std::span<const std::uint64_t>) {
    // Starts the frame's counters from zero, with frames at 1 so that endFrame adds exactly one to
    // the total.
    frame_ = Counts{};
    frame_.frames = 1;
    viewports_.clear();
}

void NullRenderBackend::beginPass(const PassParams& pass) {
    // Counts every opened pass, including the one drawFrame uses to clear the screen to black.
    ++frame_.passes;
    frame_.reusedPasses += pass.keep == PassParams::Keep::Reuse ? 1 : 0;
    viewports_.push_back(pass.viewport);
}

void NullRenderBackend::drawMeshes(std::span<const MeshBatch> batches, std::span<const InstanceData>) {
    for (const MeshBatch& b : batches) {
        // Batches without a mesh or instances would draw nothing and are left out of the counts.
        if (!b.mesh || b.instanceCount == 0) continue;
        ++frame_.drawCalls;
        frame_.unshadowedDrawCalls += b.unshadowed ? 1 : 0;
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
        // Counts runs of equal texture: A, A, B, A makes three draw calls. The separate first flag
        // is needed because null is a valid texture, and a list starting with it would otherwise
        // match the initial value of last.
        if (first || q.texture != last) ++frame_.drawCalls;
        first = false;
        last = q.texture;
        ++frame_.uiQuads;
        frame_.triangles += 2;
    }
}

void NullRenderBackend::endFrame() {
    // Publishes the finished frame by copying, so lastFrame() stays unchanged while the next one
    // is being counted. The totals are added field by field, so a new counter needs its own line
    // here.
    last_ = frame_;
    lastViewports_ = viewports_;
    total_.frames += frame_.frames;
    total_.passes += frame_.passes;
    total_.drawCalls += frame_.drawCalls;
    total_.instances += frame_.instances;
    total_.triangles += frame_.triangles;
    total_.sprites += frame_.sprites;
    total_.uiQuads += frame_.uiQuads;
    total_.shadowDrawCalls += frame_.shadowDrawCalls;
    total_.shadowTriangles += frame_.shadowTriangles;
    total_.stillShadowRedraws += frame_.stillShadowRedraws;
    total_.reusedPasses += frame_.reusedPasses;
    total_.skies += frame_.skies;
    total_.unshadowedDrawCalls += frame_.unshadowedDrawCalls;
}

}  // namespace engine
