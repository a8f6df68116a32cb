#pragma once
// Walkable geometry for a navigation mesh, the area types that queries filter on, and the build
// settings. Units are metres; y is up.
#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Area type of a triangle, and of the mesh polygons built from it. A query passes only polygons
// whose bit (1 << area) is set in its area mask (see navAreaMask).
enum class NavArea : std::uint8_t {
    Walkable = 0,        // sidewalks, parks, squares
    Road = 1,            // carriageways
    NotWalkable = 0xFF,  // solid: takes room (agents keep their radius away) but is never walkable
};
// Area numbers 0 to kNavMaxAreas - 1 are walkable areas; every other value is NotWalkable.
constexpr int kNavMaxAreas = 16;

constexpr std::uint32_t navAreaMask(NavArea a) {
    return static_cast<unsigned>(a) < kNavMaxAreas ? 1u << static_cast<unsigned>(a) : 0u;
}
constexpr std::uint32_t kNavMaskWalkable = 1u;  // navAreaMask(NavArea::Walkable)
constexpr std::uint32_t kNavMaskRoad = 2u;      // navAreaMask(NavArea::Road)
constexpr std::uint32_t kNavAllAreas = 0xFFFFu;

// An axis-aligned solid box, filled through: nothing inside or under it is walkable, and its top
// is walkable only when it is low enough to step onto (within agentMaxClimb of the ground).
struct NavBox {
    glm::vec3 min{0.0f}, max{0.0f};
};

// A triangle soup with one area per triangle, plus solid boxes. Winding does not matter: a
// triangle is walkable when its slope is within the agent's limit, whichever way it faces. Where
// walkable triangles of two areas overlap at (nearly) the same height, the higher area number wins.
// Triangles are surfaces, not volumes: a closed mesh given as triangles is hollow, and ground
// passing through it stays walkable inside (though cut off by its walls). Give buildings and
// props as boxes (addBox) so the ground under them is taken away.
struct NavBuildInput {
    std::vector<glm::vec3> vertices;
    std::vector<int> indices;          // three per triangle, into vertices
    std::vector<std::uint8_t> areas;   // one per triangle: a NavArea value
    std::vector<NavBox> solids;

    void addTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, NavArea area);
    // A horizontal rectangle at height y spanning [minXZ, maxXZ] (x, z).
    void addWalkableQuad(const glm::vec2& minXZ, const glm::vec2& maxXZ, float y,
                         NavArea area = NavArea::Walkable);
    // A solid box (a building, a prop), see NavBox. Corners may come in any order.
    void addBox(const glm::vec3& min, const glm::vec3& max);
    void append(const NavBuildInput& other);
    void clear();

    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
    bool empty() const { return indices.empty() && solids.empty(); }
    // True when the input is well formed (index count a multiple of 3, indices in range, one area
    // per triangle, finite vertices and boxes); otherwise false with the reason in *why.
    bool validate(std::string* why = nullptr) const;
};

// How the mesh is built. The agent values describe the largest agent the mesh must serve: the
// walkable area keeps agentRadius away from walls and solids, needs agentHeight of clearance,
// steps up ledges of at most agentMaxClimb and walks slopes of at most agentMaxSlope degrees.
struct NavBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f;
    // Voxel size across (cellSize) and up (cellHeight). Smaller is finer and slower to build.
    float cellSize = 0.3f;
    float cellHeight = 0.1f;
    // Tile edge in cells; the mesh is built as a grid of square tiles.
    int tileSize = 64;
    float maxEdgeLength = 12.0f;        // metres; 0 for no limit
    float maxSimplificationError = 1.3f;  // metres, of the polygon outlines
    float minRegionArea = 8.0f;         // square cells: smaller islands are dropped
    float mergeRegionArea = 20.0f;      // square cells
    float detailSampleDistance = 6.0f;  // cells, at least 1 (the Recast build here crashes without detail sampling)
    float detailSampleMaxError = 1.0f;  // cells of height
    // NavMeshSystem::buildOrLoad saves the mesh to its cache file when a build took at least this
    // long, in milliseconds (0: always; negative: never). Always by default: a load from the cache
    // (keyed by the input's hash, so a changed city is built afresh) beats even a quick build.
    float bakeThresholdMs = 0.0f;
};

// 64-bit hash of the input and of every setting that shapes the mesh (not bakeThresholdMs): a cached
// mesh is used only when this matches.
std::uint64_t navInputHash(const NavBuildInput& input, const NavBuildSettings& settings);

}  // namespace engine
