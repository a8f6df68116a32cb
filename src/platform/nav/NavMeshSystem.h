#pragma once
// The navigation system: one navigation mesh (Detour, built with Recast from a NavBuildInput), point
// sampling on it, and one shared crowd (DetourCrowd) that moves every enabled NavMeshAgent.
//
// Set-up: `engine.addSystem<NavMeshSystem>()`, then, when the play scene loads,
// `nav.buildOrLoad(input, settings, cacheFile)`. Agents may be created before the mesh exists; they
// join the crowd as soon as there is one. Replacing or clearing the mesh takes every agent off the
// old one; they join the new one where their objects stand and ask again for their destinations.
//
// The crowd moves in update(dt) with the scaled frame time, after the behaviours' updates: time
// scale 0 freezes every agent. The system outlives every component (the engine frees objects
// first), so agents may hold a plain pointer to it.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/System.h"
#include "platform/nav/NavBuildInput.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;

namespace engine {

class NavMeshAgent;

// Result of a build, save or load: ok, or the reason it failed (the current mesh is then kept).
struct NavResult {
    bool ok = false;
    std::string reason;
    explicit operator bool() const { return ok; }
    static NavResult success() { return {true, {}}; }
    static NavResult failure(std::string why) { return {false, std::move(why)}; }
};

// What the last successful buildOrLoad / build / load did.
struct NavMeshInfo {
    bool fromCache = false;  // loaded from a file rather than built
    bool savedToCache = false;
    double milliseconds = 0.0;  // time of the build or the load
    int tiles = 0;
    int polygons = 0;
    std::uint64_t inputHash = 0;  // navInputHash of what the mesh was built from (0: unknown)
    glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};
};

// Crowd settings, fixed when the system is made.
struct NavCrowdSettings {
    int maxAgents = 256;          // the crowd grows (doubling) when more agents join
    float maxAgentRadius = 2.5f;  // the largest agent radius the crowd plans for, metres
    // How far (half box, metres) an agent's position or a destination may lie from the mesh and
    // still be placed on it.
    glm::vec3 placementHalfExtents{2.0f, 4.0f, 2.0f};
};

class NavMeshSystem : public System {
  public:
    explicit NavMeshSystem(NavCrowdSettings crowd = {});
    ~NavMeshSystem() override;
    NavMeshSystem(const NavMeshSystem&) = delete;
    NavMeshSystem& operator=(const NavMeshSystem&) = delete;

    // ---- the mesh ---------------------------------------------------------------------------
    // Builds a mesh from the input and makes it current. On failure (bad input, nothing walkable,
    // a Recast/Detour error) the current mesh stays and the reason is returned and logged.
    NavResult build(const NavBuildInput& input, const NavBuildSettings& settings = {});
    // Writes the current mesh to `path` (a small header with the input hash and a checksum, then
    // Detour's tile data). Directories are created as needed; the file is replaced atomically.
    NavResult save(const std::string& path) const;
    // Reads a mesh written by save() and makes it current. With expectedHash != 0 a file built from
    // other input is refused. A missing, truncated, corrupt or foreign file is refused with the
    // reason; the current mesh stays.
    NavResult load(const std::string& path, std::uint64_t expectedHash = 0);
    // The play scene's entry point. Keeps the current mesh when it was made from exactly this
    // input and these settings; otherwise loads `cachePath` when that holds such a mesh; otherwise
    // builds, and saves to `cachePath` when the build took at least settings.bakeThresholdMs. An
    // empty cachePath only builds. A cache that cannot be read or written is logged and the game
    // goes on with the built mesh.
    NavResult buildOrLoad(const NavBuildInput& input, const NavBuildSettings& settings,
                          const std::string& cachePath);
    // Removes the mesh; agents leave the crowd until a new mesh comes.
    void clear();
    bool hasMesh() const;
    const NavMeshInfo& info() const { return info_; }
    // $XDG_DATA_HOME/dinostomp/cache (or $HOME/.local/share/dinostomp/cache, or dinostomp/cache
    // under the current directory): where the game keeps baked meshes.
    static std::string defaultCacheDir();

