#pragma once
// Shared by the navigation sources only; not for game code.
#include "platform/nav/NavMeshSystem.h"

#include <DetourNavMesh.h>

#include <string>

class dtNavMeshQuery;
class dtQueryFilter;

namespace engine::navdetail {

// Recast's area numbers: 0 is "nothing walkable", NavArea a is a + 1.
constexpr unsigned char kRecastNullArea = 0;

// Builds a tiled Detour mesh. Returns null with the reason in `why`; on success fills the tile and
// polygon counts and the bounds of `info`. The caller owns the mesh (free with dtFreeNavMesh).
dtNavMesh* buildDetourMesh(const NavBuildInput& input, const NavBuildSettings& settings,
                           NavMeshInfo& info, std::string& why);

// The point of the mesh nearest `p` inside the box p ± halfExtents, over polygons the filter
// passes. (Detour alone answers with the nearest polygon whose bounds touch the box, whose nearest
// point may lie outside it.)
bool findOnMesh(const dtNavMeshQuery& q, const glm::vec3& p, const glm::vec3& halfExtents,
                const dtQueryFilter* filter, dtPolyRef& ref, float out[3]);

// Polygons of every tile of the mesh.
int countPolygons(const dtNavMesh& mesh);

}  // namespace engine::navdetail
