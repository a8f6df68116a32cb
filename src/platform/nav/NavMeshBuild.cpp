// Recast build of a tiled Detour mesh: every tile is voxelised from the triangles that overlap it
// (plus a border, so neighbouring tiles meet), then turned into polygons with Recast's usual steps.
#include "platform/core/Log.h"
#include "platform/nav/NavMeshInternal.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace engine::navdetail {

namespace {

// Forwards Recast's warnings and errors to our log.
class RecastLog : public rcContext {
public:
    // Passing false to the base turns off both logging and timers; only logging is turned on
    // again, so Recast's timers stay off.
    RecastLog() : rcContext(false) { enableLog(true); }

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        std::string_view text(msg, static_cast<size_t>(std::max(len, 0)));
        if (category == RC_LOG_ERROR)
            logError(strCat("navigation build: ", text));
        else if (category == RC_LOG_WARNING)
            logWarning(strCat("navigation build: ", text));
    }
};

// These objects come from Recast's allocators and must go back through the matching free call,
// which is part of the deleter's type. With it, each early return in buildTile frees what the tile
// had made so far.
template <typename T, void (*Free)(T*)>
struct RcFree {
    void operator()(T* p) const { Free(p); }
};
using HeightfieldPtr = std::unique_ptr<rcHeightfield, RcFree<rcHeightfield, rcFreeHeightField>>;
using CompactPtr =
    std::unique_ptr<rcCompactHeightfield, RcFree<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourPtr = std::unique_ptr<rcContourSet, RcFree<rcContourSet, rcFreeContourSet>>;
using PolyMeshPtr = std::unique_ptr<rcPolyMesh, RcFree<rcPolyMesh, rcFreePolyMesh>>;
using DetailPtr = std::unique_ptr<rcPolyMeshDetail, RcFree<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// Carries a finished tile from buildTile to its caller. There is no destructor: the mesh takes the
// data over when addTile succeeds, and the caller must dtFree it when addTile fails.
struct TileBlob {
    unsigned char* data = nullptr;  // dtAlloc'd; owned until added to the mesh
    int size = 0;
};

// Everything one tile build needs that is the same for all tiles.
struct Job {
    // The pointers in a Job borrow from buildDetourMesh's arguments and its local area table, so a
    // Job must not outlive that call.
    const NavBuildSettings* s;
    rcConfig base;            // the per-tile config, bounds left to fill
    const float* verts;       // x, y, z per vertex
    int vertCount;
    const int* tris;          // all triangles
    const unsigned char* recastAreas;  // per triangle
    const NavBox* boxes;
    float tileWorld;          // tile edge, metres
    float origin[3];
    float yMin, yMax;
};

// Empty is a normal result: the tile has nothing to walk on and the caller moves on. Failed comes
// with a reason in `why` and ends the whole build.
enum class TileOutcome { Empty, Built, Failed };

// Fills the columns a box covers from its bottom to its top with one solid span each. Spans merge
// with what the triangles left, so ground under the box is swallowed; a top within climb of a
// walkable surface stays walkable (a kerb, a low step).
bool rasteriseBox(RecastLog& ctx, const NavBox& b, rcHeightfield& hf, int flagMergeThr) {
    const float ics = 1.0f / hf.cs, ich = 1.0f / hf.ch;
    // The range holds the columns the box touches, cut to the grid. With cs 0.5 and the grid
    // starting at 0, a box from 1.1 to 2.1 gives floor(2.2) = 2 to ceil(4.2) - 1 = 4. The - 1
    // keeps a box that ends on a cell edge, say at 2.0, out of the next column. A box beside the
    // tile leaves the range empty.
    const int x0 = std::max(0, static_cast<int>(std::floor((b.min.x - hf.bmin[0]) * ics)));
    const int x1 = std::min(hf.width - 1, static_cast<int>(std::ceil((b.max.x - hf.bmin[0]) * ics)) - 1);
    const int z0 = std::max(0, static_cast<int>(std::floor((b.min.z - hf.bmin[2]) * ics)));
    const int z1 = std::min(hf.height - 1, static_cast<int>(std::ceil((b.max.z - hf.bmin[2]) * ics)) - 1);
    const float lo = std::floor((b.min.y - hf.bmin[1]) * ich);
    const float hi = std::ceil((b.max.y - hf.bmin[1]) * ich);
    const int smin = std::clamp(static_cast<int>(lo), 0, RC_SPAN_MAX_HEIGHT);
    const int smax = std::clamp(static_cast<int>(hi), 0, RC_SPAN_MAX_HEIGHT);
    if (smax <= smin && hi < 0.0f) return true;  // below the heightfield
    // A flat box still gets one cell of height through smin + 1, because a span needs its top
    // above its bottom. The null area marks it solid; a walkable top can only come from merging or
    // from the later filters.
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x)
            if (!rcAddSpan(&ctx, hf, x, z, static_cast<unsigned short>(smin),
                           static_cast<unsigned short>(std::max(smax, smin + 1)), kRecastNullArea,
                           flagMergeThr))
                return false;
    return true;
}

