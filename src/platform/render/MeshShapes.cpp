/*
 * Builds meshes out of vertices and triangles written straight into the vectors, then calls
 * markChanged() once at the end. The generators work out corner positions and normals and leave
 * the winding to addFacing(), which turns each triangle towards a given outward direction.
 * mergeMeshes() joins placed copies of valid meshes into one, and splitMesh() goes the other way,
 * sorting triangles into grid cells and renumbering their vertices for each piece.
 */
#include "platform/render/MeshShapes.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <unordered_map>

#include "platform/core/Transform.h"

namespace engine {
namespace {

// Adds the triangle so that its winding faces `outward` (see the winding rule in Mesh.h).
void addFacing(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, const glm::vec3& outward) {
    // The cross product points to the side from which a, b, c run anticlockwise. If that is
    // against `outward`, swapping two corners reverses it, so callers need not care about corner
    // order.
    const glm::vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    if (glm::dot(n, outward) < 0.0f) std::swap(b, c);
    m.indices.push_back(a);
    m.indices.push_back(b);
    m.indices.push_back(c);
}

// The corners must go round the edge of the quad in either direction, because it is cut along the
// diagonal a-c. Given in zigzag order, the two triangles would overlap and leave part of the quad
// open.
void addQuadFacing(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                   const glm::vec3& outward) {
    addFacing(m, a, b, c, outward);
    addFacing(m, a, c, d, outward);
}

// Fills all three vectors together so their sizes stay equal, as Mesh::valid() asks. Unlike
// Mesh::addVertex() it does not mark the mesh changed; the caller does that when finished.
std::uint32_t vtx(Mesh& m, const glm::vec3& p, const glm::vec3& n, const glm::vec4& c) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.colors.push_back(c);
    return static_cast<std::uint32_t>(m.positions.size() - 1);
}

// A flat disc cap at height y facing `up` (+1 or -1).
void addCap(Mesh& m, float radius, float y, int segments, float up, const glm::vec4& color) {
    const glm::vec3 n(0.0f, up, 0.0f);
    // The cap has its own rim vertices instead of sharing those of the side, since its normals
    // point straight up or down and the edge must stay sharp.
    const std::uint32_t centre = vtx(m, {0.0f, y, 0.0f}, n, color);
    const std::uint32_t first = static_cast<std::uint32_t>(m.positions.size());
    for (int i = 0; i < segments; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
        vtx(m, {radius * std::cos(a), y, radius * std::sin(a)}, n, color);
    }
    for (int i = 0; i < segments; ++i) {
        const std::uint32_t a = first + static_cast<std::uint32_t>(i);
        // The modulo joins the last rim vertex back to the first, closing the fan.
        const std::uint32_t b = first + static_cast<std::uint32_t>((i + 1) % segments);
        addFacing(m, centre, a, b, n);
    }
}

}  // namespace

Mesh makeBox(const glm::vec3& size, const glm::vec4& color) {
    Mesh m;
    const glm::vec3 h = size * 0.5f;
    struct Face {
        glm::vec3 n, u, v;
    };
    // n is the face normal, u and v the two axes along the face. Each is a unit axis, so
    // multiplying by h picks out that half size: for size (2, 4, 6) the +x face has its centre at
    // (1, 0, 0) and its first corner at (1, -2, -3).
    const Face faces[6] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    // Six faces with four corners each; corners are not shared between faces because their normals
    // differ.
    m.positions.reserve(24);
    for (const Face& f : faces) {
        const glm::vec3 c = f.n * h;
        const glm::vec3 u = f.u * h, v = f.v * h;
        const std::uint32_t a = vtx(m, c - u - v, f.n, color);
        const std::uint32_t b = vtx(m, c + u - v, f.n, color);
        const std::uint32_t cc = vtx(m, c + u + v, f.n, color);
        const std::uint32_t d = vtx(m, c - u + v, f.n, color);
        addQuadFacing(m, a, b, cc, d, f.n);
    }
    m.markChanged();
    return m;
}