    // ---- queries ----------------------------------------------------------------------------
    // The nearest point of the mesh within maxDistance (metres, a sphere) of `point`, on a polygon
    // whose area is in areaMask; nothing when there is none or no mesh.
    std::optional<glm::vec3> samplePosition(const glm::vec3& point, float maxDistance,
                                            std::uint32_t areaMask = kNavAllAreas) const;
    // The area of the polygon under `point` (within the placement half extents), if any.
    std::optional<NavArea> areaAt(const glm::vec3& point) const;
    // Length of the shortest path from `from` to `to` over areas in areaMask; nothing when either
    // end is off the mesh or `to` cannot be reached exactly.
    std::optional<float> pathLength(const glm::vec3& from, const glm::vec3& to,
                                    std::uint32_t areaMask = kNavAllAreas) const;

    // ---- crowd ------------------------------------------------------------------------------
    // Agents currently moving on the mesh.
    int activeAgentCount() const;
    // Moves the crowd by dt seconds and writes the agents' poses to their objects (nothing at 0).
    void update(float dt) override;

    // The Detour objects, for debug drawing and benchmarks; null without a mesh. Owned here and
    // replaced by build/load/clear.
    dtNavMesh* detourNavMesh() const { return mesh_.get(); }
    const dtNavMeshQuery* detourQuery() const { return query_.get(); }
    const dtCrowd* detourCrowd() const { return crowd_.get(); }

  private:
    friend class NavMeshAgent;
    struct MeshDeleter {
        void operator()(dtNavMesh* m) const;
    };
    struct QueryDeleter {
        void operator()(dtNavMeshQuery* q) const;
    };
    struct CrowdDeleter {
        void operator()(dtCrowd* c) const;
    };

    // Called by NavMeshAgent.
    void registerAgent(NavMeshAgent& a);
    void unregisterAgent(NavMeshAgent& a);
    bool joinCrowd(NavMeshAgent& a, const glm::vec3& at);
    void leaveCrowd(NavMeshAgent& a);
    void pushParams(NavMeshAgent& a);
    bool requestDestination(NavMeshAgent& a);
    void requestStop(NavMeshAgent& a);
    float remainingDistanceOf(const NavMeshAgent& a) const;
    int filterFor(std::uint32_t areaMask);

    void adoptMesh(dtNavMesh* mesh, const NavMeshInfo& info);
    void detachAll();
    void attachAll();
    bool makeCrowd(int capacity);
    bool growCrowd();
    void syncAgent(NavMeshAgent& a, float dt);
    // cos and sin of the largest turn of a frame, for the last angle asked (cos -2 from half a
    // turn up: any turn fits).
    struct Turn {
        float radians = -1.0f, cos = 1.0f, sin = 0.0f;
    };
    const Turn& turnStep(float radians);
    Turn turn_;
    void setBrake(NavMeshAgent& a, float maxSpeed);

    NavCrowdSettings crowdSettings_;
    std::unique_ptr<dtNavMesh, MeshDeleter> mesh_;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd_;
    int crowdCapacity_ = 0;
    std::vector<std::uint32_t> filterMasks_;  // crowd query filter i passes filterMasks_[i]
    std::vector<NavMeshAgent*> agents_;       // registered (enabled) agents, in joining order
    std::vector<NavMeshAgent*> byCrowdIndex_;
    NavMeshInfo info_;
};

// Short static accessor for game code: samples the running engine's navigation mesh (nothing when
// the engine has no NavMeshSystem).
struct NavMesh {
    static std::optional<glm::vec3> samplePosition(const glm::vec3& point, float maxDistance,
                                                   std::uint32_t areaMask = kNavAllAreas);
};

}  // namespace engine