TileOutcome buildTile(RecastLog& ctx, const Job& job, int tx, int ty, const std::vector<int>& triList,
                      const std::vector<int>& boxList, TileBlob& out, std::string& why) {
    rcConfig cfg = job.base;
    // With 64-cell tiles of 0.25 m cells and a border of 5, tile 1 from origin 0 runs from 16 -
    // 1.25 = 14.75 to 32 + 1.25 = 33.25. That is 18.5 m or 74 cells, which matches cfg.width.
    cfg.bmin[0] = job.origin[0] + tx * job.tileWorld - cfg.borderSize * cfg.cs;
    cfg.bmin[1] = job.yMin;
    cfg.bmin[2] = job.origin[2] + ty * job.tileWorld - cfg.borderSize * cfg.cs;
    cfg.bmax[0] = job.origin[0] + (tx + 1) * job.tileWorld + cfg.borderSize * cfg.cs;
    cfg.bmax[1] = job.yMax;
    cfg.bmax[2] = job.origin[2] + (ty + 1) * job.tileWorld + cfg.borderSize * cfg.cs;

    std::vector<int> tris;
    std::vector<unsigned char> areas;
    tris.reserve(triList.size() * 3);
    areas.reserve(triList.size());
    bool anyWalkable = false;
    // Only the index triples are copied; the vertices stay in the shared array, which is why all
    // of them go to the rasteriser.
    for (int t : triList) {
        tris.insert(tris.end(), job.tris + t * 3, job.tris + t * 3 + 3);
        areas.push_back(job.recastAreas[t]);
        anyWalkable |= job.recastAreas[t] != kRecastNullArea;
    }
    // Boxes add no walkable ground by themselves, so a tile without a walkable triangle ends here,
    // before a heightfield is allocated.
    if (!anyWalkable) return TileOutcome::Empty;

    HeightfieldPtr solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch)) {
        why = "out of memory for a heightfield";
        return TileOutcome::Failed;
    }
    if (!rcRasterizeTriangles(&ctx, job.verts, job.vertCount, tris.data(), areas.data(),
                              static_cast<int>(areas.size()), *solid, cfg.walkableClimb)) {
        why = "rasterising the triangles failed";
        return TileOutcome::Failed;
    }
    for (int b : boxList) {
        if (!rasteriseBox(ctx, job.boxes[b], *solid, cfg.walkableClimb)) {
            why = "rasterising a box failed";
            return TileOutcome::Failed;
        }
    }
    // The first filter can make a span walkable again, such as a low box top; the next two only
    // take walkability away. In this order the regained spans are still tested for ledges and
    // headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    CompactPtr chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        why = "building the compact heightfield failed";
        return TileOutcome::Failed;
    }
    solid.reset();
    // Erosion comes first, so that the distance field and the regions see only ground where the
    // agent's centre fits. The regions in turn are grown from the distance field.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
        why = "building the walkable regions failed";
        return TileOutcome::Failed;
    }
    ContourPtr cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
        why = "building the contours failed";
        return TileOutcome::Failed;
    }
    // Erosion may have taken everything, as on a strip narrower than the agent. That is an empty
    // tile, not an error.
    if (cset->nconts == 0) return TileOutcome::Empty;
    PolyMeshPtr pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
        why = "building the polygons failed";
        return TileOutcome::Failed;
    }
    // The detail mesh samples its heights from the compact heightfield, so chf has to live until
    // this step is done.
    DetailPtr dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                         cfg.detailSampleMaxError, *dmesh)) {
        why = "building the detail mesh failed";
        return TileOutcome::Failed;
    }
    chf.reset();
    cset.reset();
    if (pmesh->npolys == 0) return TileOutcome::Empty;
    // Vertex indices are 16 bits wide and 0xffff marks an unused polygon corner, so it cannot name
    // a vertex.
    if (pmesh->nverts >= 0xffff) {
        why = strCat("a tile has ", pmesh->nverts, " vertices, more than Detour takes: use smaller tiles");
        return TileOutcome::Failed;
    }
    // Detour's polygon area is our NavArea; the flags carry the area's mask bit for the filters.
    for (int i = 0; i < pmesh->npolys; ++i) {
        // Undoes the + 1 given to walkable triangles: Recast area 3 becomes NavArea 2 with flag 1
        // << 2 = 4. Values outside 1 to kNavMaxAreas become area 0, so the shift count stays in
        // range.
        const unsigned char a = pmesh->areas[i];
        const int navArea = (a == kRecastNullArea || a > kNavMaxAreas) ? 0 : a - 1;
        pmesh->areas[i] = static_cast<unsigned char>(navArea);
        pmesh->flags[i] = static_cast<unsigned short>(1u << navArea);
    }

    dtNavMeshCreateParams p{};
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    p.walkableHeight = job.s->agentHeight;
    p.walkableRadius = job.s->agentRadius;
    p.walkableClimb = job.s->agentMaxClimb;
    p.tileX = tx;
    p.tileY = ty;
    p.tileLayer = 0;
    // Recast has already taken the border off the polygon mesh's bounds, while cfg's box still
    // includes it; Detour needs the tile without it.
    rcVcopy(p.bmin, pmesh->bmin);
    rcVcopy(p.bmax, pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    if (!dtCreateNavMeshData(&p, &out.data, &out.size)) {
        why = "Detour refused the tile data";
        return TileOutcome::Failed;
    }
    return TileOutcome::Built;
}