Mesh makeCylinder(float radius, float height, int segments, const glm::vec4& color) {
    // Fewer than three sides would enclose no volume, so smaller values, zero and negatives
    // included, are raised to 3.
    segments = std::max(segments, 3);
    Mesh m;
    const float y0 = -height * 0.5f, y1 = height * 0.5f;
    const std::uint32_t first = static_cast<std::uint32_t>(m.positions.size());
    for (int i = 0; i < segments; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
        const glm::vec3 n(std::cos(a), 0.0f, std::sin(a));
        vtx(m, {radius * n.x, y0, radius * n.z}, n, color);
        vtx(m, {radius * n.x, y1, radius * n.z}, n, color);
    }
    for (int i = 0; i < segments; ++i) {
        // Side vertices come in pairs, bottom at 2i and top at 2i + 1. With 12 segments the last
        // side has b0 = 22 and wraps round to b1 = 0.
        const std::uint32_t b0 = first + 2u * static_cast<std::uint32_t>(i);
        const std::uint32_t b1 = first + 2u * static_cast<std::uint32_t>((i + 1) % segments);
        // The sum of the two edge normals points out through the middle of the side, which is
        // enough to settle the winding.
        const glm::vec3 out = m.normals[b0] + m.normals[b1];
        addQuadFacing(m, b0, b1, b1 + 1, b0 + 1, out);
    }
    addCap(m, radius, y1, segments, 1.0f, color);
    addCap(m, radius, y0, segments, -1.0f, color);
    m.markChanged();
    return m;
}

Mesh makeCone(float radius, float height, int segments, const glm::vec4& color) {
    segments = std::max(segments, 3);
    Mesh m;
    const float y0 = -height * 0.5f, y1 = height * 0.5f;
    const float slopeLen = std::sqrt(radius * radius + height * height);
    // The side normal is at right angles to the slope, so radius and height trade places: radius 3
    // and height 4 give a slope of 5, ny = 0.6 and nr = 0.8. A cone of zero size gets a level
    // normal instead of a division by zero.
    const float ny = slopeLen > 0 ? radius / slopeLen : 0.0f;
    const float nr = slopeLen > 0 ? height / slopeLen : 1.0f;
    for (int i = 0; i < segments; ++i) {
        const float a0 = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = glm::two_pi<float>() * static_cast<float>(i + 1) / static_cast<float>(segments);
        const float am = (a0 + a1) * 0.5f;
        const glm::vec3 n0(nr * std::cos(a0), ny, nr * std::sin(a0));
        const glm::vec3 n1(nr * std::cos(a1), ny, nr * std::sin(a1));
        const glm::vec3 nm(nr * std::cos(am), ny, nr * std::sin(am));
        const std::uint32_t b0 = vtx(m, {radius * std::cos(a0), y0, radius * std::sin(a0)}, n0, color);
        const std::uint32_t b1 = vtx(m, {radius * std::cos(a1), y0, radius * std::sin(a1)}, n1, color);
        // The tip has no single normal, so each side gets its own tip vertex with the normal of
        // its middle angle. The base corners use the normals at their own angles, which match
        // those of the neighbouring side and keep the shading smooth.
        const std::uint32_t t = vtx(m, {0.0f, y1, 0.0f}, nm, color);
        addFacing(m, b0, b1, t, nm);
    }
    addCap(m, radius, y0, segments, -1.0f, color);
    m.markChanged();
    return m;
}

Mesh makeSphere(float radius, int rings, int segments, const glm::vec4& color) {
    rings = std::max(rings, 2);
    segments = std::max(segments, 3);
    Mesh m;
    for (int r = 0; r <= rings; ++r) {
        const float phi = glm::pi<float>() * static_cast<float>(r) / static_cast<float>(rings);
        // Runs to `segments` inclusive, so the first and last column share a position and a row
        // holds segments + 1 vertices. The defaults, 8 rings and 12 segments, give 9 * 13 = 117
        // vertices.
        for (int s = 0; s <= segments; ++s) {
            const float th = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
            const glm::vec3 n(std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th));
            vtx(m, n * radius, n, color);
        }
    }
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const std::uint32_t a = static_cast<std::uint32_t>(r) * row + static_cast<std::uint32_t>(s);
            // a and b lie on the upper row, d and c below them. With 12 segments a row is 13 long,
            // so r = 1, s = 2 gives a = 15, b = 16, c = 29, d = 28. In the first band a and b meet
            // at the pole, in the last one c and d do.
            const std::uint32_t b = a + 1, c = a + row + 1, d = a + row;
            const glm::vec3 out = m.normals[a] + m.normals[b] + m.normals[c] + m.normals[d];
            // The pole rows have one degenerate triangle per quad; leave it out.
            if (r != 0) addFacing(m, a, b, c, out);
            if (r != rings - 1) addFacing(m, a, c, d, out);
        }
    }
    m.markChanged();
    return m;
}

Mesh makePlane(float width, float depth, const glm::vec4& color, int divisions) {
    // The upper limit keeps the vertex count at or below 257 * 257 = 66049.
    divisions = std::clamp(divisions, 1, 256);
    Mesh m;
    const glm::vec3 n(0, 1, 0);
    // One more vertex than cells each way: width 10 with 2 divisions puts x at -5, 0 and 5.
    for (int z = 0; z <= divisions; ++z)
        for (int x = 0; x <= divisions; ++x)
            vtx(m,
                {width * (static_cast<float>(x) / static_cast<float>(divisions) - 0.5f), 0.0f,
                 depth * (static_cast<float>(z) / static_cast<float>(divisions) - 0.5f)},
                n, color);
    const auto row = static_cast<std::uint32_t>(divisions + 1);
    for (int z = 0; z < divisions; ++z)
        for (int x = 0; x < divisions; ++x) {
            const std::uint32_t a = static_cast<std::uint32_t>(z) * row + static_cast<std::uint32_t>(x);
            addQuadFacing(m, a, a + 1, a + row + 1, a + row, n);
        }
    m.markChanged();
    return m;
}

Mesh makeQuad(float width, float height, const glm::vec4& color) {
    Mesh m;
    const glm::vec3 n(0, 0, -1);
    const float hw = width * 0.5f, hh = height * 0.5f;
    const std::uint32_t a = vtx(m, {-hw, -hh, 0}, n, color);
    const std::uint32_t b = vtx(m, {hw, -hh, 0}, n, color);
    const std::uint32_t c = vtx(m, {hw, hh, 0}, n, color);
    const std::uint32_t d = vtx(m, {-hw, hh, 0}, n, color);
    // For positive sizes these corners wind towards +z, so addFacing() swaps both triangles to
    // face -z.
    addQuadFacing(m, a, b, c, d, n);
    m.markChanged();
    return m;
}