// Returns an empty string when the settings pass. The range tests on floats are negated so that
// NaN, for which such comparisons are false, is refused too. This has to run before anything
// divides by the cell sizes. At a slope of 90 the cosine is about 0, and walls would count as
// walkable.
std::string checkSettings(const NavBuildSettings& s) {
    if (!(s.cellSize > 0.01f && s.cellSize < 10.0f)) return "cell size out of range";
    if (!(s.cellHeight > 0.01f && s.cellHeight < 10.0f)) return "cell height out of range";
    if (!(s.agentRadius >= 0.0f) || !(s.agentHeight > 0.0f) || !(s.agentMaxClimb >= 0.0f))
        return "agent size out of range";
    if (!(s.agentMaxSlope >= 0.0f && s.agentMaxSlope < 90.0f)) return "agent slope out of range";
    if (s.tileSize < 16 || s.tileSize > 1024) return "tile size must be 16 to 1024 cells";
    return {};
}

}  // namespace

int countPolygons(const dtNavMesh& mesh) {
    int n = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* t = mesh.getTile(i);
        if (t && t->header) n += t->header->polyCount;
    }
    return n;
}

// `info` is written only after the last tile is in. Once the mesh exists, each failing return
// frees it first.
dtNavMesh* buildDetourMesh(const NavBuildInput& in, const NavBuildSettings& s, NavMeshInfo& info,
                           std::string& why) {
    if (!in.validate(&why)) return nullptr;
    if (std::string bad = checkSettings(s); !bad.empty()) {
        why = bad;
        return nullptr;
    }
    const int triCount = in.triangleCount();

    // Walkable areas by slope, either winding; everything else is solid.
    const float cosSlope = std::cos(glm::radians(s.agentMaxSlope));
    std::vector<unsigned char> recastAreas(static_cast<size_t>(triCount), kRecastNullArea);
    bool anyWalkable = false;
    glm::vec3 bmin(INFINITY), bmax(-INFINITY);
    for (int t = 0; t < triCount; ++t) {
        const glm::vec3& a = in.vertices[static_cast<size_t>(in.indices[t * 3])];
        const glm::vec3& b = in.vertices[static_cast<size_t>(in.indices[t * 3 + 1])];
        const glm::vec3& c = in.vertices[static_cast<size_t>(in.indices[t * 3 + 2])];
        // Taken before the area and slope tests, so that solid triangles widen the bounds too.
        bmin = glm::min(bmin, glm::min(a, glm::min(b, c)));
        bmax = glm::max(bmax, glm::max(a, glm::max(b, c)));
        const unsigned area = in.areas[static_cast<size_t>(t)];
        if (area >= static_cast<unsigned>(kNavMaxAreas)) continue;
        // The cross product is normal to the triangle, so |n.y| / len is the cosine of its slope.
        // With a limit of 45 degrees (0.707), a 30-degree slope (0.866) passes and a 60-degree one
        // (0.5) stays solid. The length test drops triangles with no area, which have no
        // direction.
        const glm::vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        if (len > 1e-12f && std::abs(n.y) >= cosSlope * len) {
            recastAreas[static_cast<size_t>(t)] = static_cast<unsigned char>(area + 1);
            anyWalkable = true;
        }
    }
    if (!anyWalkable) {
        why = "nothing in the input is walkable";
        return nullptr;
    }
    for (const NavBox& b : in.solids) {
        bmin = glm::min(bmin, b.min);
        bmax = glm::max(bmax, b.max);
    }

    const float tileWorld = static_cast<float>(s.tileSize) * s.cellSize;
    // Part of a tile counts as a whole one: 40 m at 16 m a tile is 2.5, so 3 tiles. Input with no
    // width still gets one.
    const int tilesX = std::max(1, static_cast<int>(std::ceil((bmax.x - bmin.x) / tileWorld)));
    const int tilesZ = std::max(1, static_cast<int>(std::ceil((bmax.z - bmin.z) / tileWorld)));
    const long long tileCount = static_cast<long long>(tilesX) * tilesZ;
    // 32-bit polygon references: tile bits + polygon bits must leave 10 bits of salt.
    int tileBits = 0;
    while ((1ll << tileBits) < tileCount) ++tileBits;
    if (tileBits > 14) {
        why = strCat("the area needs ", tileCount, " tiles, more than 16384: use larger tiles");
        return nullptr;
    }
    // A single tile gets min(16, 22) = 16 polygon bits; 1000 tiles take 10 tile bits and leave 12,
    // so at most 4096 polygons in each tile.
    const int polyBits = std::min(16, 22 - tileBits);

    Job job{};
    job.s = &s;
    rcConfig& cfg = job.base;
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Rounded against the agent: height and radius up, climb down. With ch 0.25 and cs 0.3, a
    // height of 1.8 gives 8 cells, a climb of 0.4 gives 1 and a radius of 0.5 gives 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = s.maxSimplificationError;
    cfg.minRegionArea = static_cast<int>(s.minRegionArea);
    cfg.mergeRegionArea = static_cast<int>(s.mergeRegionArea);
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = s.tileSize;
    // Erosion also eats inwards from the grid's rim, so the border must be wider than the radius
    // to keep that out of the tile itself; three cells are added as margin.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = cfg.cs * std::max(s.detailSampleDistance, 1.0f);
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    job.verts = &in.vertices[0].x;
    static_assert(sizeof(glm::vec3) == 3 * sizeof(float));
    job.vertCount = static_cast<int>(in.vertices.size());
    job.tris = in.indices.data();
    job.recastAreas = recastAreas.data();
    job.boxes = in.solids.data();
    job.tileWorld = tileWorld;
    job.origin[0] = bmin.x;
    job.origin[1] = bmin.y;
    job.origin[2] = bmin.z;
    // Recast rounds surface heights up to whole cells; starting the grid a hair below a whole
    // number of cells under the lowest point keeps surfaces at that height (and whole cells
    // above it) where they are instead of a cell higher.
    job.yMin = bmin.y - cfg.ch * (std::ceil(1.0f / cfg.ch) - 0.01f);
    // Room above the highest point so that clearance over the top is measured.
    job.yMax = bmax.y + s.agentHeight + 1.0f;

    // Triangles and boxes by tile, counting the border each tile reads beyond its edge.
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    // An item goes to each tile whose bordered area its bounds reach, so it may land in several.
    // With 16 m tiles, a border of 1.5 and bmin.x = 0, an item from 14 to 15 goes to tiles
    // floor(12.5 / 16) = 0 to floor(16.5 / 16) = 1. The clamp keeps items on the far edge in the
    // last tile.
    auto binInto = [&](std::vector<std::vector<int>>& bins, int item, const glm::vec3& lo, const glm::vec3& hi) {
        const int x0 = std::clamp(static_cast<int>(std::floor((lo.x - border - bmin.x) / tileWorld)), 0, tilesX - 1);
        const int x1 = std::clamp(static_cast<int>(std::floor((hi.x + border - bmin.x) / tileWorld)), 0, tilesX - 1);
        const int z0 = std::clamp(static_cast<int>(std::floor((lo.z - border - bmin.z) / tileWorld)), 0, tilesZ - 1);
        const int z1 = std::clamp(static_cast<int>(std::floor((hi.z + border - bmin.z) / tileWorld)), 0, tilesZ - 1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) bins[static_cast<size_t>(z * tilesX + x)].push_back(item);
    };
    std::vector<std::vector<int>> byTile(static_cast<size_t>(tileCount));
    std::vector<std::vector<int>> boxesByTile(static_cast<size_t>(tileCount));
    for (int t = 0; t < triCount; ++t) {
        glm::vec3 tmin(INFINITY), tmax(-INFINITY);
        for (int k = 0; k < 3; ++k) {
            const glm::vec3& v = in.vertices[static_cast<size_t>(in.indices[t * 3 + k])];
            tmin = glm::min(tmin, v);
            tmax = glm::max(tmax, v);
        }
        binInto(byTile, t, tmin, tmax);
    }
    for (size_t b = 0; b < in.solids.size(); ++b)
        binInto(boxesByTile, static_cast<int>(b), in.solids[b].min, in.solids[b].max);

    dtNavMeshParams params{};
    params.orig[0] = bmin.x;
    params.orig[1] = bmin.y;
    params.orig[2] = bmin.z;
    params.tileWidth = tileWorld;
    params.tileHeight = tileWorld;
    params.maxTiles = static_cast<int>(tileCount);
    params.maxPolys = 1 << polyBits;
    dtNavMesh* mesh = dtAllocNavMesh();
    if (!mesh || dtStatusFailed(mesh->init(&params))) {
        dtFreeNavMesh(mesh);
        why = "Detour could not set up the mesh";
        return nullptr;
    }

    RecastLog ctx;
    int built = 0;
    for (int z = 0; z < tilesZ; ++z) {
        for (int x = 0; x < tilesX; ++x) {
            TileBlob blob;
            const size_t i = static_cast<size_t>(z * tilesX + x);
            const TileOutcome r = buildTile(ctx, job, x, z, byTile[i], boxesByTile[i], blob, why);
            if (r == TileOutcome::Failed) {
                why = strCat("tile (", x, ", ", z, "): ", why);
                dtFreeNavMesh(mesh);
                return nullptr;
            }
            if (r == TileOutcome::Empty) continue;
            // With DT_TILE_FREE_DATA the mesh frees the data itself, but only once it has accepted
            // it; after a refusal it is still ours.
            if (dtStatusFailed(mesh->addTile(blob.data, blob.size, DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(blob.data);
                dtFreeNavMesh(mesh);
                why = strCat("Detour refused tile (", x, ", ", z, ")");
                return nullptr;
            }
            ++built;
        }
    }
    // Walkable triangles were found, yet each tile came out empty, for example where all the
    // ground is narrower than the agent.
    if (built == 0) {
        dtFreeNavMesh(mesh);
        why = "no walkable area is left once the agent's size is taken off";
        return nullptr;
    }
    info.tiles = built;
    info.polygons = countPolygons(*mesh);
    info.boundsMin = bmin;
    info.boundsMax = bmax;
    return mesh;
}

}  // namespace engine::navdetail