Mesh mergeMeshes(const std::vector<MeshPart>& parts) {
    Mesh out;
    // A first pass counts only the parts that the second will use, so the vectors are allocated
    // once.
    size_t verts = 0, idx = 0;
    for (const auto& p : parts)
        if (p.mesh && p.mesh->valid()) {
            verts += p.mesh->vertexCount();
            idx += p.mesh->indices.size();
        }
    out.positions.reserve(verts);
    out.normals.reserve(verts);
    out.colors.reserve(verts);
    out.indices.reserve(idx);
    for (const auto& p : parts) {
        if (!p.mesh || !p.mesh->valid()) continue;
        const Mesh& src = *p.mesh;
        const glm::mat3 lin(p.transform);
        // Normals need the inverse transpose to stay at right angles to the surface under uneven
        // scale; the plain matrix would tilt them.
        const glm::mat3 nmat = glm::transpose(glm::inverse(lin));
        const bool mirrored = glm::determinant(lin) < 0.0f;
        // Each part's indices count from its own first vertex, so they are shifted by what is
        // already there: index 3 of a part added after a 24-vertex box becomes 27.
        const auto base = static_cast<std::uint32_t>(out.positions.size());
        for (size_t i = 0; i < src.vertexCount(); ++i) {
            out.positions.push_back(glm::vec3(p.transform * glm::vec4(src.positions[i], 1.0f)));
            // Missing normals and colours are written out as their defaults, because the merged
            // vectors must match positions in size even when only some parts have them.
            const glm::vec3 n = src.normals.empty() ? glm::vec3(0, 1, 0) : src.normals[i];
            const glm::vec3 tn = nmat * n;
            const float len = glm::length(tn);
            // A normal squashed to almost nothing cannot be normalised, so it falls back to
            // straight up.
            out.normals.push_back(len > 1e-8f ? tn / len : glm::vec3(0, 1, 0));
            const glm::vec4 c = src.colors.empty() ? glm::vec4(1.0f) : src.colors[i];
            out.colors.push_back(c * p.tint);
        }
        for (size_t t = 0; t + 2 < src.indices.size(); t += 3) {
            const std::uint32_t a = base + src.indices[t];
            std::uint32_t b = base + src.indices[t + 1], c = base + src.indices[t + 2];
            // A mirror reverses the order in which corners go round, which would get the faces
            // culled; swapping two restores it.
            if (mirrored) std::swap(b, c);
            out.indices.push_back(a);
            out.indices.push_back(b);
            out.indices.push_back(c);
        }
    }
    out.markChanged();
    return out;
}

glm::mat4 placement(const glm::vec3& position, const glm::vec3& eulerDegrees, const glm::vec3& scale) {
    // Read from right to left: the part is scaled along its own axes, then turned, then moved, so
    // the position is not affected by scale or rotation.
    return glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(quatFromEuler(eulerDegrees)) *
           glm::scale(glm::mat4(1.0f), scale);
}

std::vector<Mesh> splitMesh(const Mesh& mesh, float cell) {
    std::vector<Mesh> out;
    // Written as a negation so that a NaN cell size is refused along with zero and negative ones.
    if (!mesh.valid() || !(cell > 0.0f)) return out;
    std::map<std::pair<long long, long long>, std::vector<std::uint32_t>> byCell;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const glm::vec3 c = (mesh.positions[mesh.indices[t]] + mesh.positions[mesh.indices[t + 1]] +
                             mesh.positions[mesh.indices[t + 2]]) /
                            3.0f;
        // floor, not a plain cast, keeps the cells around zero the same size: with cell 10, x = -3
        // falls in cell -1 and x = 3 in cell 0, where a cast would put both in 0. Triangles are
        // never cut, so a piece can reach past the edge of its cell.
        const auto key = std::make_pair(static_cast<long long>(std::floor(c.x / cell)),
                                        static_cast<long long>(std::floor(c.z / cell)));
        auto& list = byCell[key];
        list.insert(list.end(), mesh.indices.begin() + static_cast<std::ptrdiff_t>(t),
                    mesh.indices.begin() + static_cast<std::ptrdiff_t>(t + 3));
    }
    // The map is ordered by cell x, then z, so the same mesh and cell size give the pieces in the
    // same order.
    for (const auto& [key, indices] : byCell) {
        Mesh piece;
        std::unordered_map<std::uint32_t, std::uint32_t> remap;
        for (std::uint32_t i : indices) {
            // emplace() adds a vertex only on first sight, under the index it is about to get, and
            // otherwise returns the one it has: 7, 9, 4 become 0, 1, 2, and a later 9 is 1 again.
            // A vertex used in two cells is copied into both pieces.
            auto [it, fresh] = remap.emplace(i, static_cast<std::uint32_t>(piece.positions.size()));
            if (fresh) {
                piece.positions.push_back(mesh.positions[i]);
                // Left empty when the source has none, so the piece passes valid() and falls back
                // to the same defaults.
                if (!mesh.normals.empty()) piece.normals.push_back(mesh.normals[i]);
                if (!mesh.colors.empty()) piece.colors.push_back(mesh.colors[i]);
            }
            piece.indices.push_back(it->second);
        }
        piece.markChanged();
        out.push_back(std::move(piece));
    }
    return out;
}

}  // namespace engine
