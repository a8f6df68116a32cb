/*
 * Makes the game's props, vehicles, animals, people and buildings out of meshes built in code.
 * spawnModel finds a maker in the catalogue; the maker gets its meshes through cachedMesh, hangs
 * them on objects and, for the catalogue's own models, ends in finish, which sets tag, layer and
 * far meshes. cachedMesh runs a new recipe twice, and a thread-local flag tells the MeshBuilders
 * of the second run to simplify, so a recipe must not depend on anything that changes between
 * runs. spawnBuilding works apart from this: it builds unshared meshes from a seed, with a
 * roof-only mesh for the view from above.
 */
#include "content/Models.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <random>
#include <unordered_map>
#include <utility>

#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ClipLibrary.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/MeshShapes.h"

namespace content {

using engine::GameObject;
using engine::Mesh;
using engine::Transform;
using MeshPtr = std::shared_ptr<const Mesh>;

// The channels, alpha included, are given in 0..255 and come out in 0..1: rgb(51, 102, 255, 255)
// is (0.2, 0.4, 1, 1). Nothing is clamped here.
glm::vec4 rgb(int r, int g, int b, int a) {
    return glm::vec4(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b),
                     static_cast<float>(a)) /
           255.0f;
}

namespace {

// Set while cachedMesh builds a far version: the builders made meanwhile build far.
thread_local bool tBuildingFar = false;

// Maps a full mesh, by its address, to its lighter version. The address stays a valid key because
// cachedMesh holds a shared pointer to the full mesh in its own static cache, so the memory is not
// freed and used again for another mesh.
std::unordered_map<const Mesh*, MeshPtr>& farVersions() {
    static std::unordered_map<const Mesh*, MeshPtr> far;
    return far;
}

}  // namespace

// Returns the mesh stored under the key, or runs the recipe twice to make it: once in full and
// once with the far flag set. On a hit the recipe is not looked at, so whatever changes the shape
// or the baked colours has to be part of the key, as in "car1_7" for kind 1 with paint 7.
std::shared_ptr<const Mesh> cachedMesh(const std::string& key, const std::function<Mesh()>& build) {
    static std::unordered_map<std::string, MeshPtr> cache;
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    // A mesh asked for while a far version is built is still built in full.
    const bool wasFar = std::exchange(tBuildingFar, false);
    auto mesh = std::make_shared<const Mesh>(build());
    tBuildingFar = true;
    Mesh far = build();
    // Back to the caller's state: when a recipe itself asks for a cached mesh during its far run,
    // the rest of that run must go on building far.
    tBuildingFar = wasFar;
    // A far version that saves no triangles is dropped, and farVersion then answers null for this
    // mesh. One with no triangles at all, like the far hand of a person, still counts as lighter
    // and is kept.
    if (far.triangleCount() < mesh->triangleCount())
        farVersions().emplace(mesh.get(), std::make_shared<const Mesh>(std::move(far)));
    // Inserted by key and not through the iterator from above: the recipe may have called
    // cachedMesh for another key, and when the map grows old iterators become invalid.
    cache.emplace(key, mesh);
    return mesh;
}

// Looks up by address, so it works for pointers handed out by cachedMesh. Null means that the mesh
// came from elsewhere or that its far build was no lighter.
std::shared_ptr<const Mesh> farVersion(const std::shared_ptr<const Mesh>& mesh) {
    auto it = farVersions().find(mesh.get());
    return it == farVersions().end() ? nullptr : it->second;
}

// The value that finish stores as farDistance for a model on this layer. A layer without an entry
// gets 1e30, beyond any distance in a scene, which amounts to keeping the full mesh.
float farDistanceFor(int layer) {
    switch (layer) {
        case kLayerActors:
            return 35.0f;
        case kLayerProps:
            return 40.0f;
        case kLayerVehicles:
            return 50.0f;
        case kLayerVegetation:
        case kLayerDefault:  // big things: tanks, containers, cranes, hills
            return 70.0f;
        default:
            return 1e30f;
    }
}

// ---- MeshBuilder ----------------------------------------------------------------------------

namespace {

// White unit primitives, scaled and tinted into place by the builder.
const Mesh& unitBox() {
    // Side 1 about the origin, so that a box's size can serve directly as the scale of its
    // placement.
    static const Mesh m = engine::makeBox(glm::vec3(1.0f));
    return m;
}
const Mesh& unitCylinder(int segments) {
    // std::map leaves its nodes where they are when it grows. That matters, because parts_ holds
    // plain pointers to these meshes until build() merges them. With radius 0.5 and height 1, a
    // scale of (2r, h, 2r) gives the wanted size.
    static std::map<int, Mesh> cache;
    auto it = cache.find(segments);
    if (it == cache.end()) it = cache.emplace(segments, engine::makeCylinder(0.5f, 1.0f, segments)).first;
    return it->second;
}
const Mesh& unitCone(int segments) {
    static std::map<int, Mesh> cache;
    auto it = cache.find(segments);
    if (it == cache.end()) it = cache.emplace(segments, engine::makeCone(0.5f, 1.0f, segments)).first;
    return it->second;
}
const Mesh& unitSphere(int rings, int segments) {
    static std::map<std::pair<int, int>, Mesh> cache;
    // Rings come first, then segments: (3, 6) and (6, 3) are different spheres and need separate
    // entries.
    auto key = std::make_pair(rings, segments);
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, engine::makeSphere(0.5f, rings, segments)).first;
    return it->second;
}

}  // namespace

// The flag is read once, here. A builder made during the far run of a recipe stays a far builder
// until setFar changes it, whatever happens to the flag afterwards.
MeshBuilder::MeshBuilder() : far_(tBuildingFar) {}

// Reduces the side count for a far build according to how thick the part is. Below kFarThinLimb
// three sides are enough; thicker parts get half, rounded up but not under four: 16 becomes 8, 10
// becomes 5 and 6 becomes 4. On thick parts counts of four or fewer stay as they are.
int MeshBuilder::sides(int segments, float across) const {
    if (!far_) return segments;
    if (across < kFarThinLimb) return std::min(segments, 3);
    return segments > 4 ? std::max(4, (segments + 1) / 2) : segments;
}

// Adds a box with a chosen set of faces. A far build may take more of them away. A box that still
// has its six faces then goes in as the shared unit box; one with fewer gets a small mesh of its
// own, made of the faces that are left.
MeshBuilder& MeshBuilder::box(const glm::vec3& center, const glm::vec3& size, const glm::vec4& color,
                              const glm::vec3& euler, unsigned faces) {
    if (tooSmall(std::max({size.x, size.y, size.z}))) return *this;
    // Bits outside the six faces are cleared, so that the comparison with kFaceAll further down
    // holds.
    faces &= kFaceAll;
    if (far_) {
        // A bar's or a post's ends are specks; so is what is under a low part, which every view
        // looks down on from further off.
        const int longest = size.x >= size.y && size.x >= size.z ? 0 : size.y >= size.z ? 1 : 2;
        const int thinnest = size.x <= size.y && size.x <= size.z ? 0 : size.y <= size.z ? 1 : 2;
        // An axis owns two neighbouring mask bits, + before -, so 3u << (2 * axis) covers its
        // pair: for y that is bits 2 and 3. When both measures across the longest axis are under
        // kFarSmallest, the pair at the two ends is removed.
        if (size[(longest + 1) % 3] < kFarSmallest && size[(longest + 2) % 3] < kFarSmallest)
            faces &= ~(3u << (2 * longest));
        else if (size[thinnest] < kFarPane)  // a pane, a sign, a rib: only its two broad faces
            faces &= 3u << (2 * thinnest);
        // A turn about y alone leaves the -y face looking straight down. With a tilt about x or z
        // that face may look sideways and has to stay.
        if (euler.x == 0.0f && euler.z == 0.0f && center.y - size.y * 0.5f < kFarUnseenBelow)
            faces &= ~kFaceNegY;
    }
    if (faces == kFaceAll) {
        parts_.push_back({&unitBox(), engine::placement(center, euler, size), color});
        return *this;
    }
    // The reductions above can clear the mask completely, for instance when a thin far pane was
    // asked for one of its narrow edges; nothing is added then.
    if (faces == 0) return *this;
    // A unit box with only the wanted faces, placed like the full one.
    Mesh m;
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.0f, -1.0f}) {
            // The bit order is +x, -x, +y, -y, +z, -z: axis 1 with sign -1 gives bit 3, the
            // underside.
            const unsigned bit = 1u << (axis * 2 + (sign > 0 ? 0 : 1));
            if (!(faces & bit)) continue;
            glm::vec3 n(0.0f);
            n[axis] = sign;
            glm::vec3 u(0.0f), v(0.0f);
            // Taking the next two axes in cyclic order makes u x v point along the positive axis,
            // for x as for y and z, so one winding rule serves the three of them.
            u[(axis + 1) % 3] = 0.5f;
            v[(axis + 2) % 3] = 0.5f;
            const glm::vec3 c = n * 0.5f;
            const std::uint32_t i0 = m.addVertex(c - u - v, n, color);
            const std::uint32_t i1 = m.addVertex(c + u - v, n, color);
            const std::uint32_t i2 = m.addVertex(c + u + v, n, color);
            const std::uint32_t i3 = m.addVertex(c - u + v, n, color);
            // u x v points along +n: anticlockwise seen from outside on the + side.
            if (sign > 0) {
                m.addTriangle(i0, i1, i2);
                m.addTriangle(i0, i2, i3);
            } else {
                m.addTriangle(i0, i2, i1);
                m.addTriangle(i0, i3, i2);
            }
        }
    m.markChanged();
    // The colour already sits in the vertices. mesh() takes a copy, so the local mesh may go out
    // of scope here although build() comes later.
    return mesh(m, engine::placement(center, euler, size));
}

namespace {

// Adds triangle a b c, wound so that it faces along `out`.
void addFacing(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, const glm::vec3& out) {
    // The cross product tells which way a, b, c faces. If it points against `out`, two corners
    // change places; a triangle exactly edge-on to `out` keeps its order.
    const glm::vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    if (glm::dot(n, out) >= 0.0f)
        m.addTriangle(a, b, c);
    else
        m.addTriangle(a, c, b);
}

// A flat polygon of `segments` corners on the unit circle (radius 0.5) at height y, facing `up`.
void addPolygonCap(Mesh& m, int segments, float y, float up, const glm::vec4& color) {
    const glm::vec3 n(0.0f, up, 0.0f);
    // Indices count from here, since the caller's mesh may already hold side walls.
    const auto first = static_cast<std::uint32_t>(m.positions.size());
    for (int i = 0; i < segments; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
        m.addVertex({0.5f * std::cos(a), y, 0.5f * std::sin(a)}, n, color);
    }
    // A fan from the first corner: a polygon of n corners takes n - 2 triangles, five for a
    // heptagon.
    for (int i = 1; i + 1 < segments; ++i)
        addFacing(m, first, first + static_cast<std::uint32_t>(i), first + static_cast<std::uint32_t>(i + 1),
                  n);
}

}  // namespace

// A round part whose flat caps can be left out one by one. Neighbouring side faces share their
// normals, so the side shades as a smooth curve, while the caps carry vertices of their own and
// keep a hard rim.
MeshBuilder& MeshBuilder::prism(const glm::vec3& center, float radius, float height, const glm::vec4& color,
                                int segments, const glm::vec3& euler, bool topCap, bool bottomCap) {
    if (tooSmall(std::max(2 * radius, height))) return *this;
    // Three sides are the least that can enclose a volume, so a smaller request is raised to that.
    segments = std::max(sides(segments, 2 * radius), 3);
    Mesh m;
    const auto first = static_cast<std::uint32_t>(m.positions.size());
    for (int i = 0; i < segments; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
        const glm::vec3 n(std::cos(a), 0.0f, std::sin(a));
        // Two vertices for a corner, bottom then top: corner i has its bottom at first + 2i and
        // its top one index later.
        m.addVertex({0.5f * n.x, -0.5f, 0.5f * n.z}, n, color);
        m.addVertex({0.5f * n.x, 0.5f, 0.5f * n.z}, n, color);
    }
    for (int i = 0; i < segments; ++i) {
        const std::uint32_t b0 = first + 2u * static_cast<std::uint32_t>(i);
        // The remainder closes the ring: after the last corner comes corner 0 again.
        const std::uint32_t b1 = first + 2u * static_cast<std::uint32_t>((i + 1) % segments);
        const glm::vec3 out = m.normals[b0] + m.normals[b1];
        addFacing(m, b0, b1, b1 + 1, out);
        addFacing(m, b0, b1 + 1, b0 + 1, out);
    }
    if (topCap) addPolygonCap(m, segments, 0.5f, 1.0f, color);
    if (bottomCap) addPolygonCap(m, segments, -0.5f, -1.0f, color);
    m.markChanged();
    return mesh(m, engine::placement(center, euler, {2 * radius, height, 2 * radius}));
}

// A cone with flat faces. Unlike in prism, a side gets three vertices of its own with one common
// normal, so the edges between the sides stay sharp. With baseCap off the bottom is open.
MeshBuilder& MeshBuilder::pyramid(const glm::vec3& center, float radius, float height, const glm::vec4& color,
                                  int segments, const glm::vec3& euler, bool baseCap) {
    if (tooSmall(std::max(2 * radius, height))) return *this;
    segments = std::max(sides(segments, 2 * radius), 3);
    Mesh m;
    for (int i = 0; i < segments; ++i) {
        const float a0 = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = glm::two_pi<float>() * static_cast<float>(i + 1) / static_cast<float>(segments);
        const glm::vec3 p0(0.5f * std::cos(a0), -0.5f, 0.5f * std::sin(a0));
        const glm::vec3 p1(0.5f * std::cos(a1), -0.5f, 0.5f * std::sin(a1));
        const glm::vec3 tip(0.0f, 0.5f, 0.0f);
        // Normal of the face in the shape's final proportions (the placement rescales it).
        const glm::vec3 scale(2 * radius, height, 2 * radius);
        glm::vec3 n = glm::cross((tip - p0) * scale, (p1 - p0) * scale);
        if (glm::dot(n, p0 + p1) < 0.0f) n = -n;
        n = glm::normalize(n * scale);  // the placement's inverse transpose divides by scale again
        const std::uint32_t b0 = m.addVertex(p0, n, color);
        const std::uint32_t b1 = m.addVertex(p1, n, color);
        const std::uint32_t t = m.addVertex(tip, n, color);
        addFacing(m, b0, b1, t, glm::vec3(n.x, 0.0f, n.z));
    }
    if (baseCap) addPolygonCap(m, segments, -0.5f, -1.0f, color);
    m.markChanged();
    return mesh(m, engine::placement(center, euler, {2 * radius, height, 2 * radius}));
}

// A flat polygon with a single side: normal and winding both face +y until `euler` turns them. The
// height scale is 1 because there is no height to scale.
MeshBuilder& MeshBuilder::disc(const glm::vec3& center, float radius, const glm::vec4& color, int segments,
                               const glm::vec3& euler) {
    if (tooSmall(2 * radius)) return *this;
    Mesh m;
    addPolygonCap(m, std::max(sides(segments, 2 * radius), 3), 0.0f, 1.0f, color);
    m.markChanged();
    return mesh(m, engine::placement(center, euler, {2 * radius, 1.0f, 2 * radius}));
}

// Places the shared unit cylinder instead of making a mesh, so there is no choice of caps as in
// prism. The side count, already reduced for a far build, picks which of the shared cylinders is
// used.
MeshBuilder& MeshBuilder::cylinder(const glm::vec3& center, float radius, float height,
                                   const glm::vec4& color, int segments, const glm::vec3& euler) {
    if (tooSmall(std::max(2 * radius, height))) return *this;
    parts_.push_back({&unitCylinder(sides(segments, 2 * radius)),
                      engine::placement(center, euler, {2 * radius, height, 2 * radius}), color});
    return *this;
}

// Works as cylinder does, with the shared cone. Where flat faces or an open base are wanted,
// pyramid is the counterpart.
MeshBuilder& MeshBuilder::cone(const glm::vec3& center, float radius, float height, const glm::vec4& color,
                               int segments, const glm::vec3& euler) {
    if (tooSmall(std::max(2 * radius, height))) return *this;
    parts_.push_back({&unitCone(sides(segments, 2 * radius)),
                      engine::placement(center, euler, {2 * radius, height, 2 * radius}), color});
    return *this;
}

// An ellipsoid: the unit sphere has radius 0.5, so the three radii are doubled to give the scale.
// The size test goes by the largest of the three diameters.
MeshBuilder& MeshBuilder::sphere(const glm::vec3& center, const glm::vec3& radii, const glm::vec4& color,
                                 int rings, int segments) {
    if (tooSmall(2 * std::max({radii.x, radii.y, radii.z}))) return *this;
    // Far spheres keep their sides: with fewer, overlapping ones (a tree's crown) shade darker and
    // show other colours through each other.
    parts_.push_back({&unitSphere(rings, segments), engine::placement(center, {}, radii * 2.0f), color});
    return *this;
}

namespace {

// A value in 0..1 fixed for each point of an integer lattice.
float latticeNoise(int x, int z) {
    // The cast to unsigned makes negative lattice points wrap in a defined way, and the products
    // wrap too, where signed ones would be undefined on overflow. A point gives the same value in
    // every run.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(z) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // Sixteen bits of the hash over 65535 give 0..1 with both ends reachable.
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFFu) / 65535.0f;
}

// Smooth value noise at a world point, in -1..1: blotches of about `cell` metres.
float groundNoise(float x, float z, float cell) {
    const float fx = x / cell, fz = z / cell;
    // floor and not a plain cast, which rounds toward zero: x = -3 with a cell of 23 lies in cell
    // -1, at 0.87 of its width. A cast would fold the cells on both sides of zero together.
    const int ix = static_cast<int>(std::floor(fx)), iz = static_cast<int>(std::floor(fz));
    const float tx = fx - static_cast<float>(ix), tz = fz - static_cast<float>(iz);
    // Smoothstep weights. Their slope is zero at 0 and at 1, so that neighbouring cells join
    // without visible creases.
    const float sx = tx * tx * (3.0f - 2.0f * tx), sz = tz * tz * (3.0f - 2.0f * tz);
    const float a = latticeNoise(ix, iz), b = latticeNoise(ix + 1, iz);
    const float c = latticeNoise(ix, iz + 1), d = latticeNoise(ix + 1, iz + 1);
    // Mixes along x on the cell's two z edges, then between those edges along z, and stretches the
    // result from 0..1 to -1..1.
    return (a + (b - a) * sx + (c + (d - c) * sx - a - (b - a) * sx) * sz) * 2.0f - 1.0f;
}

}  // namespace

// Lays a level grid at height y. Corners are coloured from noise at their x and z, so two pieces
// that meet at the same points with the same colour and variation match there without a seam. min
// must lie below max on both axes: with one of them swapped the triangles would face down.
MeshBuilder& MeshBuilder::groundQuad(const glm::vec2& min, const glm::vec2& max, float y,
                                     const glm::vec4& color, float variation) {
    // Tiles of about kTile metres (at most kMaxTiles a side) share their corners, each corner a
    // little lighter or darker and warmer or cooler after where it lies, so that big fields, lawns
    // and water are not one flat colour.
    constexpr float kTile = 8.0f;
    constexpr int kMaxTiles = 32;
    const glm::vec2 size = glm::abs(max - min);
    // Strips (roads, kerbs, markings) keep one quad across but are tiled along: the sun's shadow
    // fades out toward the edge of its map by vertex, so a street-long quad whose corners lie
    // beyond the map would take no shadow at all. Short pieces keep one quad.
    constexpr float kLong = 20.0f;
    auto tiles = [&](float extent) {
        // An extent of 20 takes ceil(2.5) = 3 tiles and 19 stays one; 300 would need 38 but is
        // held at 32, with larger tiles to make up for it.
        return extent >= kLong ? std::clamp(static_cast<int>(std::ceil(extent / kTile)), 1, kMaxTiles) : 1;
    };
    const int nx = tiles(size.x), nz = tiles(size.y);
    const auto first = static_cast<std::uint32_t>(extra_.positions.size());
    for (int j = 0; j <= nz; ++j) {
        for (int i = 0; i <= nx; ++i) {
            const float x = min.x + (max.x - min.x) * static_cast<float>(i) / static_cast<float>(nx);
            const float z = min.y + (max.y - min.y) * static_cast<float>(j) / static_cast<float>(nz);
            const float light =
                0.65f * groundNoise(x, z, 23.0f) + 0.35f * groundNoise(x + 91.0f, z - 37.0f, 7.0f);
            // The shifted coordinates read another part of the noise, so warm and cool patches do
            // not simply follow the light and dark ones.
            const float warm = groundNoise(x - 211.0f, z + 17.0f, 31.0f);
            // With a variation of 0.1 the brightness runs from 0.9 to 1.1 of the given colour.
            glm::vec3 c = glm::vec3(color) * (1.0f + variation * light);
            // A positive `warm` lifts red and green and lowers blue, in proportion to the colour's
            // own channels; a negative one does the reverse.
            c += glm::vec3(0.6f, 0.35f, -0.5f) * (variation * 0.35f * warm) * glm::vec3(color);
            extra_.addVertex({x, y, z}, {0, 1, 0}, glm::vec4(glm::clamp(c, 0.0f, 1.0f), color.a));
        }
    }
    // Wound like quad(): anticlockwise seen from above.
    for (int j = 0; j < nz; ++j) {
        for (int i = 0; i < nx; ++i) {
            // A row holds nx + 1 corners, so the corner one tile further along z is nx + 1 indices
            // on.
            const std::uint32_t v00 = first + static_cast<std::uint32_t>(j * (nx + 1) + i);
            const std::uint32_t v10 = v00 + 1, v01 = v00 + static_cast<std::uint32_t>(nx + 1), v11 = v01 + 1;
            extra_.addTriangle(v01, v11, v10);
            extra_.addTriangle(v01, v10, v00);
        }
    }
    return *this;
}

// Builds the hull from flat pieces: six main faces, twelve strips along the edges and eight corner
// triangles. They go straight into extra_, already placed and turned, so no shared mesh stands
// behind them. The taper shrinks the top in x and z and so slants the sides, as on the cabin of a
// car.
MeshBuilder& MeshBuilder::bevelBox(const glm::vec3& center, const glm::vec3& size, float bevel,
                                   const glm::vec4& color, const glm::vec3& euler, const glm::vec2& taper) {
    if (tooSmall(std::max({size.x, size.y, size.z}))) return *this;
    const glm::vec3 h = size * 0.5f;
    // Far: no bevels (the corner triangles and edge strips are a pixel or less there).
    const float b = far_ ? 0.0f : std::clamp(bevel, 0.0f, std::min({h.x, h.y, h.z}) * 0.95f);
    const glm::mat4 place = engine::placement(center, euler);
    // The placement was given no scale, so its 3x3 part is a pure rotation and may turn a normal
    // directly.
    const glm::mat3 turn(place);
    // The three points of the corner (sx, sy, sz), one on each face that meets there.
    auto corner = [&](int sx, int sy, int sz, int axis) {
        // With h = (1, 1, 1) and b = 0.2 the corner (+, +, +) has the points (1, 0.8, 0.8), (0.8,
        // 1, 0.8) and (0.8, 0.8, 1) for the axes 0, 1 and 2.
        glm::vec3 p(static_cast<float>(sx) * (h.x - b), static_cast<float>(sy) * (h.y - b),
                    static_cast<float>(sz) * (h.z - b));
        p[axis] = static_cast<float>(axis == 0 ? sx : axis == 1 ? sy : sz) * h[axis];
        // Touches the upper corners alone, and before any rotation. A taper of (0.9, 0.8) leaves
        // 90% of the width and 80% of the depth at the top.
        if (sy > 0) p.x *= taper.x, p.z *= taper.y;
        return p;
    };
    // A flat face through the points, turned to face away from the box's centre.
    auto face = [&](std::initializer_list<glm::vec3> pts) {
        std::vector<glm::vec3> v(pts);
        glm::vec3 mid(0.0f);
        for (const glm::vec3& q : v) mid += q;
        mid /= static_cast<float>(v.size());
        glm::vec3 n = glm::cross(v[1] - v[0], v[2] - v[0]);
        // With b = 0 the two long edges of a bevel strip coincide and its area is zero; such a
        // strip is left out here.
        if (glm::length(n) < 1e-9f) return;
        // The box surrounds the origin of its own space, so the middle of a face points outward.
        // Reversing the corners together with the normal keeps winding and shading in agreement.
        if (glm::dot(n, mid) < 0.0f) std::reverse(v.begin(), v.end()), n = -n;
        n = glm::normalize(turn * n);
        std::vector<std::uint32_t> ids;
        for (const glm::vec3& q : v)
            ids.push_back(extra_.addVertex(glm::vec3(place * glm::vec4(q, 1.0f)), n, color));
        // A fan from the first corner, which is enough because these faces are convex.
        for (size_t i = 1; i + 1 < ids.size(); ++i) extra_.addTriangle(ids[0], ids[i], ids[i + 1]);
    };
    for (int axis = 0; axis < 3; ++axis)
        for (int s : {-1, 1}) {
            // The main face square to `axis` on side s.
            const int u = (axis + 1) % 3, w = (axis + 2) % 3;
            auto at = [&](int su, int sw) {
                int sg[3];
                sg[axis] = s, sg[u] = su, sg[w] = sw;
                return corner(sg[0], sg[1], sg[2], axis);
            };
            // The signs go round the face in order; crossing over would fold the quad into a bow
            // tie.
            face({at(-1, -1), at(1, -1), at(1, 1), at(-1, 1)});
        }
    for (int axis = 0; axis < 3; ++axis) {
        // The four bevels along the edges parallel to `axis`.
        const int u = (axis + 1) % 3, w = (axis + 2) % 3;
        for (int su : {-1, 1})
            for (int sw : {-1, 1}) {
                auto at = [&](int sa, int onAxis) {
                    int sg[3];
                    sg[axis] = sa, sg[u] = su, sg[w] = sw;
                    return corner(sg[0], sg[1], sg[2], onAxis);
                };
                // Joins the corner points that belong to face u with those that belong to face w.
                // They are also the border points of the two main faces, so no gap is left between
                // the pieces.
                face({at(-1, u), at(1, u), at(1, w), at(-1, w)});
            }
    }
    if (b == 0.0f) return *this;  // the corners would be points
    for (int sx : {-1, 1})
        for (int sy : {-1, 1})
            for (int sz : {-1, 1})
                face({corner(sx, sy, sz, 0), corner(sx, sy, sz, 1), corner(sx, sy, sz, 2)});
    return *this;
}

// A one-sided quad whose corners a, b, c, d run anticlockwise as seen from its front. The normal
// comes from a, b and c, so d should lie in their plane. With d equal to c it becomes a triangle,
// as on the electric box.
MeshBuilder& MeshBuilder::quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                               const glm::vec4& color) {
    if (tooSmall(std::max({glm::distance(a, b), glm::distance(b, c), glm::distance(a, c)}))) return *this;
    glm::vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    // If a, b and c lie on one line there is no normal to take; straight up is used then, and a
    // division by zero is avoided.
    n = len > 0 ? n / len : glm::vec3(0, 1, 0);
    const std::uint32_t ia = extra_.addVertex(a, n, color);
    const std::uint32_t ib = extra_.addVertex(b, n, color);
    const std::uint32_t ic = extra_.addVertex(c, n, color);
    const std::uint32_t id = extra_.addVertex(d, n, color);
    extra_.addTriangle(ia, ib, ic);
    extra_.addTriangle(ia, ic, id);
    return *this;
}

// Keeps a copy of the mesh. The copy is held through a unique_ptr so that its address, which
// parts_ remembers, stays the same while owned_ grows.
MeshBuilder& MeshBuilder::mesh(const Mesh& m, const glm::mat4& transform, const glm::vec4& tint) {
    owned_.push_back(std::make_unique<Mesh>(m));
    parts_.push_back({owned_.back().get(), transform, tint});
    return *this;
}

MeshBuilder& MeshBuilder::tube(const std::vector<Ring>& given, const Paint& paint, int segments,
                               bool capEnds) {
    // One ring spans nothing and fewer than three sides enclose nothing; such input adds no
    // geometry.
    if (given.size() < 2 || segments < 3) return *this;
    // Where each ring lies along the tube, 0..1 (for the paint).
    std::vector<float> alongOf;
    // Counted by ring and not by length: five rings lie at 0, 0.25, 0.5, 0.75 and 1 however far
    // apart they are. The thresholds in the paints rely on this.
    for (size_t i = 0; i < given.size(); ++i)
        alongOf.push_back(static_cast<float>(i) / static_cast<float>(given.size() - 1));
    std::vector<Ring> fewer;
    if (far_) {
        engine::Bounds across;
        float thickest = 0.0f;
        for (const Ring& r : given) {
            // A cube of the larger radius round the centre makes the tube look slightly bigger
            // than it is, which is good enough for a size test.
            const float big = std::max(r.radii.x, r.radii.y);
            thickest = std::max(thickest, big);
            across.encapsulate(r.center - glm::vec3(big));
            across.encapsulate(r.center + glm::vec3(big));
        }
        const glm::vec3 size = across.size();
        if (tooSmall(std::max({size.x, size.y, size.z}))) return *this;
        // Limbs a few pixels thick need no more than three sides; short tubes (a torso, a
        // skull) keep every other ring between their ends. Long ones (bodies painted with
        // stripes ring by ring) keep theirs.
        segments = sides(segments, 2.0f * thickest);
        if (given.size() >= 4 && given.size() <= 6) {
            // Of six rings 0, 2, 4 and 5 stay, of five 0, 2 and 4, of four 0, 2 and 3. A kept ring
            // takes its place along the tube with it, so the paint sees the same value there as in
            // the full tube.
            std::vector<float> kept;
            for (size_t i = 0; i < given.size(); ++i)
                if (i % 2 == 0 || i + 1 == given.size())
                    fewer.push_back(given[i]), kept.push_back(alongOf[i]);
            alongOf = kept;
        }
    }
    // `fewer` is still empty in a near build and for tubes with fewer than four or more than six
    // rings; the given rings are then used as they are, without a copy.
    const std::vector<Ring>& rings = fewer.empty() ? given : fewer;
    const size_t n = rings.size();
    // Each triangle faces the way its corners' normals point (anticlockwise about the outside).
    auto facing = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        // The summed normals are enough to tell outside from inside, so the loops below need not
        // care which way the path runs or how they order the corners.
        const glm::vec3 out = extra_.normals[a] + extra_.normals[b] + extra_.normals[c];
        const glm::vec3 face =
            glm::cross(extra_.positions[b] - extra_.positions[a], extra_.positions[c] - extra_.positions[a]);
        if (glm::dot(face, out) >= 0.0f) {
            extra_.addTriangle(a, b, c);
        } else {
            extra_.addTriangle(a, c, b);
        }
    };
    std::vector<std::uint32_t> start(n);
    std::vector<glm::vec3> tangents(n);
    for (size_t i = 0; i < n; ++i) {
        // The direction at a ring is taken from its two neighbours, and at the ends from the one
        // there is. Rings lying on top of each other give no direction and fall back to +z.
        const glm::vec3 prev = rings[i == 0 ? 0 : i - 1].center,
                        next = rings[i + 1 < n ? i + 1 : n - 1].center;
        glm::vec3 t = next - prev;
        tangents[i] = glm::length(t) > 1e-6f ? glm::normalize(t) : glm::vec3(0, 0, 1);
        // For a nearly vertical path +y is no use as a reference, because the cross product would
        // vanish, so -z takes its place. `up` then points to the back: a path straight up gives
        // right = (1, 0, 0) and up = (0, 0, -1).
        const glm::vec3 worldUp = std::abs(tangents[i].y) > 0.95f ? glm::vec3(0, 0, -1) : glm::vec3(0, 1, 0);
        const glm::vec3 right = glm::normalize(glm::cross(worldUp, tangents[i]));
        const glm::vec3 up = glm::cross(tangents[i], right);
        const float along = alongOf[i];
        // A negative radius is taken as zero, here and in ringSize.
        const glm::vec2 r = glm::max(rings[i].radii, glm::vec2(0.0f));
        start[i] = static_cast<std::uint32_t>(extra_.positions.size());
        const int count = r.x + r.y < 1e-5f ? 1 : segments;  // a point: one vertex
        for (int k = 0; k < count; ++k) {
            const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(segments);
            const float cs = std::cos(a), sn = std::sin(a);
            const glm::vec3 pos = rings[i].center + right * (cs * r.x) + up * (sn * r.y);
            // The normal of an ellipse leans toward its short axis, hence the division by the
            // radii; the floor of 0.001 keeps a flat ring from dividing by zero. A lone point
            // faces out along the path instead.
            glm::vec3 normal =
                count == 1
                    ? tangents[i] * (i == 0 ? -1.0f : 1.0f)
                    : glm::normalize(right * (cs / std::max(r.x, 1e-3f)) + up * (sn / std::max(r.y, 1e-3f)));
            // The sine goes in as `up` and the cosine as `side`. With 8 sides `up` takes the
            // values 0, +-0.71 and +-1, and a paint's threshold picks among those.
            extra_.addVertex(pos, normal, paint(along, sn, cs));
        }
    }
    // Repeats the test used when the vertices were laid down. The two have to agree, or the
    // indices below would run into the next ring.
    auto ringSize = [&](size_t i) {
        const glm::vec2 r = glm::max(rings[i].radii, glm::vec2(0.0f));
        return r.x + r.y < 1e-5f ? 1 : segments;
    };
    for (size_t i = 0; i + 1 < n; ++i) {
        // Two full rings give two triangles a side, a point next to a ring gives a fan of single
        // triangles, and two points in a row give nothing.
        const int ca = ringSize(i), cb = ringSize(i + 1);
        for (int k = 0; k < segments; ++k) {
            const auto k1 = static_cast<std::uint32_t>((k + 1) % segments);
            const auto kk = static_cast<std::uint32_t>(k);
            if (ca == 1 && cb == 1) break;
            if (ca == 1) {
                facing(start[i], start[i + 1] + kk, start[i + 1] + k1);
            } else if (cb == 1) {
                facing(start[i] + kk, start[i] + k1, start[i + 1]);
            } else {
                facing(start[i] + kk, start[i] + k1, start[i + 1] + k1);
                facing(start[i] + kk, start[i + 1] + k1, start[i + 1] + kk);
            }
        }
    }
    // Flat caps on open ends, facing out along the path.
    for (size_t end : {size_t{0}, n - 1}) {
        // An end that is a point is closed already and needs no cap.
        if (ringSize(end) == 1 || !capEnds) continue;
        const glm::vec3 out = tangents[end] * (end == 0 ? -1.0f : 1.0f);
        const float along = end == 0 ? 0.0f : 1.0f;
        const std::uint32_t centre = extra_.addVertex(rings[end].center, out, paint(along, 0.0f, 0.0f));
        std::vector<std::uint32_t> rim(static_cast<size_t>(segments));
        // The rim is copied together with its colours, because a cap's normals point along the
        // path while those of the wall point outward; shared vertices would round off the edge in
        // the shading.
        for (int k = 0; k < segments; ++k)
            rim[static_cast<size_t>(k)] =
                extra_.addVertex(extra_.positions[start[end] + static_cast<std::uint32_t>(k)], out,
                                 extra_.colors[start[end] + static_cast<std::uint32_t>(k)]);
        for (int k = 0; k < segments; ++k)
            facing(centre, rim[static_cast<size_t>(k)], rim[static_cast<size_t>((k + 1) % segments)]);
    }
    return *this;
}

// Joins the geometry added directly and the merged parts into one mesh. The builder is left as it
// was, so it can be added to and built again.
Mesh MeshBuilder::build() const {
    // The quads first: windows, panes and stickers lie just in front of the walls and bodies they
    // are on, so drawn first they hide those pixels of the wall before it is shaded.
    Mesh out = extra_;
    const Mesh parts = engine::mergeMeshes(parts_);
    const auto base = static_cast<std::uint32_t>(out.positions.size());
    out.positions.insert(out.positions.end(), parts.positions.begin(), parts.positions.end());
    out.normals.insert(out.normals.end(), parts.normals.begin(), parts.normals.end());
    out.colors.insert(out.colors.end(), parts.colors.begin(), parts.colors.end());
    // The parts' indices count from their own first vertex and have to be moved past the vertices
    // of extra_.
    for (std::uint32_t i : parts.indices) out.indices.push_back(base + i);
    out.markChanged();
    return out;
}

// ---- object helpers -------------------------------------------------------------------------

GameObject* makeObject(const std::string& name, Transform* parent, const glm::vec3& position,
                       float yawDegrees) {
    // Position and yaw are set in the parent's space.
    GameObject* o = GameObject::create(name, parent);
    o->transform().setLocalPosition(position);
    if (yawDegrees != 0.0f) o->transform().setLocalEulerAngles({0.0f, yawDegrees, 0.0f});
    return o;
}

void addMesh(GameObject* object, std::shared_ptr<const Mesh> mesh, const glm::vec4& tint) {
    object->addComponent<engine::MeshRenderer>(std::move(mesh), tint);
}

// The child takes the parent's layer as it is at this moment; the makers that end in finish set it
// again on the whole tree. The order of calls matters, since children are told apart by index,
// such as the fire as child 0.
GameObject* addMeshChild(GameObject* parent, const std::string& name, std::shared_ptr<const Mesh> mesh,
                         bool active, const glm::vec3& localPosition, const glm::vec4& tint) {
    GameObject* c = makeObject(name, &parent->transform(), localPosition);
    addMesh(c, std::move(mesh), tint);
    c->setLayer(parent->layer());
    if (!active) c->setActive(false);
    return c;
}

void addBoundsCollider(GameObject* object, const engine::Bounds& bounds, float inset) {
    // The inset comes off both sides of an axis: a width of 2 with an inset of 0.1 leaves 1.8. No
    // side gets thinner than 0.2, so a flat model such as the wooden fence, 0.16 deep, still has a
    // body to hit.
    glm::vec3 size = glm::max(bounds.size() - glm::vec3(2.0f * inset), glm::vec3(0.2f));
    object->addComponent<engine::BoxCollider>(size, bounds.center());
}

void setLayerRecursive(GameObject* object, int layer) {
    object->setLayer(layer);
    // Goes down through grandchildren too, such as the fire below a bus stop's wreck.
    for (Transform* c : object->transform().children()) setLayerRecursive(c->gameObject(), layer);
}

// ---- palette ----------------------------------------------------------------------------------

namespace {

const glm::vec4 kBlack = rgb(25, 25, 28);
const glm::vec4 kTyre = rgb(30, 30, 32);
const glm::vec4 kGlass = rgb(70, 95, 120);
const glm::vec4 kGlassLight = rgb(150, 185, 210);
const glm::vec4 kMetal = rgb(140, 144, 150);
const glm::vec4 kDarkMetal = rgb(75, 78, 84);
const glm::vec4 kWood = rgb(130, 88, 52);
const glm::vec4 kDarkWood = rgb(92, 62, 38);
const glm::vec4 kLampLight = rgb(255, 240, 170);
const glm::vec4 kRed = rgb(200, 40, 35);
const glm::vec4 kWhite = rgb(235, 235, 230);
const glm::vec4 kYellow = rgb(240, 200, 40);
const glm::vec4 kOrange = rgb(240, 120, 30);
const glm::vec4 kLeaf = rgb(70, 140, 55);
const glm::vec4 kLeafDark = rgb(45, 105, 45);
const glm::vec4 kBark = rgb(105, 75, 50);

using Rng = std::mt19937;
float frand(Rng& r, float lo, float hi) {
    // A call draws from the generator and moves it on. Adding, dropping or reordering calls, of
    // this or of irand, changes what a given seed produces.
    return std::uniform_real_distribution<float>(lo, hi)(r);
}
int irand(Rng& r, int lo, int hiInclusive) {
    return std::uniform_int_distribution<int>(lo, hiInclusive)(r);
}

int wrapVariant(int v, int n) {
    // Folds any integer into 0..n-1. The remainder of a negative number is negative in C++, hence
    // the second step: -1 with n = 3 gives -1 first and then 2. n must be positive.
    return ((v % n) + n) % n;
}

// The flames and smoke shown by a burning wreck; about 1 m tall, scaled by its child.
MeshPtr fireMesh() {
    return cachedMesh("fire", [] {
        MeshBuilder b;
        b.cone({0, 0.45f, 0}, 0.45f, 0.9f, kOrange, 6);
        b.cone({0.25f, 0.35f, 0.15f}, 0.28f, 0.7f, rgb(250, 170, 40), 6);
        b.cone({-0.22f, 0.32f, -0.1f}, 0.25f, 0.64f, rgb(255, 210, 70), 6);
        b.cone({0.0f, 0.7f, -0.05f}, 0.2f, 0.6f, rgb(255, 230, 120), 5);
        b.box({0.05f, 1.25f, 0}, {0.5f, 0.35f, 0.5f}, rgb(60, 60, 62), {0, 20, 10});
        b.box({-0.1f, 1.55f, 0.1f}, {0.4f, 0.3f, 0.4f}, rgb(85, 85, 88), {10, 45, 0});
        return b.build();
    });
}

// A burning child (child 0 of a vehicle, boat, tanker...), inactive until a hit turns it on.
GameObject* addFireChild(GameObject* parent, const glm::vec3& at, float scale) {
    // addMesh puts a component on the parent and not a child, so the fire is child 0 as long as
    // nothing else is added as a child before it.
    GameObject* f = addMeshChild(parent, "Fire", fireMesh(), false, at);
    f->transform().setLocalScale(glm::vec3(scale));
    return f;
}

// Tag, layer and the far versions of every mesh of a model.
GameObject* finish(GameObject* root, const std::string& tag, int layer) {
    // The last step of a maker: a child added afterwards would miss both the layer and the far
    // mesh. The tag goes on the root alone.
    root->setTag(tag);
    setLayerRecursive(root, layer);
    // The true asks for inactive objects too, so that fires and broken states which are hidden for
    // now get their far meshes as well. Where no lighter version exists farMesh becomes null.
    for (engine::MeshRenderer* r : root->getComponentsInChildren<engine::MeshRenderer>(true)) {
        r->farMesh = farVersion(r->mesh);
        r->farDistance = farDistanceFor(layer);
    }
    return root;
}

// A root with one shared mesh and a collider around it.
GameObject* simpleProp(const std::string& name, const SpawnArgs& a, MeshPtr mesh, float inset = 0.0f,
                       const glm::vec4& tint = glm::vec4(1.0f)) {
    GameObject* o = makeObject(name, a.parent, a.position, a.yaw);
    // Has to come before addMesh, because the mesh pointer is moved away there.
    addBoundsCollider(o, mesh->bounds(), inset);
    addMesh(o, std::move(mesh), tint);
    return o;
}

// ---- street furniture -------------------------------------------------------------------------

GameObject* makeHydrant(const SpawnArgs& a) {
    auto m = cachedMesh("hydrant", [] {
        MeshBuilder b;
        // The foot keeps 8 sides (its corners give the collider its depth); the caps resting on
        // the ground or inside the next part are left out.
        b.prism({0, 0.05f, 0}, 0.22f, 0.1f, kRed, 8, {}, true, false);
        b.prism({0, 0.4f, 0}, 0.16f, 0.7f, kRed, 6, {}, false, false);
        b.prism({0, 0.8f, 0}, 0.19f, 0.1f, rgb(220, 60, 40), 6, {}, true, false);
        b.sphere({0, 0.88f, 0}, {0.15f, 0.12f, 0.15f}, kRed, 3, 6);
        // Turned 90 degrees about z, a prism's top faces -x. The outlet on the +x side therefore
        // shows its bottom cap and the one at -x its top cap.
        b.prism({0.2f, 0.55f, 0}, 0.07f, 0.16f, kYellow, 6, {0, 0, 90}, false, true);
        b.prism({-0.2f, 0.55f, 0}, 0.07f, 0.16f, kYellow, 6, {0, 0, 90}, true, false);
        b.prism({0, 0.5f, 0.18f}, 0.09f, 0.14f, kYellow, 6, {90, 0, 0}, true, false);
        return b.build();
    });
    return finish(simpleProp("Hydrant", a, m), "Hydrant", kLayerProps);
}

GameObject* makeStreetLight(const SpawnArgs& a) {
    // The lamp hangs over +z: place it with +z toward the road.
    auto m = cachedMesh("streetlight", [] {
        MeshBuilder b;
        if (!b.far())
            b.prism({0, 0.15f, 0}, 0.22f, 0.3f, kDarkMetal, 6, {}, true, false);  // far: one with the pole
        b.prism({0, 3.3f, 0}, 0.09f, 6.4f, kDarkMetal, 5, {}, true, false);
        b.box({0, 6.45f, 0.8f}, {0.12f, 0.12f, 1.7f}, kDarkMetal, {},
              MeshBuilder::kFaceAll & ~(MeshBuilder::kFaceNegZ | MeshBuilder::kFacePosZ));
        b.box({0, 6.35f, 1.6f}, {0.4f, 0.18f, 0.7f}, kDarkMetal);
        // The glowing pane under the housing: only its underside shows.
        b.quad({-0.16f, 6.21f, 1.3f}, {0.16f, 6.21f, 1.3f}, {0.16f, 6.21f, 1.9f}, {-0.16f, 6.21f, 1.9f},
               kLampLight);
        return b.build();
    });
    GameObject* o = makeObject("StreetLight", a.parent, a.position, a.yaw);
    // A slim column round the pole. A box from the mesh bounds would also fill the space under the
    // lamp, which reaches almost 2 m out over the road.
    o->addComponent<engine::BoxCollider>(glm::vec3(0.5f, 6.6f, 0.5f), glm::vec3(0, 3.3f, 0));
    addMesh(o, m);
    return finish(o, "StreetLight", kLayerProps);
}

GameObject* makeElectroPole(const SpawnArgs& a) {
    auto m = cachedMesh("electropole", [] {
        MeshBuilder b;
        b.prism({0, 4.5f, 0}, 0.16f, 9.0f, kDarkWood, 6, {}, true, false);
        b.box({0, 8.3f, 0}, {2.4f, 0.16f, 0.16f}, kDarkWood);
        // The insulators stand on the cross-arm: its top is at 8.3 + 0.08 and their foot at 8.5 -
        // 0.12, both 8.38. That hidden end gets no cap.
        for (float x : {-1.05f, -0.35f, 0.35f, 1.05f})
            b.prism({x, 8.5f, 0}, 0.06f, 0.24f, rgb(120, 150, 140), 4, {}, true, false);
        b.prism({0.3f, 6.8f, 0}, 0.28f, 0.7f, kMetal, 6);
        return b.build();
    });
    GameObject* o = makeObject("ElectroPole", a.parent, a.position, a.yaw);
    // Covers the pole and the transformer beside it in part; the 2.4 m cross-arm sticks out of the
    // collider on both sides.
    o->addComponent<engine::BoxCollider>(glm::vec3(0.6f, 9.0f, 0.6f), glm::vec3(0, 4.5f, 0));
    addMesh(o, m);
    return finish(o, "ElectroPole", kLayerProps);
}

GameObject* makeWoodFence(const SpawnArgs& a) {
    // A 4 m section along local x.
    auto m = cachedMesh("woodfence", [] {
        MeshBuilder b;
        // The outer posts stand 0.1 m in from the ends of the 4 m rails, so sections set 4 m apart
        // meet rail to rail.
        for (float x : {-1.9f, 0.0f, 1.9f})
            b.box({x, 0.6f, 0}, {0.16f, 1.2f, 0.16f}, kDarkWood, {},
                  MeshBuilder::kFaceAll & ~MeshBuilder::kFaceNegY);
        b.box({0, 0.95f, 0}, {4.0f, 0.14f, 0.08f}, kWood);
        b.box({0, 0.5f, 0}, {4.0f, 0.14f, 0.08f}, kWood);
        return b.build();
    });
    return finish(simpleProp("WoodFench", a, m), "WoodFench", kLayerProps);
}

GameObject* makeMailBox(const SpawnArgs& a) {
    auto m = cachedMesh("mailbox", [] {
        MeshBuilder b;
        b.box({0, 0.45f, 0}, {0.1f, 0.9f, 0.1f}, kDarkMetal);
        b.box({0, 1.05f, 0}, {0.5f, 0.5f, 0.6f}, rgb(40, 80, 170));
        // Lies along z with its axis at the top of the box (1.05 + 0.25), so that its upper half
        // shows as a rounded lid.
        b.cylinder({0, 1.3f, 0}, 0.25f, 0.6f, rgb(40, 80, 170), 8, {90, 0, 0});
        b.box({0, 1.12f, 0.31f}, {0.3f, 0.06f, 0.02f}, kWhite);
        return b.build();
    });
    return finish(simpleProp("MailBox", a, m), "MailBox", kLayerProps);
}

GameObject* makeDumpster(const SpawnArgs& a) {
    const glm::vec4 green = rgb(40, 110, 60);
    auto closed = cachedMesh("dumpster_closed", [green] {
        MeshBuilder b;
        b.box({0, 0.75f, 0}, {2.0f, 1.2f, 1.2f}, green);
        b.box({0, 1.4f, 0}, {2.05f, 0.1f, 1.25f}, rgb(30, 85, 45));
        for (float x : {-0.8f, 0.8f})
            for (float z : {-0.45f, 0.45f}) b.cylinder({x, 0.08f, z}, 0.08f, 0.16f, kBlack, 6, {0, 0, 90});
        return b.build();
    });
    auto open = cachedMesh("dumpster_open", [green] {
        MeshBuilder b;
        b.box({0, 0.75f, 0}, {2.0f, 1.2f, 1.2f}, rgb(35, 90, 50), {0, 0, 8});
        b.box({0, 1.6f, -0.75f}, {2.05f, 0.1f, 1.25f}, rgb(30, 85, 45), {-70, 0, 0});
        b.sphere({0.9f, 0.3f, 1.0f}, {0.35f, 0.3f, 0.35f}, kBlack, 3, 6);
        b.sphere({-0.5f, 0.25f, 1.2f}, {0.3f, 0.25f, 0.3f}, rgb(50, 50, 55), 3, 6);
        b.box({0.2f, 0.1f, 1.4f}, {0.5f, 0.2f, 0.4f}, rgb(170, 130, 80), {0, 30, 0});
        b.box({0, 1.5f, 0}, {1.8f, 0.3f, 1.0f}, rgb(120, 100, 70));
        return b.build();
    });
    GameObject* o = makeObject("Dumpster", a.parent, a.position, a.yaw);
    // Sized from the closed state and left alone when the children are switched, so the bin keeps
    // the same body whichever of them is showing.
    addBoundsCollider(o, closed->bounds());
    // The open state is child 0 and hidden, the closed one child 1 and shown. The electric box
    // puts its broken and intact states in the same order.
    addMeshChild(o, "Open", open, false);
    addMeshChild(o, "Closed", closed, true);
    return finish(o, "Dumpster", kLayerProps);
}

GameObject* makeGarbageCan(const SpawnArgs& a) {
    auto m = cachedMesh("garbagecan", [] {
        MeshBuilder b;
        // Neither end can be seen: the lid covers the top and the can stands on its bottom.
        b.prism({0, 0.45f, 0}, 0.3f, 0.9f, rgb(110, 115, 120), 10, {}, false, false);
        b.prism({0, 0.93f, 0}, 0.33f, 0.08f, rgb(90, 95, 100), 10, {}, true, false);
        b.box({0, 1.0f, 0}, {0.2f, 0.06f, 0.06f}, kDarkMetal, {},
              MeshBuilder::kFaceAll & ~MeshBuilder::kFaceNegY);
        return b.build();
    });
    return finish(simpleProp("GarbageCan", a, m), "GarbageCan", kLayerProps);
}

GameObject* makeGarbageBag(const SpawnArgs& a) {
    auto m = cachedMesh("garbagebag", [] {
        MeshBuilder b;
        b.sphere({0, 0.32f, 0}, {0.38f, 0.32f, 0.34f}, rgb(30, 30, 34), 4, 8);
        b.cone({0, 0.72f, 0}, 0.1f, 0.2f, rgb(30, 30, 34), 5);
        return b.build();
    });
    return finish(simpleProp("GarbageBag", a, m), "GarbageBag", kLayerProps);
}

GameObject* makeElectricBox(const SpawnArgs& a) {
    const glm::vec4 body = rgb(120, 140, 125);
    auto intact = cachedMesh("ebox_intact", [body] {
        MeshBuilder b;
        b.box({0, 0.1f, 0}, {1.6f, 0.2f, 0.9f}, rgb(150, 150, 145));
        b.box({0, 0.95f, 0}, {1.4f, 1.5f, 0.7f}, body);
        b.box({0, 1.75f, 0}, {1.5f, 0.1f, 0.8f}, rgb(100, 115, 105));
        b.box({-0.34f, 0.95f, 0.36f}, {0.6f, 1.3f, 0.02f}, rgb(110, 128, 114));
        b.box({0.34f, 0.95f, 0.36f}, {0.6f, 1.3f, 0.02f}, rgb(110, 128, 114));
        // The last corner is given twice, which makes the quad a triangle. It lies at z = 0.38, in
        // front of the doors, whose faces end at 0.37.
        b.quad({-0.15f, 1.25f, 0.38f}, {0.15f, 1.25f, 0.38f}, {0.0f, 1.5f, 0.38f}, {0.0f, 1.5f, 0.38f},
               kYellow);
        b.box({0, 1.3f, 0.375f}, {0.22f, 0.2f, 0.01f}, kYellow);
        return b.build();
    });
    auto broken = cachedMesh("ebox_broken", [body] {
        MeshBuilder b;
        b.box({0, 0.1f, 0}, {1.6f, 0.2f, 0.9f}, rgb(150, 150, 145));
        b.box({0.1f, 0.8f, -0.1f}, {1.4f, 1.3f, 0.7f}, rgb(70, 80, 72), {-12, 0, 9});
        b.box({-0.7f, 0.3f, 0.7f}, {0.6f, 1.3f, 0.04f}, rgb(110, 128, 114), {-80, 20, 0});
        for (int i = 0; i < 6; ++i) {
            // 1.05 radians is close to a sixth of a turn, so the six small cubes form a ring; i %
            // 3 sets them at heights 1.6, 1.75 and 1.9 in turn.
            const float ang = static_cast<float>(i) * 1.05f;
            b.box({0.5f * std::cos(ang), 1.6f + 0.15f * static_cast<float>(i % 3), 0.5f * std::sin(ang)},
                  {0.12f, 0.12f, 0.12f}, i % 2 ? rgb(255, 255, 150) : rgb(120, 200, 255), {45, 45, 0});
        }
        b.box({0, 1.9f, 0}, {0.6f, 0.4f, 0.6f}, rgb(60, 60, 62), {20, 30, 0});
        return b.build();
    });
    GameObject* o = makeObject("ElectricBox", a.parent, a.position, a.yaw);
    addBoundsCollider(o, intact->bounds());
    addMeshChild(o, "Broken", broken, false);
    addMeshChild(o, "Intact", intact, true);
    return finish(o, "Electric_Boxes", kLayerProps);
}

GameObject* makeRoadBarrier(const SpawnArgs& a) {
    auto m = cachedMesh("roadbarrier", [] {
        MeshBuilder b;
        // Feet on the ground, posts in the feet, the panels butt onto each other and the posts.
        for (float x : {-0.9f, 0.9f}) {
            b.box({x, 0.5f, 0}, {0.08f, 1.0f, 0.08f}, kWhite, {},
                  MeshBuilder::kFaceAll & ~MeshBuilder::kFaceNegY);
            b.box({x, 0.04f, 0}, {0.12f, 0.08f, 0.7f}, kDarkMetal, {},
                  MeshBuilder::kFaceAll & ~MeshBuilder::kFaceNegY);
        }
        // Six panels of 0.3 m, centred from -0.75 to 0.75, fill the 1.8 m between the posts at
        // -0.9 and 0.9. The colours alternate, beginning with red.
        for (int i = 0; i < 6; ++i)
            b.box({-0.75f + 0.3f * static_cast<float>(i), 0.85f, 0}, {0.3f, 0.25f, 0.05f},
                  i % 2 ? kWhite : kRed, {},
                  MeshBuilder::kFaceAll & ~(MeshBuilder::kFacePosX | MeshBuilder::kFaceNegX));
        b.box({0, 0.4f, 0}, {1.8f, 0.08f, 0.05f}, kWhite);
        return b.build();
    });
    return finish(simpleProp("RoadBarrier", a, m), "RoadBarrier", kLayerProps);
}

GameObject* makeChair(const SpawnArgs& a) {
    auto m = cachedMesh("chair", [] {
        MeshBuilder b;
        for (float x : {-0.2f, 0.2f})
            for (float z : {-0.2f, 0.2f}) b.box({x, 0.22f, z}, {0.05f, 0.44f, 0.05f}, kDarkWood);
        b.box({0, 0.46f, 0}, {0.48f, 0.05f, 0.48f}, kWood);
        b.box({0, 0.75f, -0.22f}, {0.48f, 0.55f, 0.05f}, kWood);
        return b.build();
    });
    return finish(simpleProp("Chair_Wood", a, m), "Chair_Wood", kLayerProps);
}

GameObject* makeBench(const SpawnArgs& a) {
    auto m = cachedMesh("bench", [] {
        MeshBuilder b;
        for (float x : {-0.8f, 0.8f}) {
            b.box({x, 0.22f, 0}, {0.08f, 0.44f, 0.5f}, kDarkMetal, {},
                  MeshBuilder::kFaceAll & ~MeshBuilder::kFaceNegY);
            b.box({x, 0.6f, -0.22f}, {0.08f, 0.5f, 0.06f}, kDarkMetal);
        }
        if (b.far()) {  // the slats run together
            // These slabs cover the same outline as the slats of the near version: a seat 0.42
            // deep, as three slats of 0.12 set 0.15 apart, and a back from 0.57 to 0.83 m. The
            // silhouette does not jump when the meshes change over.
            b.box({0, 0.46f, 0}, {1.9f, 0.05f, 0.42f}, kWood);
            b.box({0, 0.7f, -0.24f}, {1.9f, 0.26f, 0.04f}, kWood);
        } else {
            for (float z : {-0.15f, 0.0f, 0.15f}) b.box({0, 0.46f, z}, {1.9f, 0.05f, 0.12f}, kWood);
            for (float y : {0.62f, 0.78f}) b.box({0, y, -0.24f}, {1.9f, 0.1f, 0.04f}, kWood);
        }
        return b.build();
    });
    return finish(simpleProp("Bench", a, m), "Bench", kLayerProps);
}

GameObject* makePaperBox(const SpawnArgs& a) {
    auto m = cachedMesh("paperbox", [] {
        MeshBuilder b;
        b.box({0, 0.3f, 0}, {0.7f, 0.6f, 0.6f}, rgb(185, 145, 95));
        b.box({0, 0.6f, 0}, {0.72f, 0.02f, 0.1f}, rgb(215, 195, 150));
        b.box({0.15f, 0.85f, 0.05f}, {0.45f, 0.5f, 0.4f}, rgb(170, 130, 85), {0, 25, 0});
        return b.build();
    });
    return finish(simpleProp("Box_Paper", a, m), "Box_Paper", kLayerProps);
}

GameObject* makeIronFence(const SpawnArgs& a) {
    // A 3 m railing along local x.
    auto m = cachedMesh("ironfence", [] {
        MeshBuilder b;
        // Bars and rails show only their sides: their ends stand on the ground or in the posts
        // (the two end bars would sit wholly inside the posts, so there are none).
        constexpr unsigned kSides =
            MeshBuilder::kFacePosX | MeshBuilder::kFaceNegX | MeshBuilder::kFacePosZ | MeshBuilder::kFaceNegZ;
        constexpr unsigned kRailFaces =
            MeshBuilder::kFacePosY | MeshBuilder::kFaceNegY | MeshBuilder::kFacePosZ | MeshBuilder::kFaceNegZ;
        // Far: half the bars, thicker, seen only from the front and the back.
        const int every = b.far() ? 2 : 1;
        const float bar = b.far() ? 0.08f : 0.05f;
        const unsigned barFaces = b.far() ? MeshBuilder::kFacePosZ | MeshBuilder::kFaceNegZ : kSides;
        // Near, i runs from 1 to 9 and gives nine bars; far, it takes 2, 4, 6 and 8. Positions 0
        // and 10 are where the posts stand.
        for (int i = every; i < 10; i += every)
            b.box({-1.5f + 0.3f * static_cast<float>(i), 0.75f, 0}, {bar, 1.5f, bar}, kBlack, {}, barFaces);
        b.box({0, 1.4f, 0}, {3.0f, 0.07f, 0.07f}, kBlack, {}, kRailFaces);
        b.box({0, 0.2f, 0}, {3.0f, 0.07f, 0.07f}, kBlack, {}, kRailFaces);
        for (float x : {-1.5f, 1.5f})
            b.box({x, 0.8f, 0}, {0.14f, 1.6f, 0.14f}, rgb(45, 45, 50), {},
                  MeshBuilder::kFaceAll & ~MeshBuilder::kFaceNegY);
        return b.build();
    });
    return finish(simpleProp("IronFence", a, m), "Fench_Iron", kLayerProps);
}

GameObject* makeWall(const SpawnArgs& a) {
    auto m = cachedMesh("wall", [] {
        MeshBuilder b;
        b.box({0, 0.6f, 0}, {4.0f, 1.2f, 0.45f}, rgb(165, 85, 60));
        b.box({0, 1.25f, 0}, {4.1f, 0.1f, 0.55f}, rgb(190, 180, 165));
        // Single bricks on the +z side, their fronts 1 cm proud of the wall (0.235 against 0.225),
        // at heights 0.35 and 0.65 in turn.
        for (int i = 0; i < 4; ++i)
            b.box({-1.5f + static_cast<float>(i), 0.35f + 0.3f * static_cast<float>(i % 2), 0.23f},
                  {0.5f, 0.12f, 0.01f}, rgb(145, 70, 50));
        return b.build();
    });
    return finish(simpleProp("Wall", a, m), "Wall", kLayerProps);
}

GameObject* makeBusStop(const SpawnArgs& a) {
    // The shelter opens toward +z (the kerb).
    auto m = cachedMesh("busstop", [] {
        MeshBuilder b;
        const glm::vec4 frame = rgb(60, 100, 150);
        // Posts and legs stand on the ground and run into the roof; the roof's two slabs touch;
        // the poster and the sign's plate are single faces on what carries them.
        constexpr unsigned kNoEnds =
            MeshBuilder::kFaceAll & ~(MeshBuilder::kFaceNegY | MeshBuilder::kFacePosY);
        for (float x : {-1.9f, 1.9f}) b.box({x, 1.25f, -0.6f}, {0.1f, 2.5f, 0.1f}, frame, {}, kNoEnds);
        for (float x : {-1.9f, 1.9f}) b.box({x, 1.25f, 0.55f}, {0.1f, 2.5f, 0.1f}, frame, {}, kNoEnds);
        b.box({0, 2.55f, 0}, {4.2f, 0.14f, 1.6f}, rgb(220, 220, 225), {},
              MeshBuilder::kFaceAll & ~MeshBuilder::kFacePosY);
        b.box({0, 2.65f, 0.0f}, {4.2f, 0.06f, 1.6f}, frame, {},
              MeshBuilder::kFaceAll & ~MeshBuilder::kFaceNegY);
        b.box({0, 1.35f, -0.6f}, {3.7f, 2.1f, 0.05f}, kGlassLight);
        b.box({-1.9f, 1.35f, 0.0f}, {0.05f, 2.1f, 1.1f}, kGlassLight);
        b.quad({0.65f, 0.55f, -0.54f}, {1.75f, 0.55f, -0.54f}, {1.75f, 2.15f, -0.54f}, {0.65f, 2.15f, -0.54f},
               rgb(240, 150, 40));
        if (!b.far()) {  // the bench behind the glass
            b.box({-0.3f, 0.48f, -0.35f}, {2.4f, 0.08f, 0.4f}, kWood);
            b.box({-0.3f, 0.24f, -0.35f}, {0.1f, 0.48f, 0.3f}, kDarkMetal, {}, kNoEnds);
        }
        b.box({2.4f, 1.6f, 0.6f}, {0.08f, 3.2f, 0.08f}, kDarkMetal, {}, kNoEnds);
        b.box({2.4f, 3.0f, 0.6f}, {0.6f, 0.6f, 0.06f}, rgb(30, 90, 180));
        b.quad({2.25f, 2.85f, 0.64f}, {2.55f, 2.85f, 0.64f}, {2.55f, 3.15f, 0.64f}, {2.25f, 3.15f, 0.64f},
               kWhite);
        return b.build();
    });
    auto wreck = cachedMesh("busstop_wreck", [] {
        MeshBuilder b;
        // Eight pieces of glass in a row from x = -1.6 to 1.55. The sine and the growing turn
        // scatter them without random numbers, so that both runs of the recipe give the same heap.
        for (int i = 0; i < 8; ++i)
            b.box({-1.6f + 0.45f * static_cast<float>(i), 0.05f, 0.4f * std::sin(static_cast<float>(i))},
                  {0.3f, 0.04f, 0.25f}, kGlassLight, {0, 30.0f * static_cast<float>(i), 0});
        return b.build();
    });
    GameObject* o = makeObject("BusStation", a.parent, a.position, a.yaw);
    o->addComponent<engine::BoxCollider>(glm::vec3(4.4f, 2.8f, 1.7f), glm::vec3(0, 1.4f, 0));
    addMesh(o, m);
    // The wreck starts hidden, while the fire below it is active in itself: switching on this one
    // child brings up both.
    GameObject* w = addMeshChild(o, "Wreck", wreck, false);
    GameObject* f = addMeshChild(w, "Fire", fireMesh(), true, {0.5f, 0.0f, 0.0f});
    f->transform().setLocalScale(glm::vec3(1.4f));
    return finish(o, "busstation", kLayerProps);
}

// ---- trees and plants ---------------------------------------------------------------------------

GameObject* makePalm(const SpawnArgs& a) {
    auto m = cachedMesh("palm", [] {
        MeshBuilder b;
        float x = 0.0f;
        // The trunk leans because x moves on by 0.09 a piece. The pieces are 1.15 long and set 1.1
        // apart, which leaves an overlap of 0.05; after the loop x is 0.54, and the crown goes
        // there.
        for (int i = 0; i < 6; ++i) {
            const float y = 0.6f + 1.1f * static_cast<float>(i);
            // Each piece overlaps the next and the crown hides the last one's top: no caps.
            b.prism({x, y, 0}, 0.24f - 0.02f * static_cast<float>(i), 1.15f, i % 2 ? kBark : rgb(125, 95, 60),
                    6, {0, 0, -4}, false, false);
            x += 0.09f;
        }
        const glm::vec3 top(x, 6.9f, 0);
        for (int i = 0; i < 7; ++i) {
            const float yaw = static_cast<float>(i) * 360.0f / 7.0f;
            // Sine for x and cosine for z match a yaw that turns +z. The frond's long side, 2.8
            // along z, therefore points away from the trunk.
            const float r = glm::radians(yaw);
            b.box(top + glm::vec3(1.3f * std::sin(r), -0.35f, 1.3f * std::cos(r)), {0.7f, 0.08f, 2.8f},
                  i % 2 ? kLeaf : kLeafDark, {25, yaw, 0});
        }
        b.sphere(top, {0.35f, 0.3f, 0.35f}, rgb(110, 80, 40), 3, 6);
        return b.build();
    });
    GameObject* o = makeObject("Palm", a.parent, a.position, a.yaw);
    // Shifted 0.3 along x to sit round the leaning trunk; the fronds stay outside the box.
    o->addComponent<engine::BoxCollider>(glm::vec3(0.8f, 7.0f, 0.8f), glm::vec3(0.3f, 3.5f, 0));
    addMesh(o, m);
    return finish(o, "Tree_Palm", kLayerVegetation);
}

GameObject* makeTreeBig(const SpawnArgs& a) {
    const int v = wrapVariant(a.variant, 3);
    auto m = cachedMesh("tree_big" + std::to_string(v), [v] {
        MeshBuilder b;
        const glm::vec4 leaf = v == 0 ? kLeaf : v == 1 ? rgb(95, 150, 60) : rgb(60, 125, 70);
        // The trunk stands on the ground and ends inside the crown: no caps.
        b.prism({0, 1.6f, 0}, 0.35f, 3.2f, kBark, 6, {}, false, false);
        b.sphere({0, 4.6f, 0}, {2.6f, 2.2f, 2.6f}, leaf, 4, 7);
        // Scaling the colour scales its alpha as well, from 1 to 0.9, and the added 0.1 brings it
        // back to 1. Other darkened colours below use the same form, with the two numbers adding
        // up to 1.
        b.sphere({1.3f, 4.0f, 0.6f}, {1.6f, 1.4f, 1.6f}, leaf * 0.9f + glm::vec4(0, 0, 0, 0.1f), 3, 6);
        b.sphere({-1.1f, 4.2f, -0.8f}, {1.7f, 1.5f, 1.7f}, kLeafDark, 3, 6);
        b.sphere({0.2f, 5.9f, -0.2f}, {1.5f, 1.2f, 1.5f}, leaf, 3, 6);
        return b.build();
    });
    GameObject* o = makeObject("TreeBig", a.parent, a.position, a.yaw);
    // Goes round the trunk and not the crown, whose spheres reach up to 2.9 m out; what moves
    // under the branches does not touch the tree.
    o->addComponent<engine::BoxCollider>(glm::vec3(1.2f, 7.0f, 1.2f), glm::vec3(0, 3.5f, 0));
    addMesh(o, m);
    return finish(o, "Tree_Big", kLayerVegetation);
}

GameObject* makeTreeTall(const SpawnArgs& a) {
    auto m = cachedMesh("tree_tall", [] {
        MeshBuilder b;
        b.prism({0, 1.2f, 0}, 0.3f, 2.4f, kBark, 6, {}, false, false);
        // Four cones that overlap, from 1.8 to 5.4 m, 4.0 to 7.2, 6.1 to 8.9 and 8.2 to 10.2, with
        // the radius falling from 2.2 to 0.8.
        b.pyramid({0, 3.6f, 0}, 2.2f, 3.6f, kLeafDark, 7);
        b.pyramid({0, 5.6f, 0}, 1.8f, 3.2f, rgb(40, 95, 50), 7);
        b.pyramid({0, 7.5f, 0}, 1.3f, 2.8f, kLeafDark, 7);
        b.pyramid({0, 9.2f, 0}, 0.8f, 2.0f, rgb(40, 95, 50), 7);
        return b.build();
    });
    GameObject* o = makeObject("TreeTall", a.parent, a.position, a.yaw);
    o->addComponent<engine::BoxCollider>(glm::vec3(1.2f, 10.0f, 1.2f), glm::vec3(0, 5.0f, 0));
    addMesh(o, m);
    return finish(o, "Tree_Tall", kLayerVegetation);
}

GameObject* makeTreeFat(const SpawnArgs& a) {
    auto m = cachedMesh("tree_fat", [] {
        MeshBuilder b;
        b.prism({0, 0.8f, 0}, 0.55f, 1.6f, kBark, 6, {}, false, false);
        b.sphere({0, 2.6f, 0}, {2.2f, 1.4f, 2.2f}, rgb(85, 135, 50), 4, 7);
        b.sphere({0.9f, 2.0f, 0.7f}, {1.2f, 0.9f, 1.2f}, rgb(75, 125, 45), 3, 6);
        return b.build();
    });
    GameObject* o = makeObject("TreeFat", a.parent, a.position, a.yaw);
    o->addComponent<engine::BoxCollider>(glm::vec3(1.6f, 3.6f, 1.6f), glm::vec3(0, 1.8f, 0));
    addMesh(o, m);
    return finish(o, "Tree_Fat", kLayerVegetation);
}

GameObject* makeCactus(const SpawnArgs& a) {
    const int v = wrapVariant(a.variant, 2);
    auto m = cachedMesh("cactus" + std::to_string(v), [v] {
        MeshBuilder b;
        const glm::vec4 g = rgb(70, 125, 65);
        // The arms are set at fractions of h and so move with the height. With v = 1 the plant is
        // 3.2 m tall and gets a second arm on the other side.
        const float h = v ? 3.2f : 2.4f;
        b.cylinder({0, h / 2, 0}, 0.3f, h, g, 8);
        b.sphere({0, h, 0}, {0.3f, 0.2f, 0.3f}, g, 3, 8);
        b.cylinder({0.55f, h * 0.45f, 0}, 0.18f, 0.5f, g, 6, {0, 0, 90});
        b.cylinder({0.75f, h * 0.6f, 0}, 0.18f, 0.7f, g, 6);
        if (v) {
            b.cylinder({-0.5f, h * 0.55f, 0}, 0.16f, 0.4f, g, 6, {0, 0, 90});
            b.cylinder({-0.68f, h * 0.7f, 0}, 0.16f, 0.6f, g, 6);
        }
        return b.build();
    });
    // Cactus and desert rock carry the same tag, so code that goes by tag cannot tell them apart.
    return finish(simpleProp("Cactus", a, m, 0.1f), "dessertObjects", kLayerProps);
}

GameObject* makeDesertRock(const SpawnArgs& a) {
    const int v = wrapVariant(a.variant, 3);
    auto m = cachedMesh("desertrock" + std::to_string(v), [v] {
        MeshBuilder b;
        const glm::vec4 c = v == 0 ? rgb(170, 120, 80) : v == 1 ? rgb(150, 110, 85) : rgb(185, 150, 105);
        b.box({0, 0.6f, 0}, {1.8f, 1.2f, 1.4f}, c, {0, 15, 8});
        b.box({0.6f, 0.4f, 0.5f}, {1.0f, 0.8f, 1.0f}, c * 0.9f + glm::vec4(0, 0, 0, 0.1f), {10, 40, 0});
        if (v == 2) b.box({-0.5f, 1.2f, -0.2f}, {0.8f, 0.6f, 0.8f}, c, {20, 10, 15});
        return b.build();
    });
    return finish(simpleProp("DesertRock", a, m), "dessertObjects", kLayerProps);
}

// ---- buildings small enough to knock away ------------------------------------------------------

GameObject* makeHut(const SpawnArgs& a) {
    const int v = wrapVariant(a.variant, 3);
    auto m = cachedMesh("hut" + std::to_string(v), [v] {
        MeshBuilder b;
        const glm::vec4 wall = v == 0 ? rgb(225, 210, 170) : v == 1 ? rgb(180, 200, 215) : rgb(200, 160, 130);
        const glm::vec4 roof = v == 0 ? rgb(160, 60, 45) : v == 1 ? rgb(70, 80, 95) : rgb(110, 75, 50);
        b.box({0, 1.3f, 0}, {4.0f, 2.6f, 3.6f}, wall);
        // A square of 2.97 standing on its edge is 4.2 wide, so it overhangs the 4.0 walls by 0.1
        // on either side and rises 2.1 above them. Its lower half is hidden inside the walls.
        b.box({0, 2.6f, 0}, {2.97f, 2.97f, 4.0f}, roof, {0, 0, 45});
        b.box({0, 0.95f, 1.81f}, {0.9f, 1.9f, 0.04f}, kDarkWood);
        b.box({1.2f, 1.5f, 1.81f}, {0.8f, 0.7f, 0.04f}, kGlass);
        b.box({-1.2f, 1.5f, 1.81f}, {0.8f, 0.7f, 0.04f}, kGlass);
        b.box({2.01f, 1.5f, 0}, {0.04f, 0.7f, 0.9f}, kGlass);
        return b.build();
    });
    GameObject* o = makeObject("Hut", a.parent, a.position, a.yaw);
    o->addComponent<engine::BoxCollider>(glm::vec3(4.0f, 4.0f, 3.6f), glm::vec3(0, 2.0f, 0));
    addMesh(o, m);
    return finish(o, "House", kLayerProps);
}

GameObject* makeTrailer(const SpawnArgs& a) {
    const int v = wrapVariant(a.variant, 3);
    auto m = cachedMesh("trailer" + std::to_string(v), [v] {
        MeshBuilder b;
        const glm::vec4 stripe = v == 0 ? rgb(60, 120, 180) : v == 1 ? rgb(190, 80, 50) : rgb(80, 150, 90);
        b.box({0, 1.55f, 0}, {2.4f, 2.3f, 7.0f}, rgb(230, 225, 210));
        // One belt, 2 cm wider and longer than the body, shows as a stripe 1 cm proud on the four
        // sides.
        b.box({0, 1.15f, 0}, {2.42f, 0.25f, 7.02f}, stripe);
        b.box({0, 2.72f, 0}, {2.3f, 0.06f, 6.9f}, rgb(200, 200, 195));
        for (float z : {-2.2f, 0.3f, 2.4f}) b.box({1.21f, 1.9f, z}, {0.04f, 0.7f, 1.2f}, kGlass);
        b.box({1.21f, 1.4f, -0.9f}, {0.04f, 1.9f, 0.8f}, rgb(150, 150, 150));
        for (float z : {-1.0f, 1.0f})
            for (float x : {-1.1f, 1.1f}) b.cylinder({x, 0.4f, z}, 0.4f, 0.3f, kTyre, 8, {0, 0, 90});
        b.box({0, 0.5f, 4.0f}, {0.15f, 0.15f, 1.2f}, kDarkMetal);
        return b.build();
    });
    GameObject* o = makeObject("HouseTrailer", a.parent, a.position, a.yaw);
    o->addComponent<engine::BoxCollider>(glm::vec3(2.5f, 2.7f, 7.2f), glm::vec3(0, 1.4f, 0));
    addMesh(o, m);
    addFireChild(o, {0, 2.7f, 0}, 2.0f);
    return finish(o, "Home_Container", kLayerProps);
}

GameObject* makeRubble(const SpawnArgs& a) {
    const int v = wrapVariant(a.variant, 3);
    auto m = cachedMesh("rubble" + std::to_string(v), [v] {
        MeshBuilder b;
        const glm::vec4 c = v == 1 ? rgb(165, 90, 70) : rgb(150, 150, 145);
        // The variant turns the lump by 20, 50 or 80 degrees; variant 1 also has a brick colour in
        // place of grey.
        b.box({0, 0.35f, 0}, {1.1f, 0.7f, 0.9f}, c, {8, 20 + 30.0f * static_cast<float>(v), 12});
        b.box({0.2f, 0.1f, 0.4f}, {0.08f, 0.08f, 1.2f}, rgb(120, 70, 50), {0, 40, 0});
        return b.build();
    });
    return finish(simpleProp("Rubble", a, m), "SecondHit", kLayerProps);
}

// A tube's colour from along/up/side (see MeshBuilder::tube).
MeshBuilder::Paint flatPaint(const glm::vec4& col) {
    return [col](float, float, float) { return col; };
}

// ---- vehicles -----------------------------------------------------------------------------------

const glm::vec4 kCarColours[] = {rgb(200, 40, 40),   rgb(40, 90, 180), rgb(230, 230, 225), rgb(40, 40, 45),
                                 rgb(150, 155, 160), rgb(60, 140, 70), rgb(230, 170, 30),  rgb(120, 40, 120)};

// A thin slab (glass, a lamp, a sticker) on a body: only its face away from the model's centre
// shows, so that face alone is built (where the whole slab would have been).
void pane(MeshBuilder& b, const glm::vec3& center, const glm::vec3& size, const glm::vec4& color) {
    // Finds the thinnest axis, the lower one on a tie, and keeps the face on the side where the
    // centre lies: a windscreen at z = 2.41 that is 0.02 thick gets bit 4, the +z face. A centre
    // at exactly 0 counts as the + side.
    int thin = 0;
    for (int i = 1; i < 3; ++i)
        if (size[i] < size[thin]) thin = i;
    const unsigned face = 1u << (thin * 2 + (center[thin] >= 0.0f ? 0 : 1));
    b.box(center, size, color, {}, face);
}

// A tyre with a hub cap: eight-sided (a corner still touches the ground), its inner side under
// the body left open, the hub a flat disc standing out of the tyre where the hub's face was.
void addWheel(MeshBuilder& b, float x, float z, float radius, float width) {
    const float side = x < 0 ? -1.0f : 1.0f;
    // Turned by 90 degrees about z the prism's top faces -x: keep the cap on the outer side. Far
    // wheels keep six sides (with four they read as squares).
    const bool far = b.far();
    // With far off, prism takes the side count as given. The builder's own state has to come back
    // right after the tyre, since the hub and later parts depend on it.
    b.setFar(false);
    // The centre sits one radius up, and with six sides as with eight a corner points straight
    // down, so the tyre touches y = 0.
    b.prism({x, radius, z}, radius, width, kTyre, far ? 6 : 8, {0, 0, 90}, side<0, side> 0);
    b.setFar(far);
    // The hub must lie in front of the tyre's outer end: for x = 0.9 and width 0.28 it sits at
    // 0.918 + 0.145 = 1.063, where the tyre ends at 1.04. The turn of -90 * side points the disc
    // away from the car on either side.
    b.disc({x * 1.02f + side * (width + 0.01f) * 0.5f, radius, z}, radius * 0.55f, kMetal, 8,
           {0, 0, -90.0f * side});
}

void addWheels(MeshBuilder& b, float halfTrack, float frontZ, float backZ, float radius) {
    for (float z : {frontZ, backZ})
        for (float x : {-halfTrack, halfTrack}) addWheel(b, x, z, radius, 0.28f);
}

// Car kinds by variant: 0 sedan, 1 hatchback, 2 taxi, 3 van, 4 pickup, 5 police. Bevelled
// bodies; the cabin a tapered glasshouse under a roof in the body's paint.
Mesh buildCar(int kind, const glm::vec4& paint) {
    MeshBuilder b;
    const unsigned noBottom = MeshBuilder::kFaceAll & ~MeshBuilder::kFaceNegY;
    // Kinds 0, 1, 2 and 5 share the default branch and differ there in length, cabin and extras;
    // van and pickup have bodies of their own.
    switch (kind) {
        case 3: {  // van
            b.bevelBox({0, 1.25f, 0}, {2.0f, 1.9f, 4.8f}, 0.22f, paint, {}, {0.96f, 0.97f});
            pane(b, {0, 1.72f, 2.41f}, {1.5f, 0.6f, 0.02f}, kGlass);
            for (float x : {-1.01f, 1.01f}) pane(b, {x * 0.985f, 1.72f, 1.7f}, {0.02f, 0.55f, 0.8f}, kGlass);
            b.box({0, 0.45f, 0}, {2.05f, 0.3f, 4.85f}, kDarkMetal, {}, noBottom);
            addWheels(b, 0.9f, 1.6f, -1.6f, 0.38f);
            break;
        }
        case 4: {  // pickup
            b.bevelBox({0, 0.85f, 0}, {2.0f, 0.8f, 5.0f}, 0.14f, paint);
            b.bevelBox({0, 1.6f, 0.8f}, {1.9f, 0.8f, 1.8f}, 0.1f, kGlass, {}, {0.86f, 0.8f});
            b.box({0, 2.03f, 0.75f}, {1.62f, 0.08f, 1.3f}, paint, {}, noBottom);
            b.box({0, 1.27f, -1.4f}, {1.7f, 0.04f, 2.0f}, kDarkMetal, {}, MeshBuilder::kFacePosY);
            addWheels(b, 0.9f, 1.7f, -1.6f, 0.42f);
            break;
        }
        default: {  // sedan, hatch, taxi, police
            const float len = kind == 1 ? 3.8f : 4.5f;
            b.bevelBox({0, 0.72f, 0}, {1.9f, 0.75f, len}, 0.16f, paint, {}, {0.97f, 0.96f});
            const float cabLen = kind == 1 ? 2.2f : 2.4f;
            const float cabZ = kind == 1 ? -0.3f : -0.2f;
            b.bevelBox({0, 1.36f, cabZ}, {1.72f, 0.58f, cabLen}, 0.1f, kGlass, {}, {0.84f, 0.66f});
            // The roof panel is a little smaller than the cabin's tapered top, 0.8 against 0.84 of
            // the width and 0.62 against 0.66 of the length, so a rim of glass shows round it.
            b.box({0, 1.67f, cabZ - 0.05f}, {1.72f * 0.8f, 0.06f, cabLen * 0.62f}, paint, {}, noBottom);
            if (kind == 2) {
                b.bevelBox({0, 1.8f, cabZ}, {0.7f, 0.22f, 0.35f}, 0.05f, kYellow);
                // Just the two side faces are built. They stand 1 cm outside the body, 1.92 wide
                // against 1.9.
                b.box({0, 0.8f, 0}, {1.92f, 0.12f, len * 0.7f}, kBlack, {},
                      MeshBuilder::kFacePosX | MeshBuilder::kFaceNegX);
            }
            if (kind == 5) {
                b.box({-0.25f, 1.77f, cabZ}, {0.4f, 0.15f, 0.3f}, rgb(220, 30, 30), {}, noBottom);
                b.box({0.25f, 1.77f, cabZ}, {0.4f, 0.15f, 0.3f}, rgb(30, 60, 230), {}, noBottom);
                b.box({0, 0.8f, 0}, {1.92f, 0.3f, len * 0.5f}, kWhite, {},
                      MeshBuilder::kFacePosX | MeshBuilder::kFaceNegX);
            }
            for (float x : {-0.6f, 0.6f}) {
                // pane goes by the sign of z, so the headlamps get their front face and the rear
                // lamps their back face from the same kind of call.
                pane(b, {x, 0.8f, len / 2 + 0.01f}, {0.32f, 0.14f, 0.02f}, kLampLight);
                pane(b, {x, 0.8f, -len / 2 - 0.01f}, {0.32f, 0.14f, 0.02f}, rgb(200, 20, 20));
            }
            b.box({0, 0.45f, len / 2 - 0.02f}, {1.8f, 0.18f, 0.12f}, kDarkMetal, {}, noBottom);
            b.box({0, 0.45f, -len / 2 + 0.02f}, {1.8f, 0.18f, 0.12f}, kDarkMetal, {}, noBottom);
            addWheels(b, 0.88f, len * 0.32f, -len * 0.32f, 0.34f);
            break;
        }
    }
    return b.build();
}

GameObject* makeCar(const SpawnArgs& a) {
    // Variant: kind (0-5) in the low digit, paint in the tens.
    int kind = wrapVariant(a.variant, 6);
    // Kind is the variant modulo 6, and the paint index is (variant / 6 + variant) modulo 8:
    // variant 13 gives kind 1 and, from 2 + 13 = 15, paint 7. Kinds 2 and 5 replace the paint with
    // a colour of their own below.
    const int paint = wrapVariant(a.variant / 6 + a.variant, 8);
    glm::vec4 colour = kCarColours[paint];
    if (kind == 2) colour = kYellow;
    if (kind == 5) colour = rgb(30, 35, 60);
    // Kind and paint both enter the key because the colour is baked into the vertices and not
    // given as a tint.
    auto m = cachedMesh("car" + std::to_string(kind) + "_" + std::to_string(paint),
                        [kind, colour] { return buildCar(kind, colour); });
    GameObject* o = makeObject("Car", a.parent, a.position, a.yaw);
    addBoundsCollider(o, m->bounds(), 0.05f);
    addMesh(o, m);
    addFireChild(o, {0, 1.4f, 0.3f}, 1.5f);
    return finish(o, "Vehicle", kLayerVehicles);
}

GameObject* makeBus(const SpawnArgs& a) {
    const int v = wrapVariant(a.variant, 3);
    auto m = cachedMesh("bus" + std::to_string(v), [v] {
        MeshBuilder b;
        const glm::vec4 paint = v == 0 ? rgb(200, 50, 40) : v == 1 ? rgb(40, 110, 190) : rgb(40, 150, 90);
        b.bevelBox({0, 1.75f, 0}, {2.5f, 2.9f, 11.0f}, 0.28f, paint);
        b.box({0, 1.0f, 0}, {2.52f, 0.4f, 10.4f}, kWhite, {},
              MeshBuilder::kFacePosX | MeshBuilder::kFaceNegX);
        for (float x : {-1.26f, 1.26f}) pane(b, {x, 2.3f, -0.3f}, {0.02f, 1.0f, 9.6f}, kGlass);
        pane(b, {0, 2.15f, 5.51f}, {1.9f, 1.25f, 0.02f}, kGlass);
        pane(b, {0, 2.95f, 5.52f}, {1.5f, 0.28f, 0.02f}, kBlack);
        for (float x : {-0.8f, 0.8f}) pane(b, {x, 0.75f, 5.52f}, {0.35f, 0.18f, 0.02f}, kLampLight);
        b.bevelBox({0, 3.3f, -1.0f}, {1.6f, 0.3f, 3.0f}, 0.08f, rgb(200, 200, 200));
        // Only the outer ends get a cap: after the turn a prism's top faces -x, so wheels at
        // negative x keep the top and the others the bottom.
        for (float z : {3.6f, -3.4f})
            for (float x : {-1.15f, 1.15f})
                b.prism({x, 0.5f, z}, 0.5f, 0.32f, kTyre, 8, {0, 0, 90}, x<0, x> 0);
        return b.build();
    });
    GameObject* o = makeObject("Bus", a.parent, a.position, a.yaw);
    addBoundsCollider(o, m->bounds(), 0.05f);
    addMesh(o, m);
    addFireChild(o, {0, 3.3f, 1.0f}, 2.2f);
    return finish(o, "Vehicle", kLayerVehicles);
}

GameObject* makeOilTanker(const SpawnArgs& a) {
    // One mesh for every tanker, so that they all draw in one batch; the variant only shades
    // the whole truck a little through its renderer's tint.
    static const glm::vec4 kShades[] = {glm::vec4(1.0f), glm::vec4(1.0f, 0.94f, 0.82f, 1.0f),
                                        glm::vec4(0.84f, 0.9f, 1.0f, 1.0f)};
    const int v = wrapVariant(a.variant, 3);
    auto m = cachedMesh("oiltanker", [] {
        MeshBuilder b;
        const glm::vec4 cab = rgb(200, 45, 40);
        b.box({0, 0.7f, 0}, {2.2f, 0.35f, 9.6f}, kDarkMetal);
        b.bevelBox({0, 1.75f, 3.7f}, {2.4f, 2.2f, 2.1f}, 0.24f, cab, {}, {0.94f, 0.9f});
        pane(b, {0, 2.2f, 4.76f}, {1.8f, 0.8f, 0.02f}, kGlass);
        for (float x : {-1.21f, 1.21f}) pane(b, {x * 0.99f, 2.2f, 3.85f}, {0.02f, 0.7f, 1.0f}, kGlass);
        // The tank: a drum with rounded ends and an orange band round its middle.
        const float r = 1.15f;
        // Being a tube of six rings, the tank keeps rings 0, 2, 4 and 5 in a far build and loses
        // part of the rounding at its ends.
        b.tube({{{0, 2.1f, 2.35f}, {r * 0.55f, r * 0.55f}},
                {{0, 2.1f, 2.22f}, {r * 0.92f, r * 0.92f}},
                {{0, 2.1f, 1.98f}, {r, r}},
                {{0, 2.1f, -3.98f}, {r, r}},
                {{0, 2.1f, -4.22f}, {r * 0.92f, r * 0.92f}},
                {{0, 2.1f, -4.35f}, {r * 0.55f, r * 0.55f}}},
               flatPaint(rgb(205, 210, 215)), 10);
        // 2% wider than the drum, so that the band lies over it, and without caps, because its
        // open ends sit close against the drum.
        b.tube({{{0, 2.1f, -0.6f}, {r * 1.02f, r * 1.02f}}, {{0, 2.1f, -1.4f}, {r * 1.02f, r * 1.02f}}},
               flatPaint(kOrange), 10, false);
        pane(b, {1.19f, 2.1f, -2.6f}, {0.02f, 0.6f, 0.6f}, kRed);
        pane(b, {-1.19f, 2.1f, -2.6f}, {0.02f, 0.6f, 0.6f}, kRed);
        b.bevelBox({0, 3.3f, -1.0f}, {0.6f, 0.15f, 0.8f}, 0.05f, kMetal);
        for (float z : {3.9f, -2.2f, -3.6f})
            for (float x : {-1.0f, 1.0f}) b.prism({x, 0.5f, z}, 0.5f, 0.35f, kTyre, 8, {0, 0, 90}, x<0, x> 0);
        return b.build();
    });
    GameObject* o = makeObject("OilTanker", a.parent, a.position, a.yaw);
    addBoundsCollider(o, m->bounds(), 0.05f);
    // The shade belongs to the renderer and not to the mesh, which is why the mesh's key carries
    // no variant.
    addMesh(o, m, kShades[v]);
    addFireChild(o, {0, 3.2f, -1.0f}, 3.0f);
    return finish(o, "OilTanker", kLayerVehicles);
}

GameObject* makeBoat(const SpawnArgs& a) {
    // Kinds: 0 speedboat, 1 fishing boat, 2 yacht, 3 tug. The hull's waterline is at y = 0.
    const int v = wrapVariant(a.variant, 4);
    auto m = cachedMesh("boat" + std::to_string(v), [v] {
        MeshBuilder b;
        const glm::vec4 hull = v == 1 ? rgb(180, 50, 40) : v == 3 ? rgb(40, 60, 110) : kWhite;
        const glm::vec4 trim = v == 1 ? kWhite : v == 3 ? rgb(230, 160, 40) : rgb(30, 90, 170);
        const glm::vec4 deck = rgb(200, 170, 120);
        const float len = v == 0 ? 6.0f : v == 2 ? 11.0f : 9.0f;
        const float w = v == 0 ? 2.4f : 3.4f;
        // The hull: full at the stern, narrowing to a raised bow; painted hull below, a trim line,
        // the deck on top (painted by its vertices: the far version keeps them all).
        const bool far = b.far();
        b.setFar(false);
        // The ring centres lie above the waterline and the radii reach below it: 0.25 - 0.75 puts
        // the bottom of the stern at -0.5. The last ring has no size and closes the bow to a
        // point.
        b.tube(
            {{{0, 0.25f, -0.5f * len}, {w * 0.44f, 0.75f}},
             {{0, 0.25f, -0.2f * len}, {w * 0.5f, 0.8f}},
             {{0, 0.3f, 0.15f * len}, {w * 0.48f, 0.8f}},
             {{0, 0.45f, 0.38f * len}, {w * 0.3f, 0.7f}},
             {{0, 0.7f, 0.5f * len}, {0.0f, 0.0f}}},
            [hull, trim, deck](float, float up, float) {
                // The eight corners of a ring have `up` at 0, +-0.71 and +-1: the topmost becomes
                // deck, the two at 0.71 trim and the rest hull. Between the corners the colours
                // blend.
                return up > 0.8f ? deck : up > 0.55f ? trim : hull;
            },
            8);
        b.setFar(far);
        if (v == 0) {
            b.bevelBox({0, 1.35f, 0.2f}, {1.8f, 0.5f, 0.3f}, 0.06f, kGlass, {-30, 0, 0});
            b.bevelBox({0, 1.25f, -1.2f}, {1.8f, 0.5f, 1.2f}, 0.12f, rgb(200, 60, 50));
        } else if (v == 1) {
            b.bevelBox({0, 2.0f, -1.5f}, {2.2f, 2.0f, 2.4f}, 0.16f, kWhite, {}, {0.92f, 0.92f});
            pane(b, {0, 2.4f, -0.29f}, {1.6f, 0.6f, 0.02f}, kGlass);
            b.prism({0, 4.0f, 1.2f}, 0.08f, 5.0f, kDarkWood, 5, {}, true, false);
            b.box({0, 5.0f, 0.2f}, {0.06f, 0.06f, 2.2f}, kDarkWood, {-20, 0, 0});
        } else if (v == 2) {
            b.bevelBox({0, 1.6f, -1.0f}, {2.6f, 1.2f, 4.5f}, 0.2f, kWhite, {}, {0.9f, 0.85f});
            for (float x : {-1.22f, 1.22f}) pane(b, {x, 1.6f, -1.0f}, {0.02f, 0.4f, 3.2f}, kGlass);
            b.prism({0, 6.5f, 0.5f}, 0.1f, 11.0f, kMetal, 5, {}, true, false);
            // Sails: a mainsail from the boom up to the masthead and a jib from the bow, each a
            // thin triangle (a flat box read as a grey board).
            const glm::vec4 canvas = rgb(248, 246, 238);
            b.box({0, 2.2f, -1.4f}, {0.12f, 0.12f, 3.8f}, kMetal);  // the boom
            // A tube rising this steeply has its `up` toward -z, so the second radius is half the
            // sail's length fore and aft: 1.85 either side of z = -1.35 reaches from -3.2 to 0.5,
            // where the mast stands. The first radius, 0.04, is half its thickness.
            b.tube(
                {{{0, 2.35f, -1.35f}, {0.04f, 1.85f}}, {{0, 11.6f, 0.45f}, {0.0f, 0.0f}}},
                [canvas](float along, float, float) { return glm::mix(canvas, rgb(220, 228, 236), along); },
                4);
            b.tube({{{0, 1.6f, 2.5f}, {0.03f, 2.0f}}, {{0, 10.2f, 0.6f}, {0.0f, 0.0f}}}, flatPaint(canvas),
                   4);
        } else {
            b.bevelBox({0, 2.1f, -0.8f}, {2.4f, 2.2f, 3.0f}, 0.2f, kWhite, {}, {0.92f, 0.9f});
            pane(b, {0, 2.7f, 0.71f}, {1.8f, 0.6f, 0.02f}, kGlass);
            b.prism({0, 3.9f, -1.6f}, 0.4f, 1.6f, rgb(220, 60, 40), 8, {}, true, false);
            for (float x : {-1.72f, 1.72f}) b.bevelBox({x, 0.6f, 0}, {0.2f, 0.5f, 5.0f}, 0.08f, kTyre);
        }
        return b.build();
    });
    GameObject* o = makeObject("Boat", a.parent, a.position, a.yaw);
    addBoundsCollider(o, m->bounds(), 0.05f);
    addMesh(o, m);
    addFireChild(o, {0, 1.4f, -0.5f}, 1.8f);
    return finish(o, "boat", kLayerVehicles);
}

// ---- the oil depot's and the school's objects ------------------------------------------------------

GameObject* makeFan(const SpawnArgs& a) {
    // An industrial cooling fan in a square housing; the rotor (child 1) spins about local z.
    auto frame = cachedMesh("fan_frame", [] {
        MeshBuilder b;
        const glm::vec4 c = rgb(95, 110, 125);
        b.box({0, 0.2f, 0}, {3.6f, 0.4f, 1.6f}, rgb(80, 80, 85));
        for (float x : {-1.3f, 1.3f}) b.box({x, 1.1f, 0}, {0.25f, 1.8f, 0.25f}, c);
        b.box({0, 3.6f, 0}, {3.4f, 0.3f, 1.0f}, c);
        b.box({0, 0.8f, 0}, {3.4f, 0.3f, 1.0f}, c);
        b.box({-1.55f, 2.2f, 0}, {0.3f, 2.8f, 1.0f}, c);
        b.box({1.55f, 2.2f, 0}, {0.3f, 2.8f, 1.0f}, c);
        // The guard's bars end inside the beams.
        for (int i = 0; i < 5; ++i)
            b.box({-1.0f + 0.5f * static_cast<float>(i), 2.2f, 0.52f}, {0.04f, 2.6f, 0.04f}, kDarkMetal, {},
                  MeshBuilder::kFaceAll & ~(MeshBuilder::kFacePosY | MeshBuilder::kFaceNegY));
        b.prism({0, 2.2f, -0.3f}, 0.35f, 0.6f, kDarkMetal, 8, {90, 0, 0});
        pane(b, {0, 3.2f, 0.51f}, {0.6f, 0.3f, 0.02f}, kYellow);
        return b.build();
    });
    auto rotor = cachedMesh("fan_rotor", [] {
        MeshBuilder b;
        b.cylinder({0, 0, 0}, 0.25f, 0.3f, kMetal, 8, {90, 0, 0});
        // The blades run from 0.1 to 1.2 m out from the hub and so clear the beams, which leave
        // 1.25 m above and below it.
        for (int i = 0; i < 4; ++i) {
            const float ang = static_cast<float>(i) * 90.0f;
            const float r = glm::radians(ang);
            b.box({0.65f * std::cos(r), 0.65f * std::sin(r), 0}, {1.1f, 0.45f, 0.05f}, rgb(200, 205, 210),
                  {20, 0, ang});
        }
        return b.build();
    });
    GameObject* o = makeObject("Fan", a.parent, a.position, a.yaw);
    addBoundsCollider(o, frame->bounds());
    addMeshChild(o, "Frame", frame, true);
    // Modelled round its own origin and hung at hub height, so that turning the child about z
    // spins it in place.
    addMeshChild(o, "Rotor", rotor, true, {0, 2.2f, 0.1f});
    return finish(o, "Fan", kLayerProps);
}

// School items by variant: 0 school bus, 1 swing set, 2 slide, 3 seesaw, 4 desk, 5 climbing frame,
// 6 basketball hoop, 7 globe.
GameObject* makeSchoolAsset(const SpawnArgs& a) {
    const int v = wrapVariant(a.variant, 8);
    // The bus leaves early, because it goes on the vehicle layer and carries a fire child, unlike
    // the other items. Its entry in the name table below just keeps the indices in step.
    if (v == 0) {
        auto m = cachedMesh("schoolbus", [] {
            MeshBuilder b;
            b.box({0, 1.7f, -0.4f}, {2.5f, 2.6f, 9.0f}, kYellow);
            b.box({0, 1.2f, 4.9f}, {2.3f, 1.4f, 1.8f}, kYellow);
            b.box({0, 1.4f, -0.4f}, {2.52f, 0.12f, 9.02f}, kBlack);
            for (float x : {-1.26f, 1.26f})
                for (int i = 0; i < 6; ++i)
                    pane(b, {x, 2.3f, -4.0f + 1.35f * static_cast<float>(i)}, {0.02f, 0.7f, 1.0f}, kGlass);
            pane(b, {0, 2.4f, 4.06f}, {2.2f, 0.9f, 0.02f}, kGlass);
            pane(b, {0, 3.1f, 4.07f}, {1.4f, 0.25f, 0.02f}, kBlack);
            for (float z : {4.6f, -3.2f})
                for (float x : {-1.1f, 1.1f})
                    b.prism({x, 0.5f, z}, 0.5f, 0.32f, kTyre, 6, {0, 0, 90}, x<0, x> 0);
            return b.build();
        });
        GameObject* o = makeObject("SchoolBus", a.parent, a.position, a.yaw);
        addBoundsCollider(o, m->bounds(), 0.05f);
        addMesh(o, m);
        addFireChild(o, {0, 3.0f, 0.0f}, 2.0f);
        return finish(o, "schoolAsset", kLayerVehicles);
    }
    static const char* const names[] = {"SchoolBus",  "SwingSet",      "Slide",      "Seesaw",
                                        "SchoolDesk", "ClimbingFrame", "BasketHoop", "Globe"};
    auto m = cachedMesh("school" + std::to_string(v), [v] {
        MeshBuilder b;
        const glm::vec4 red = rgb(210, 60, 50), blue = rgb(50, 110, 200), green = rgb(60, 160, 80);
        switch (v) {
            case 1:
                for (float x : {-1.8f, 1.8f}) {
                    b.box({x, 1.2f, 0.5f}, {0.1f, 2.6f, 0.1f}, red, {-20, 0, 0});
                    b.box({x, 1.2f, -0.5f}, {0.1f, 2.6f, 0.1f}, red, {20, 0, 0});
                }
                b.box({0, 2.45f, 0}, {3.8f, 0.12f, 0.12f}, red);
                break;
            case 2:
                b.box({-1.2f, 1.0f, 0}, {0.8f, 0.1f, 0.8f}, blue);
                for (float x : {-1.55f, -0.85f})
                    for (float z : {-0.35f, 0.35f}) b.box({x, 0.5f, z}, {0.08f, 1.0f, 0.08f}, kMetal);
                // Tilted down toward +x: the upper end comes to about 1.07 m beside the platform,
                // whose top is at 1.05, and the lower end almost to the ground.
                b.box({0.3f, 0.55f, 0}, {2.8f, 0.08f, 0.7f}, kYellow, {0, 0, -22});
                b.box({-2.0f, 0.5f, 0}, {0.1f, 1.2f, 0.5f}, kMetal, {0, 0, 20});
                break;
            case 3:
                b.box({0, 0.3f, 0}, {0.3f, 0.6f, 0.3f}, kMetal);
                b.box({0, 0.6f, 0}, {3.6f, 0.1f, 0.35f}, green, {0, 0, 10});
                // 0.18 is close to the tangent of the plank's 10 degrees, so the seats follow its
                // slope: 0.87 m high at one end and 0.33 at the other.
                for (float x : {-1.5f, 1.5f})
                    b.box({x, 0.6f + x * 0.18f, 0}, {0.1f, 0.4f, 0.5f}, red, {0, 0, 10});
                break;
            case 4:
                b.box({0, 0.7f, 0.2f}, {1.2f, 0.05f, 0.6f}, kWood);
                for (float x : {-0.55f, 0.55f}) b.box({x, 0.35f, 0.2f}, {0.05f, 0.7f, 0.55f}, kDarkMetal);
                b.box({0, 0.42f, -0.45f}, {0.45f, 0.05f, 0.42f}, kWood);
                b.box({0, 0.65f, -0.66f}, {0.45f, 0.4f, 0.04f}, kWood);
                b.box({0, 0.2f, -0.45f}, {0.05f, 0.42f, 0.05f}, kDarkMetal);
                b.box({0.2f, 0.75f, 0.25f}, {0.3f, 0.05f, 0.22f}, blue);
                break;
            case 5:
                for (float x : {-1.2f, 0.0f, 1.2f})
                    for (float z : {-0.6f, 0.6f}) b.box({x, 1.1f, z}, {0.08f, 2.2f, 0.08f}, blue);
                for (float y : {0.7f, 1.4f, 2.1f}) {
                    b.box({0, y, -0.6f}, {2.4f, 0.07f, 0.07f}, kYellow);
                    b.box({0, y, 0.6f}, {2.4f, 0.07f, 0.07f}, kYellow);
                }
                b.box({0, 2.2f, 0}, {2.5f, 0.08f, 1.3f}, red);
                break;
            case 6:
                b.box({0, 1.6f, -0.5f}, {0.15f, 3.2f, 0.15f}, kMetal);
                b.box({0, 3.2f, -0.3f}, {1.2f, 0.8f, 0.05f}, kWhite);
                b.cylinder({0, 3.0f, 0.05f}, 0.25f, 0.04f, kOrange, 10);
                b.box({0, 0.1f, -0.5f}, {0.6f, 0.2f, 0.6f}, kDarkMetal);
                break;
            default:
                b.cylinder({0, 0.4f, 0}, 0.3f, 0.08f, kDarkWood, 8);
                b.box({0, 0.7f, 0}, {0.05f, 0.6f, 0.05f}, kDarkWood);
                b.sphere({0, 1.3f, 0}, {0.45f, 0.45f, 0.45f}, rgb(60, 120, 200), 5, 10);
                b.box({0.1f, 1.4f, 0.3f}, {0.35f, 0.3f, 0.2f}, green, {10, 20, 0});
                b.box({-0.25f, 1.15f, 0.2f}, {0.3f, 0.25f, 0.25f}, green, {0, 40, 10});
                b.box({0, 0.2f, 0}, {1.0f, 0.4f, 1.0f}, kWood);
                break;
        }
        return b.build();
    });
    GameObject* o = makeObject(names[v], a.parent, a.position, a.yaw);
    addBoundsCollider(o, m->bounds());
    addMesh(o, m);
    if (v == 1) {
        // Swing seats: children that the scene may set swinging.
        auto seat = cachedMesh("swingseat", [] {
            MeshBuilder b;
            // The seat hangs 1.6 m below the mesh's origin. The origin is placed up at the bar, so
            // turning the child about x swings the seat like a pendulum.
            b.box({0, -1.6f, 0}, {0.5f, 0.06f, 0.3f}, kDarkWood);
            for (float x : {-0.22f, 0.22f}) b.box({x, -0.8f, 0}, {0.03f, 1.6f, 0.03f}, kDarkMetal);
            return b.build();
        });
        addMeshChild(o, "Seat", seat, true, {-0.9f, 2.4f, 0});
        addMeshChild(o, "Seat", seat, true, {0.9f, 2.4f, 0});
    }
    return finish(o, "schoolAsset", kLayerProps);
}

// ---- decoration (untagged, static) -----------------------------------------------------------------

GameObject* makeStorageTank(const SpawnArgs& a) {
    auto m = cachedMesh("storagetank", [] {
        MeshBuilder b;
        b.cylinder({0, 5.0f, 0}, 7.0f, 10.0f, rgb(215, 215, 210), 16);
        b.cone({0, 10.6f, 0}, 7.0f, 1.2f, rgb(190, 190, 185), 16);
        b.cylinder({0, 5.0f, 0}, 7.05f, 0.6f, rgb(200, 60, 50), 16);
        b.box({6.6f, 5.0f, 0}, {0.6f, 10.0f, 0.6f}, kDarkMetal, {0, 0, 8});
        return b.build();
    });
    // The inset takes a metre off the bounds on either side of an axis, so that the square box
    // stands out less at its corners beyond the round tank.
    return finish(simpleProp("StorageTank", a, m, 1.0f), "Untagged", kLayerDefault);
}

GameObject* makeContainerStack(const SpawnArgs& a) {
    const int v = wrapVariant(a.variant, 3);
    auto m = cachedMesh("containers" + std::to_string(v), [v] {
        MeshBuilder b;
        const glm::vec4 cols[] = {rgb(190, 60, 40), rgb(40, 100, 170), rgb(60, 140, 80), rgb(220, 150, 40),
                                  rgb(130, 130, 135)};
        // Two, three or four containers by variant, 2.6 m a layer. The first colour moves on by
        // two from one variant to the next: v = 1 uses colours 2, 3 and 4.
        for (int i = 0; i < 2 + v; ++i) {
            const glm::vec4 c = cols[(i + v * 2) % 5];
            // The odd layers are turned by 2 degrees, so that the stack does not read as one
            // smooth block.
            b.box({0, 1.3f + 2.6f * static_cast<float>(i), 0}, {2.44f, 2.59f, 12.0f}, c,
                  {0, static_cast<float>(i % 2) * 2.0f, 0});
            for (int r = 0; r < 8; ++r)
                b.box({1.23f, 1.3f + 2.6f * static_cast<float>(i), -5.25f + 1.5f * static_cast<float>(r)},
                      {0.02f, 2.3f, 0.12f}, c * 0.8f + glm::vec4(0, 0, 0, 0.2f));
        }
        return b.build();
    });
    return finish(simpleProp("Containers", a, m), "Untagged", kLayerDefault);
}

GameObject* makeCrane(const SpawnArgs& a) {
    auto m = cachedMesh("crane", [] {
        MeshBuilder b;
        const glm::vec4 c = rgb(230, 170, 30);
        for (float x : {-3.0f, 3.0f})
            for (float z : {-3.0f, 3.0f}) b.box({x, 8.0f, z}, {0.6f, 16.0f, 0.6f}, c);
        b.box({0, 15.5f, 0}, {7.0f, 1.0f, 7.0f}, c);
        b.box({0, 17.0f, -6.0f}, {2.0f, 2.0f, 28.0f}, c);
        b.box({0, 17.5f, 3.0f}, {3.0f, 3.0f, 4.0f}, rgb(200, 60, 40));
        b.box({0, 13.0f, -17.0f}, {0.1f, 8.0f, 0.1f}, kDarkMetal);
        b.box({0, 8.8f, -17.0f}, {1.2f, 0.6f, 1.2f}, kDarkMetal);
        return b.build();
    });
    GameObject* o = makeObject("Crane", a.parent, a.position, a.yaw);
    // Takes in the legs and the space between them; the boom reaches out to z = -20 above the top
    // of this box.
    o->addComponent<engine::BoxCollider>(glm::vec3(7.0f, 16.0f, 7.0f), glm::vec3(0, 8.0f, 0));
    addMesh(o, m);
    return finish(o, "Untagged", kLayerDefault);
}

GameObject* makeFountain(const SpawnArgs& a) {
    auto m = cachedMesh("fountain", [] {
        MeshBuilder b;
        b.cylinder({0, 0.35f, 0}, 4.0f, 0.7f, rgb(190, 185, 175), 16);
        // The basin is a solid drum with its top at 0.70. The water reaches 0.71 and so shows
        // above it instead of being hidden inside.
        b.cylinder({0, 0.66f, 0}, 3.6f, 0.1f, rgb(70, 150, 200), 16);
        b.cylinder({0, 1.4f, 0}, 0.5f, 1.6f, rgb(190, 185, 175), 10);
        b.cylinder({0, 2.2f, 0}, 1.4f, 0.25f, rgb(190, 185, 175), 12);
        b.cone({0, 3.0f, 0}, 0.6f, 1.4f, rgb(170, 215, 240), 8);
        return b.build();
    });
    return finish(simpleProp("Fountain", a, m), "Untagged", kLayerDefault);
}

GameObject* makeCarousel(const SpawnArgs& a) {
    // The top and its horses (child "Top") turn about y when the scene gives it a spinner.
    auto base = cachedMesh("carousel_base", [] {
        MeshBuilder b;
        b.cylinder({0, 0.25f, 0}, 5.0f, 0.5f, rgb(200, 60, 70), 16);
        b.cylinder({0, 2.5f, 0}, 0.4f, 4.5f, rgb(230, 200, 80), 8);
        return b.build();
    });
    auto top = cachedMesh("carousel_top", [] {
        MeshBuilder b;
        b.cone({0, 5.0f, 0}, 5.4f, 1.8f, rgb(240, 240, 235), 16);
        b.cylinder({0, 4.1f, 0}, 5.3f, 0.4f, rgb(200, 60, 70), 16);
        for (int i = 0; i < 6; ++i) {
            const float r = glm::radians(60.0f * static_cast<float>(i));
            // Six horses on a circle of 3.6 m. The turn of -60 * i sets their long side along the
            // circle: at i = 0 the horse stands at +x and points along z.
            const glm::vec3 p(3.6f * std::cos(r), 0, 3.6f * std::sin(r));
            b.box(p + glm::vec3(0, 2.4f, 0), {0.08f, 3.4f, 0.08f}, rgb(230, 200, 80));
            b.box(p + glm::vec3(0, 1.5f, 0), {0.4f, 0.6f, 1.2f}, i % 2 ? kWhite : rgb(140, 90, 60),
                  {0, -60.0f * static_cast<float>(i), 0});
        }
        return b.build();
    });
    GameObject* o = makeObject("Carousel", a.parent, a.position, a.yaw);
    // A square box of 10 m under a round top of 5.4 m radius. It sits on the root, so it does not
    // turn with the child.
    o->addComponent<engine::BoxCollider>(glm::vec3(10.0f, 6.0f, 10.0f), glm::vec3(0, 3.0f, 0));
    addMesh(o, base);
    addMeshChild(o, "Top", top, true);
    return finish(o, "Untagged", kLayerDefault);
}

GameObject* makeWindmill(const SpawnArgs& a) {
    // The sails (child "Sails") turn about local z.
    auto tower = cachedMesh("windmill_tower", [] {
        MeshBuilder b;
        b.cylinder({0, 5.0f, 0}, 3.0f, 10.0f, rgb(225, 215, 195), 10);
        b.cone({0, 11.2f, 0}, 3.3f, 2.6f, rgb(120, 70, 50), 10);
        b.box({0, 1.2f, 2.95f}, {1.2f, 2.4f, 0.1f}, kDarkWood);
        b.box({0, 6.0f, 2.95f}, {0.8f, 1.0f, 0.1f}, kGlass);
        return b.build();
    });
    auto sails = cachedMesh("windmill_sails", [] {
        MeshBuilder b;
        b.cylinder({0, 0, 0}, 0.4f, 0.8f, kDarkWood, 8, {90, 0, 0});
        // The sails run from 0.25 to 6.75 m out from the hub; with the hub at 9.5 m the lowest tip
        // passes 2.75 m above the ground.
        for (int i = 0; i < 4; ++i) {
            const float ang = 90.0f * static_cast<float>(i);
            const float r = glm::radians(ang);
            b.box({3.5f * std::cos(r), 3.5f * std::sin(r), 0.3f}, {6.5f, 1.4f, 0.08f}, rgb(235, 230, 215),
                  {0, 0, ang});
        }
        return b.build();
    });
    GameObject* o = makeObject("Windmill", a.parent, a.position, a.yaw);
    o->addComponent<engine::BoxCollider>(glm::vec3(6.0f, 12.0f, 6.0f), glm::vec3(0, 6.0f, 0));
    addMesh(o, tower);
    // z = 3.4 puts the hub in front of the tower, whose radius is 3.0, and the child's origin on
    // the axis it turns about.
    addMeshChild(o, "Sails", sails, true, {0, 9.5f, 3.4f});
    return finish(o, "Untagged", kLayerDefault);
}

GameObject* makeHayBale(const SpawnArgs& a) {
    auto m = cachedMesh("haybale", [] {
        MeshBuilder b;
        b.cylinder({0, 0.75f, 0}, 0.75f, 1.4f, rgb(220, 190, 100), 10, {0, 0, 90});
        return b.build();
    });
    return finish(simpleProp("HayBale", a, m), "Untagged", kLayerProps);
}

GameObject* makeBuoy(const SpawnArgs& a) {
    auto m = cachedMesh("buoy", [] {
        MeshBuilder b;
        b.cylinder({0, 0.3f, 0}, 0.6f, 0.8f, kRed, 8);
        b.cone({0, 1.2f, 0}, 0.4f, 1.0f, kWhite, 8);
        b.sphere({0, 1.8f, 0}, {0.15f, 0.15f, 0.15f}, kYellow, 3, 6);
        return b.build();
    });
    return finish(simpleProp("Buoy", a, m), "Untagged", kLayerProps);
}

GameObject* makeHill(const SpawnArgs& a) {
    const int v = wrapVariant(a.variant, 3);
    auto m = cachedMesh("hill" + std::to_string(v), [v] {
        MeshBuilder b;
        const glm::vec4 g = v == 0 ? rgb(90, 130, 70) : v == 1 ? rgb(110, 140, 80) : rgb(140, 130, 100);
        b.cone({0, 14.0f, 0}, 40.0f, 28.0f, g, 9);
        b.cone({18.0f, 9.0f, 10.0f}, 26.0f, 18.0f, g * 0.92f + glm::vec4(0, 0, 0, 0.08f), 8);
        // The white cap runs from 24 to 30 m over a summit at 28. At 24 m the hill's radius is 40
        // * 4 / 28 = 5.7, less than the cap's 8, so the cap covers the peak.
        if (v == 2) b.cone({0, 27.0f, 0}, 8.0f, 6.0f, rgb(235, 235, 240), 9);
        return b.build();
    });
    GameObject* o = makeObject("Hill", a.parent, a.position, a.yaw);
    // A hill gets a mesh but no collider, so it takes no part in collisions.
    addMesh(o, m);
    return finish(o, "Untagged", kLayerDefault);
}

GameObject* makeScaffold(const SpawnArgs& a) {
    // A building going up: concrete columns and two floor slabs.
    auto m = cachedMesh("scaffold", [] {
        MeshBuilder b;
        const glm::vec4 concrete = rgb(175, 172, 165);
        for (float x : {-7.0f, 0.0f, 7.0f})
            for (float z : {-5.0f, 5.0f}) b.box({x, 6.0f, z}, {0.6f, 12.0f, 0.6f}, concrete);
        for (float y : {4.0f, 8.0f}) b.box({0, y, 0}, {15.0f, 0.35f, 11.0f}, concrete);
        b.box({0, 2.0f, 5.2f}, {14.0f, 4.0f, 0.08f}, rgb(60, 130, 70));
        for (float x : {-7.5f, 7.5f}) b.box({x, 7.0f, 5.6f}, {0.1f, 14.0f, 0.1f}, kYellow);
        b.box({0, 13.5f, 5.6f}, {15.2f, 0.1f, 0.1f}, kYellow);
        return b.build();
    });
    // One box from the mesh bounds takes in the open floors as well: for collisions the frame is a
    // solid block.
    return finish(simpleProp("Scaffold", a, m), "Untagged", kLayerDefault);
}

GameObject* makeStatue(const SpawnArgs& a) {
    // The town's monument: a bronze dinosaur on a stone plinth.
    auto m = cachedMesh("statue", [] {
        MeshBuilder b;
        const glm::vec4 stone = rgb(200, 195, 185), bronze = rgb(150, 110, 60);
        b.box({0, 0.4f, 0}, {5.0f, 0.8f, 5.0f}, stone);
        b.box({0, 1.6f, 0}, {3.0f, 1.6f, 3.0f}, stone * 0.95f + glm::vec4(0, 0, 0, 0.05f));
        b.box({0, 3.6f, 0}, {0.9f, 1.2f, 2.4f}, bronze, {-15, 0, 0});
        b.box({0, 4.5f, 1.3f}, {0.5f, 0.9f, 0.5f}, bronze, {35, 0, 0});
        b.box({0, 5.0f, 1.8f}, {0.6f, 0.6f, 1.1f}, bronze);
        b.box({0, 3.5f, -1.6f}, {0.4f, 0.4f, 1.8f}, bronze, {-10, 0, 0});
        for (float x : {-0.35f, 0.35f}) b.box({x, 2.8f, -0.3f}, {0.3f, 1.0f, 0.4f}, bronze);
        return b.build();
    });
    return finish(simpleProp("Statue", a, m), "Untagged", kLayerDefault);
}

GameObject* makeBarn(const SpawnArgs& a) {
    // The seed is the same for each barn, so they look alike, but spawnBuilding makes the meshes
    // anew for each call instead of sharing them. The object does not pass through finish and gets
    // no tag here.
    GameObject* o = spawnBuilding(BuildingStyle::Barn, a.position, a.yaw, 14.0f, 20.0f, 7.0f, 7u, a.parent);
    o->setName("Barn");
    return o;
}

GameObject* makeFarmhouse(const SpawnArgs& a) {
    // A constant seed settles the facade, the colour of the tiles and which windows are lit.
    GameObject* o = spawnBuilding(BuildingStyle::House, a.position, a.yaw, 11.0f, 9.0f, 6.0f, 5u, a.parent);
    o->setName("Farmhouse");
    return o;
}

// ---- people --------------------------------------------------------------------------------------

const glm::vec4 kShirts[] = {rgb(200, 60, 60),   rgb(60, 110, 200), rgb(240, 200, 60), rgb(80, 160, 90),
                             rgb(230, 230, 230), rgb(150, 80, 160), rgb(240, 130, 50), rgb(60, 60, 70)};
const glm::vec4 kTrousers[] = {rgb(50, 60, 100), rgb(40, 40, 45), rgb(120, 100, 80), rgb(90, 90, 95)};
const glm::vec4 kSkins[] = {rgb(240, 200, 170), rgb(200, 150, 110), rgb(140, 95, 65), rgb(250, 215, 185)};
const glm::vec4 kHair[] = {rgb(50, 35, 25), rgb(20, 20, 20), rgb(200, 160, 80), rgb(140, 70, 35)};

std::shared_ptr<const engine::AnimatorController> personController(bool startIdle) {
    static std::shared_ptr<const engine::AnimatorController> walking, idling;
    // Two controllers are made at most, and people share them. They differ in which state is added
    // first, which is how startIdle takes effect; the transitions are the same in both.
    auto& slot = startIdle ? idling : walking;
    if (!slot) {
        auto c = std::make_shared<engine::AnimatorController>();
        if (startIdle) c->addState("Idle", engine::standardClip(engine::Rig::Person, "idle"));
        c->addState("Walk", engine::standardClip(engine::Rig::Person, "walk"))
            .addState("Die", engine::standardClip(engine::Rig::Person, "die"));
        if (!startIdle) c->addState("Idle", engine::standardClip(engine::Rig::Person, "idle"));
        // Of the three transitions just the last names a source state: "WalkNew" leads out of
        // Idle, while the first two leave the source empty.
        c->addTriggerTransition("", "Die", "DieAnim", 0.1f)
            .addTriggerTransition("", "Walk", "CurrentAnimationtrig", 0.2f)
            .addTriggerTransition("Idle", "Walk", "WalkNew", 0.3f);
        slot = c;
    }
    return slot;
}

GameObject* makePerson(const SpawnArgs& a) {
    // Through unsigned, a negative variant still gives valid table indices: -1 becomes 4294967295,
    // and that modulo 8 is 7.
    const unsigned v = static_cast<unsigned>(a.variant);
    const glm::vec4 shirt = kShirts[v % 8];
    // Different divisors keep the tables from moving in step. Variant 7 wears shirt 7, trousers 2
    // and head 3, and since 7 % 11 is 7 it is also a child.
    const glm::vec4 trousers = kTrousers[(v / 3) % 4];
    const int headKind = static_cast<int>((v / 2) % 4);
    const bool child = (v % 11) == 7;
    const float scale = child ? 0.7f : 1.0f;

    // Body parts in white, tinted per person (shirt, trousers, skin), so every person draws from
    // the same few meshes. Tubes: a six-sided torso that narrows to the waist and the neck,
    // four-sided limbs that taper to the wrists and ankles.
    auto torso = cachedMesh("person_torso", [] {
        MeshBuilder b;
        // No caps are needed: the hips reach up past the open lower end (0.08 against 0.02) and
        // the head sits over the upper one.
        b.tube({{{0, 0.02f, 0}, {0.18f, 0.115f}},
                {{0, 0.30f, 0.005f}, {0.195f, 0.12f}},
                {{0, 0.52f, 0.01f}, {0.235f, 0.135f}},
                {{0, 0.63f, 0}, {0.19f, 0.11f}},
                {{0, 0.68f, 0}, {0.07f, 0.06f}}},
               flatPaint(kWhite), 6, false);
        return b.build();
    });
    auto hips = cachedMesh("person_hips", [] {
        MeshBuilder b;
        b.tube({{{0, 0.08f, 0}, {0.18f, 0.115f}},
                {{0, -0.04f, 0}, {0.19f, 0.125f}},
                {{0, -0.13f, 0}, {0.16f, 0.11f}}},
               flatPaint(kWhite), 6, false);
        return b.build();
    });
    // One mesh for a head kind, because skin and hair are painted into the vertices. The other
    // body parts take their colour from a tint and get by with a single mesh apiece.
    auto head = cachedMesh("person_head" + std::to_string(headKind), [headKind] {
        MeshBuilder b;
        const glm::vec4 skin = kSkins[headKind], hair = kHair[headKind];
        // The skull from the chin up; the hair painted over the crown and the back of the head (a
        // tube going up has its "up" towards the back).
        // Kind 2 wears its hair long, kind 3 a red cap.
        const bool longHair = headKind == 2, cap = headKind == 3;
        const glm::vec4 top = cap ? rgb(200, 50, 40) : hair;
        b.tube(
            {{{0, -0.04f, 0.0f}, {0.05f, 0.045f}},
             {{0, 0.02f, 0.01f}, {0.075f, 0.08f}},
             {{0, 0.11f, 0.0f}, {0.115f, 0.12f}},
             {{0, 0.21f, -0.005f}, {0.12f, 0.128f}},
             {{0, 0.29f, -0.01f}, {0.1f, 0.11f}},
             {{0, 0.335f, -0.015f}, {0.0f, 0.0f}}},
            [skin, hair, top, longHair](float along, float up, float) {
                // The six rings lie at 0, 0.2, 0.4, 0.6, 0.8 and 1, and the last two take the
                // crown's colour. At the back short hair colours ring 0.6, long hair also 0.2 and
                // 0.4.
                if (along > 0.66f) return top;
                return up > 0.3f && along > (longHair ? 0.1f : 0.4f) ? hair : skin;
            },
            7);
        for (float x : {-0.045f, 0.045f}) pane(b, {x, 0.19f, 0.127f}, {0.035f, 0.035f, 0.01f}, kBlack);
        b.tube({{{0, 0.15f, 0.1f}, {0.025f, 0.03f}}, {{0, 0.135f, 0.16f}, {0.0f, 0.0f}}},
               flatPaint(skin * 0.92f + glm::vec4(0, 0, 0, 0.08f)), 4, false);
        if (cap)
            b.quad({-0.09f, 0.28f, 0.09f}, {0.09f, 0.28f, 0.09f}, {0.09f, 0.28f, 0.2f}, {-0.09f, 0.28f, 0.2f},
                   top);
        return b.build();
    });
    auto arm = cachedMesh("person_arm", [] {
        MeshBuilder b;
        // A rounded shoulder on top: an open sleeve end stood above the shoulders like a pad.
        b.tube({{{0, 0.07f, 0}, {0.0f, 0.0f}},
                {{0, 0.035f, 0}, {0.06f, 0.065f}},
                {{0, -0.02f, 0}, {0.07f, 0.075f}},
                {{0, -0.28f, 0.01f}, {0.055f, 0.06f}},
                {{0, -0.53f, 0.02f}, {0.045f, 0.045f}}},
               flatPaint(kWhite), 4, false);
        return b.build();
    });
    auto hand = cachedMesh("person_hand", [] {
        MeshBuilder b;
        // The result has no triangles, which is fewer than the full hand has, so cachedMesh stores
        // it as the far version and the hand disappears at a distance.
        if (b.far()) return b.build();  // a speck at the end of the sleeve
        b.tube({{{0, 0.0f, 0}, {0.042f, 0.036f}},
                {{0, -0.07f, 0.005f}, {0.05f, 0.03f}},
                {{0, -0.13f, 0.01f}, {0.0f, 0.0f}}},
               flatPaint(kWhite), 3, false);
        return b.build();
    });
    auto leg = cachedMesh("person_leg", [] {
        MeshBuilder b;
        b.tube({{{0, 0.0f, 0}, {0.095f, 0.105f}},
                {{0, -0.45f, 0.01f}, {0.072f, 0.082f}},
                {{0, -0.86f, 0.0f}, {0.055f, 0.06f}}},
               flatPaint(kWhite), 4, false);
        // A shoe, dark under the trousers' tint.
        b.tube({{{0, -0.9f, -0.08f}, {0.06f, 0.05f}},
                {{0, -0.9f, 0.05f}, {0.068f, 0.052f}},
                {{0, -0.91f, 0.17f}, {0.045f, 0.035f}}},
               flatPaint(rgb(60, 60, 60)), 4);
        return b.build();
    });

    GameObject* root = makeObject("Person", a.parent, a.position, a.yaw);
    // The root itself is not scaled, so the capsule is scaled by hand; the body below carries the
    // scale for the figure's parts. For a child at 0.7 the capsule measure is 1.26 m.
    root->addComponent<engine::CapsuleCollider>(0.35f * scale, 1.8f * scale, glm::vec3(0, 0.9f * scale, 0));
    // The body's joint lies at hip height, 0.95 m. That matches the legs, whose shoes end 0.95
    // below their joint, so an adult stands on y = 0.
    GameObject* body = makeObject(engine::bones::kBody, &root->transform(), {0, 0.95f * scale, 0});
    body->transform().setLocalScale(glm::vec3(scale));
    addMesh(body, torso, shirt);
    addMeshChild(body, "Hips", hips, true, {}, trousers);
    GameObject* h = makeObject(engine::bones::kHead, &body->transform(), {0, 0.68f, 0});
    addMesh(h, head);
    const glm::vec4 skin = kSkins[headKind];
    GameObject* armL = makeObject(engine::bones::kArmL, &body->transform(), {-0.25f, 0.56f, 0});
    addMesh(armL, arm, shirt);
    addMeshChild(armL, "Hand", hand, true, {0, -0.54f, 0.02f}, skin);
    GameObject* armR = makeObject(engine::bones::kArmR, &body->transform(), {0.25f, 0.56f, 0});
    addMesh(armR, arm, shirt);
    addMeshChild(armR, "Hand", hand, true, {0, -0.54f, 0.02f}, skin);
    GameObject* legL = makeObject(engine::bones::kLegL, &body->transform(), {-0.1f, 0.0f, 0});
    addMesh(legL, leg, trousers);
    GameObject* legR = makeObject(engine::bones::kLegR, &body->transform(), {0.1f, 0.0f, 0});
    addMesh(legR, leg, trousers);

    auto* animator = root->addComponent<engine::Animator>();
    animator->setController(personController(false));
    // Equal to the height of the body's joint above the root, 0.95 for an adult and 0.665 for a
    // child; a change to one needs the other to follow.
    animator->setRigScale(0.95f * scale);
    return finish(root, "People", kLayerActors);
}

// ---- animals ---------------------------------------------------------------------------------------

// One bone of a box-built figure: where its joint sits in its parent bone's space and the mesh
// that hangs from the joint.
struct RigBone {
    const char* name;
    // Has to be smaller than the bone's own index: buildRig, fallenMesh and makeAnimal go through
    // the list once and look the parent up among the bones already done.
    int parent;  // index into the bone list; -1 for the root bone
    glm::vec3 joint;
    MeshPtr mesh;
    glm::vec4 tint{1.0f};
};

// Builds the live hierarchy of a figure under `owner`; returns the root bone.
GameObject* buildRig(GameObject* owner, const std::vector<RigBone>& bones) {
    std::vector<GameObject*> made;
    made.reserve(bones.size());
    for (const RigBone& b : bones) {
        Transform* parent =
            b.parent < 0 ? &owner->transform() : &made[static_cast<size_t>(b.parent)]->transform();
        GameObject* o = makeObject(b.name, parent, b.joint);
        // A bone without a mesh is a bare joint: it still gets an object, so that its children
        // have a parent.
        if (b.mesh) addMesh(o, b.mesh, b.tint);
        made.push_back(o);
    }
    // The first bone counts as the root of the figure; an empty list gives null.
    return made.empty() ? nullptr : made.front();
}

// The figure in its rest pose as one mesh, fallen on its right side, lying on the ground.
Mesh fallenMesh(const std::vector<RigBone>& bones, const glm::vec4& darken) {
    std::vector<glm::vec3> worldJoint(bones.size());
    MeshBuilder rest;
    for (size_t i = 0; i < bones.size(); ++i) {
        const RigBone& b = bones[i];
        // The rest pose has no turns, so the place of a joint is the plain sum of the offsets up
        // its chain of parents.
        worldJoint[i] =
            b.joint + (b.parent < 0 ? glm::vec3(0.0f) : worldJoint[static_cast<size_t>(b.parent)]);
        if (b.mesh) rest.mesh(*b.mesh, glm::translate(glm::mat4(1.0f), worldJoint[i]), b.tint * darken);
    }
    Mesh restMesh = rest.build();
    // A quarter turn clockwise as seen from +z, which brings the +x side down.
    const glm::mat4 roll = engine::placement({}, {0, 0, -90});
    // The bounds after the roll tell how far the figure now reaches below zero. Raising it by that
    // amount sets its lowest point on the ground.
    engine::Bounds rolled = restMesh.bounds().transformed(roll);
    MeshBuilder out;
    out.mesh(restMesh, glm::translate(glm::mat4(1.0f), {0, -rolled.min.y, 0}) * roll);
    const glm::vec3 c = rolled.center();
    // A thin dark red pad under the body. It spans 0.005 to 0.035 m, just clear of the ground's
    // own surface.
    out.box({c.x, 0.02f, c.z}, {rolled.size().x * 0.9f, 0.03f, rolled.size().z * 0.8f}, rgb(120, 20, 20));
    return out.build();
}

struct QuadrupedLook {
    // The looks are filled in by position, so the order of the fields matters to the lists in
    // animalBones and apatosaurusBones. The key begins the names of the cached meshes and has to
    // differ from one animal to the next.
    std::string key;
    float hip;       // leg length: height of the body's underside
    glm::vec3 body;  // torso box
    // The tilt is in degrees from upright toward +z: 0 is a vertical neck and 90 one held straight
    // ahead.
    float neckLen, neckTilt;
    glm::vec3 head;
    float tailLen;
    glm::vec4 coat, legs, face, accent;
    int pattern;  // 0 plain (the apatosaurus), 1 zebra stripes, 2 cow patches, 3 sheep fleece, 4 stag
                  // antlers, 5 bear
};

glm::vec4 shade(const glm::vec4& c, float f) {
    // A factor above 1 lightens, with the channels held at 1; alpha is left as it is.
    return glm::vec4(glm::min(glm::vec3(c) * f, glm::vec3(1.0f)), c.a);
}

// A cone from `base` along `dir`: ears, horns, antler tines.
void horn(MeshBuilder& b, const glm::vec3& base, const glm::vec3& dir, float radius, float length,
          const glm::vec4& col) {
    // `dir` may have any length except zero, since it is normalised; `length` alone sets how far
    // the cone reaches.
    const glm::vec3 d = glm::normalize(dir);
    b.tube({{base, {radius, radius}}, {base + d * length, {0.0f, 0.0f}}}, flatPaint(col), 4);
}

// Animals from smooth tubes: a barrel of a body that narrows to chest and rump, a neck rising to
// a skull with a muzzle, ears, legs that taper to the fetlock over a dark hoof, and each kind's
// coat painted in (zebra stripes as bands round the body, cow patches, a stag's pale rump).
std::vector<RigBone> quadrupedBones(const QuadrupedLook& k) {
    using engine::bones::kBody;
    // Height of the body's centre: the leg length plus half the body, 1.2 + 0.4 = 1.6 for the
    // stag. Neck, tail and leg joints are given relative to this point.
    const float bodyY = k.hip + k.body.y * 0.5f;
    const glm::vec3 B = k.body;
    // Fleece and hump change the rings of the torso, the first by 18% in width and height for the
    // sheep, the second over the bear's shoulders. The joints do not move with them.
    const float fluff = k.pattern == 3 ? 1.18f : 1.0f;
    const float hump = k.pattern == 5 ? 0.14f : 0.0f;
    // The body's rings, chest (+z) to rump.
    const std::vector<MeshBuilder::Ring> rings = {
        {{0, -0.04f * B.y, 0.50f * B.z}, glm::vec2(0.30f * B.x, 0.32f * B.y) * fluff},
        {{0, 0.02f * B.y + hump * 0.5f * B.y, 0.34f * B.z},
         glm::vec2(0.48f * B.x, (0.50f + hump) * B.y) * fluff},
        {{0, 0.02f * B.y, 0.0f}, glm::vec2(0.50f * B.x, 0.52f * B.y) * fluff},
        {{0, 0.03f * B.y, -0.34f * B.z}, glm::vec2(0.48f * B.x, 0.50f * B.y) * fluff},
        {{0, 0.05f * B.y, -0.50f * B.z}, glm::vec2(0.30f * B.x, 0.34f * B.y) * fluff},
    };
    auto torso = cachedMesh(k.key + "_torso", [k, rings, B] {
        MeshBuilder b;
        const glm::vec4 belly = k.pattern == 4 ? rgb(225, 205, 170) : shade(k.coat, 1.12f);
        // A cow's patches are painted vertex by vertex: fewer vertices would be other patches.
        const bool far = b.far();
        if (k.pattern == 2) b.setFar(false);
        b.tube(
            rings,
            [k, belly](float along, float up, float side) {
                // The rings lie at 0, 0.25, 0.5, 0.75 and 1, so the test for 0.85 picks the last
                // one, and `up` leaves out its underside.
                if (k.pattern == 4 && along > 0.85f && up > -0.3f) return kWhite;  // the stag's rump
                if (k.pattern == 2) {
                    // Patches: a hash of coarse cells over the flanks.
                    const float h = std::sin(std::floor(along * 4.0f) * 12.9898f +
                                             std::floor(side * 1.6f + 2.0f) * 78.233f +
                                             std::floor(up * 1.6f + 2.0f) * 37.719f) *
                                    43758.5453f;
                    // Compares the fraction of the hash with one half, which colours roughly half
                    // of the cells. The hash rests on the position alone, so cows share one set of
                    // patches; low on the belly there are none.
                    if (h - std::floor(h) > 0.5f && up > -0.5f) return k.accent;
                }
                // Of the eight corners of a ring the lowest three, at -0.71 and -1, take the
                // belly's colour.
                return up < -0.55f ? belly : k.coat;
            },
            8);
        b.setFar(far);
        if (k.pattern == 1)  // stripes: black bands just proud of the body
            for (float z : {0.3f, 0.1f, -0.1f, -0.3f}) {
                const float t = (0.50f - z) / 1.0f;
                const size_t i = std::min<size_t>(3, static_cast<size_t>(t * 4.0f));
                const float f = t * 4.0f - static_cast<float>(i);
                const glm::vec2 r = glm::mix(rings[i].radii, rings[i + 1].radii, f) * 1.03f;
                const float y = glm::mix(rings[i].center.y, rings[i + 1].center.y, f);
                b.tube({{{0, y, z * B.z - 0.05f}, r}, {{0, y, z * B.z + 0.05f}, r}}, flatPaint(kBlack), 6,
                       false);
            }
        if (k.pattern == 2)  // the udder
            b.tube({{{0, -0.45f * B.y, -0.22f * B.z}, {0.12f, 0.1f}},
                    {{0, -0.62f * B.y, -0.24f * B.z}, {0.0f, 0.0f}}},
                   flatPaint(rgb(240, 170, 170)), 5);
        return b.build();
    });
    auto leg = cachedMesh(k.key + "_leg", [k] {
        MeshBuilder b;
        // Leg thickness follows the width of the body but not below 0.12: a stag 0.7 wide gets
        // 0.154. The bear has 0.3 whatever its width.
        const float w = k.pattern == 5 ? 0.3f : std::max(0.12f, k.body.x * 0.22f);
        const glm::vec4 hoof = k.pattern == 5 ? shade(k.legs, 0.7f) : kBlack;
        // The joint sits a tenth of the body's height above the underside, so the leg has to be
        // longer than the hip height: for the stag 1.2 + 0.08 = 1.28, which is also the height of
        // the joint above the ground.
        const float h = k.hip + 0.1f * k.body.y;  // from inside the body (see the joints below)
        // Four rings lie at 0, 0.33, 0.67 and 1, so the test for 0.9 paints the last of them as
        // the hoof. The upper end is open and hidden in the body.
        b.tube(
            {{{0, 0.08f, 0}, {w * 0.62f, w * 0.75f}},
             {{0, -0.48f * h, 0.02f}, {w * 0.42f, w * 0.46f}},
             {{0, -0.86f * h, 0.0f}, {w * 0.32f, w * 0.34f}},
             {{0, -h + 0.02f, 0.03f}, {w * 0.42f, w * 0.46f}}},
            [k, hoof](float along, float, float) { return along > 0.9f ? hoof : k.legs; }, 5, false);
        if (k.pattern == 1)  // a zebra's legs are striped too
            for (float f : {0.45f}) {
                const float y = -f * h, r = w * (0.62f - 0.3f * f) * 1.06f;
                b.tube({{{0, y + 0.03f, 0.01f}, {r, r * 1.1f}}, {{0, y - 0.03f, 0.01f}, {r, r * 1.1f}}},
                       flatPaint(kBlack), 5, false);
            }
        return b.build();
    });
    const float neckW = std::max(0.16f, k.body.x * 0.38f);
    auto neck = cachedMesh(k.key + "_neck", [k, neckW] {
        MeshBuilder b;
        // A unit vector along the neck. The head's joint in the bone list is worked out from the
        // same angle and length; the two must agree, or the head would come away from the neck.
        const glm::vec3 dir(0.0f, std::cos(glm::radians(k.neckTilt)), std::sin(glm::radians(k.neckTilt)));
        const glm::vec4 mane = k.pattern == 1 ? kBlack : k.coat;
        // Begins 0.15 inside the chest and ends 0.05 beyond the head's joint, which hides both
        // open ends. With six sides two corners have `up` at 0.87, and these carry the mane.
        b.tube(
            {{-dir * 0.15f, {neckW * 0.62f, neckW * 0.7f}},
             {dir * (k.neckLen * 0.5f), {neckW * 0.48f, neckW * 0.55f}},
             {dir * (k.neckLen + 0.05f), {k.head.x * 0.42f, k.head.y * 0.42f}}},
            [k, mane](float, float up, float) { return up > 0.75f ? mane : k.coat; }, 6, false);
        if (k.pattern == 1)  // and its neck
            for (float f : {0.3f, 0.62f}) {
                const glm::vec3 at = dir * (k.neckLen * f);
                const float r = neckW * (0.55f - 0.12f * f) * 1.08f;
                b.tube({{at - dir * 0.04f, {r, r * 1.12f}}, {at + dir * 0.04f, {r, r * 1.12f}}},
                       flatPaint(kBlack), 6, false);
            }
        return b.build();
    });
    auto head = cachedMesh(k.key + "_head", [k] {
        MeshBuilder b;
        const glm::vec3 h = k.head;
        // Of the four rings just the last lies beyond 0.7, so the muzzle's colour blends in from
        // the third ring to the tip.
        const glm::vec4 muzzle = k.pattern == 3 || k.pattern == 1 ? kBlack : shade(k.face, 0.8f);
        // The skull from behind the ears forward to the muzzle.
        b.tube(
            {{{0, 0.02f * h.y, -0.1f * h.z}, {0.38f * h.x, 0.40f * h.y}},
             {{0, 0.05f * h.y, 0.25f * h.z}, {0.50f * h.x, 0.50f * h.y}},
             {{0, -0.08f * h.y, 0.72f * h.z}, {0.36f * h.x, 0.34f * h.y}},
             {{0, -0.12f * h.y, 1.0f * h.z}, {0.30f * h.x, 0.28f * h.y}}},
            [k, muzzle](float along, float, float) { return along > 0.7f ? muzzle : k.face; }, 6);
        for (float x : {-1.0f, 1.0f}) {
            pane(b, {x * 0.5f * h.x, 0.16f * h.y, 0.42f * h.z}, {0.01f, 0.06f, 0.07f}, kBlack);
            if (k.pattern != 0)  // the mammals' ears (the apatosaurus has none)
                horn(b, {x * 0.32f * h.x, 0.35f * h.y, 0.02f}, {x * 0.9f, 0.7f, -0.3f}, 0.06f + 0.1f * h.x,
                     0.22f + 0.2f * h.y, k.accent);
        }
        const glm::vec4 bone = rgb(215, 195, 155);
        if (k.pattern == 4)  // antlers: a beam with three tines on each side
            for (float x : {-1.0f, 1.0f}) {
                const glm::vec3 root(x * 0.14f, 0.45f * h.y, 0.05f),
                    beam = root + glm::vec3(x * 0.32f, 0.5f, -0.12f);
                // Drawn 0.12 longer than the distance to `beam`, so that it ends in a point of its
                // own past the last fork. The tines branch off at 0.4, at 0.75 and at the full
                // distance.
                horn(b, root, beam - root, 0.045f, glm::length(beam - root) + 0.12f, bone);
                horn(b, root + (beam - root) * 0.4f, {x * 0.2f, 0.6f, 0.5f}, 0.03f, 0.26f, bone);
                horn(b, root + (beam - root) * 0.75f, {x * 0.1f, 0.8f, 0.3f}, 0.03f, 0.28f, bone);
                horn(b, beam, {x * 0.5f, 0.6f, -0.4f}, 0.03f, 0.26f, bone);
            }
        if (k.pattern == 2)  // a cow's horns
            for (float x : {-1.0f, 1.0f})
                horn(b, {x * 0.36f * h.x, 0.42f * h.y, 0.1f * h.z}, {x, 0.5f, 0.15f}, 0.05f, 0.24f, bone);
        return b.build();
    });
    auto tail = cachedMesh(k.key + "_tail", [k] {
        MeshBuilder b;
        const float w = k.pattern == 3 || k.pattern == 5 ? 0.13f : 0.05f;
        const glm::vec4 tip = k.pattern == 1 || k.pattern == 2 ? kBlack : k.coat;
        b.tube(
            {{{0, 0.0f, 0.05f}, {w, w}},
             {{0, -k.tailLen * 0.5f, -0.12f}, {w * 0.8f, w * 0.8f}},
             {{0, -k.tailLen, -0.16f}, {w * 1.1f, w * 1.1f}},
             {{0, -k.tailLen - 0.06f, -0.16f}, {0.0f, 0.0f}}},
            [k, tip](float along, float, float) { return along > 0.6f ? tip : k.coat; }, 4);
        return b.build();
    });
    const glm::vec3 half = k.body * 0.5f;
    const float t = glm::radians(k.neckTilt);
    // The order matters: parents come before their children, and the indices are used directly.
    // The neck is 1 and carries the head, the body is 0 and carries the rest, and the tail is
    // reached as bones[3] by apatosaurusBones.
    std::vector<RigBone> bones = {
        {kBody, -1, {0, bodyY, 0}, torso},
        {engine::bones::kNeck, 0, {0, half.y * 0.4f, half.z * 0.85f}, neck},
        {engine::bones::kHead, 1, {0, std::cos(t) * k.neckLen, std::sin(t) * k.neckLen}, head},
        {engine::bones::kTail, 0, {0, half.y * 0.6f, -half.z}, tail},
        // The legs hang from inside the body, 0.2 of its half height up.
        {engine::bones::kLegFL, 0, {-half.x * 0.6f, -half.y * 0.8f, half.z * 0.68f}, leg},
        {engine::bones::kLegFR, 0, {half.x * 0.6f, -half.y * 0.8f, half.z * 0.68f}, leg},
        {engine::bones::kLegBL, 0, {-half.x * 0.6f, -half.y * 0.8f, -half.z * 0.66f}, leg},
        {engine::bones::kLegBR, 0, {half.x * 0.6f, -half.y * 0.8f, -half.z * 0.66f}, leg},
    };
    return bones;
}

// Small dinosaurs of the open country: the apatosaurus walks on four legs with a long neck and a
// long tail, the parasaurolophus on its hind legs under its swept-back crest.
std::vector<RigBone> apatosaurusBones() {
    QuadrupedLook k{"apato",
                    1.5f,
                    {1.6f, 1.4f, 3.2f},
                    3.2f,
                    50.0f,  // carried forward: upright it stood like a giraffe's
                    {0.45f, 0.4f, 0.7f},
                    3.0f,
                    rgb(110, 150, 90),
                    rgb(95, 130, 80),
                    rgb(120, 160, 100),
                    rgb(90, 120, 75),
                    0};
    auto bones = quadrupedBones(k);
    const glm::vec4 skin = rgb(110, 150, 90), belly = rgb(170, 190, 130);
    bones[3].mesh = cachedMesh("apato_tail", [skin, belly] {
        MeshBuilder b;
        b.tube(
            {{{0, 0.0f, 0.3f}, {0.42f, 0.45f}},
             {{0, -0.3f, -1.0f}, {0.32f, 0.34f}},
             {{0, -0.6f, -2.4f}, {0.18f, 0.18f}},
             {{0, -0.75f, -3.8f}, {0.0f, 0.0f}}},
            [skin, belly](float, float up, float) { return up < -0.5f ? belly : skin; }, 6);
        return b.build();
    });
    bones[3].joint = {0, 0.1f, -1.45f};
    return bones;
}

std::vector<RigBone> parasaurolophusBones() {
    using namespace engine::bones;
    const glm::vec4 skin = rgb(200, 130, 60), belly = rgb(235, 200, 140), crest = rgb(170, 60, 50);
    // Torso, neck, head and tail share this paint, so that the edge of the pale belly runs on from
    // one part to the next.
    const auto paint = [skin, belly](float, float up, float) { return up < -0.45f ? belly : skin; };
    auto torso = cachedMesh("paras_torso", [=] {
        MeshBuilder b;
        b.tube(
            {{{0, 0.25f, 1.05f}, {0.32f, 0.38f}},
             {{0, 0.1f, 0.6f}, {0.5f, 0.58f}},
             {{0, 0.0f, 0.0f}, {0.56f, 0.62f}},
             {{0, 0.05f, -0.6f}, {0.48f, 0.52f}},
             {{0, 0.1f, -1.05f}, {0.32f, 0.34f}}},
            [=](float along, float up, float side) {
                // For the five rings along * 6 is 0, 1.5, 3, 4.5 and 6. The fraction is 0 on rings
                // 0, 2 and 4, and these get the dark band across the back.
                const float band = along * 6.0f - std::floor(along * 6.0f);
                return up > 0.5f && band < 0.4f ? shade(skin, 0.75f) : paint(along, up, side);
            },
            8);
        return b.build();
    });
    auto neck = cachedMesh("paras_neck", [=] {
        MeshBuilder b;
        b.tube({{{0, -0.1f, -0.1f}, {0.28f, 0.32f}},
                {{0, 0.5f, 0.3f}, {0.2f, 0.22f}},
                {{0, 0.9f, 0.55f}, {0.2f, 0.22f}}},
               paint, 6);
        return b.build();
    });
    auto head = cachedMesh("paras_head", [=] {
        MeshBuilder b;
        b.tube({{{0, 0.1f, -0.1f}, {0.22f, 0.24f}},
                {{0, 0.1f, 0.3f}, {0.25f, 0.26f}},
                {{0, -0.02f, 0.75f}, {0.17f, 0.15f}},
                {{0, -0.06f, 0.95f}, {0.14f, 0.1f}}},
               paint, 6);
        // The crest sweeps back from the brow, a long flattened horn.
        b.tube({{{0, 0.3f, 0.35f}, {0.06f, 0.12f}},
                {{0, 0.62f, -0.35f}, {0.06f, 0.1f}},
                {{0, 0.8f, -1.0f}, {0.0f, 0.0f}}},
               flatPaint(crest), 5);
        for (float x : {-0.25f, 0.25f}) pane(b, {x, 0.2f, 0.4f}, {0.01f, 0.07f, 0.07f}, kBlack);
        return b.build();
    });
    auto tail = cachedMesh("paras_tail", [=] {
        MeshBuilder b;
        b.tube({{{0, 0.0f, 0.1f}, {0.3f, 0.32f}},
                {{0, -0.15f, -1.2f}, {0.2f, 0.2f}},
                {{0, -0.35f, -3.0f}, {0.0f, 0.0f}}},
               paint, 6);
        return b.build();
    });
    auto leg = cachedMesh("paras_leg", [=] {
        MeshBuilder b;
        // The foot's last ring lies 1.5 below the joint, and the joint at 1.9 - 0.35 = 1.55 above
        // the ground, so the sole ends up just over it.
        b.tube({{{0, 0.1f, 0.0f}, {0.22f, 0.3f}},
                {{0, -0.7f, 0.15f}, {0.15f, 0.18f}},
                {{0, -1.2f, -0.05f}, {0.1f, 0.1f}},
                {{0, -1.48f, 0.1f}, {0.12f, 0.08f}},
                {{0, -1.5f, 0.35f}, {0.1f, 0.04f}}},
               flatPaint(skin), 5);
        return b.build();
    });
    auto arm = cachedMesh("paras_arm", [=] {
        MeshBuilder b;
        b.tube({{{0, 0.0f, 0.0f}, {0.07f, 0.07f}},
                {{0, -0.3f, 0.15f}, {0.05f, 0.05f}},
                {{0, -0.5f, 0.3f}, {0.0f, 0.0f}}},
               flatPaint(skin), 4);
        return b.build();
    });
    // Two legs and two arms with the names of the biped rig, where quadrupedBones uses four leg
    // names. kAnimals has to pair this figure with the biped clips to match.
    return {
        {kBody, -1, {0, 1.9f, 0}, torso},        {kNeck, 0, {0, 0.35f, 0.95f}, neck},
        {kHead, 1, {0, 0.85f, 0.55f}, head},     {kTail, 0, {0, 0.1f, -1.0f}, tail},
        {kLegL, 0, {-0.4f, -0.35f, -0.2f}, leg}, {kLegR, 0, {0.4f, -0.35f, -0.2f}, leg},
        {kArmL, 0, {-0.45f, 0.0f, 0.8f}, arm},   {kArmR, 0, {0.45f, 0.0f, 0.8f}, arm},
    };
}

struct AnimalKind {
    // The model name picks the figure in animalBones, begins the key of the carcass mesh and is
    // the name in the catalogue. The tag also serves as the name of the root object.
    const char* model;
    const char* tag;
    engine::Rig rig;
    float rigScale;
};

// Both the catalogue's animal entries and animalTags are made from this table, in this order, so a
// new kind needs a row here and a branch in animalBones.
const AnimalKind kAnimals[] = {
    {"stag", "Stag", engine::Rig::Quadruped, 1.2f},
    {"zebra", "Zebra", engine::Rig::Quadruped, 1.1f},
    {"sheep", "Sheep", engine::Rig::Quadruped, 0.6f},
    {"bear", "Bear", engine::Rig::Quadruped, 0.8f},
    {"cow", "Cow", engine::Rig::Quadruped, 0.9f},
    {"apatosaurus", "DinoChild1", engine::Rig::Quadruped, 1.5f},
    {"parasaurolophus", "DinoChild2", engine::Rig::Biped, 1.9f},
};

std::vector<RigBone> animalBones(std::string_view model) {
    if (model == "stag")
        return quadrupedBones({"stag",
                               1.2f,
                               {0.7f, 0.8f, 1.7f},
                               0.9f,
                               30.0f,
                               {0.32f, 0.34f, 0.55f},
                               0.3f,
                               rgb(150, 100, 60),
                               rgb(120, 80, 50),
                               rgb(160, 110, 70),
                               rgb(130, 90, 55),
                               4});
    if (model == "zebra")
        // A horse's build: the neck carried forward, not a llama's upright one.
        return quadrupedBones({"zebra",
                               1.05f,
                               {0.72f, 0.82f, 1.7f},
                               0.85f,
                               52.0f,
                               {0.3f, 0.34f, 0.6f},
                               0.5f,
                               kWhite,
                               kWhite,
                               kWhite,
                               kWhite,
                               1});
    if (model == "sheep")
        return quadrupedBones({"sheep",
                               0.55f,
                               {0.9f, 0.75f, 1.2f},
                               0.3f,
                               50.0f,
                               {0.3f, 0.32f, 0.4f},
                               0.2f,
                               rgb(240, 238, 228),
                               rgb(40, 40, 40),
                               rgb(40, 40, 40),
                               rgb(40, 40, 40),
                               3});
    if (model == "bear")
        return quadrupedBones({"bear",
                               0.8f,
                               {1.2f, 1.1f, 1.9f},
                               0.4f,
                               60.0f,
                               {0.6f, 0.55f, 0.6f},
                               0.2f,
                               rgb(95, 65, 40),
                               rgb(80, 55, 35),
                               rgb(110, 75, 45),
                               rgb(80, 55, 35),
                               5});
    if (model == "cow")
        return quadrupedBones({"cow",
                               0.9f,
                               {1.0f, 1.0f, 2.1f},
                               0.5f,
                               55.0f,
                               {0.45f, 0.45f, 0.65f},
                               0.7f,
                               rgb(245, 245, 240),
                               rgb(235, 235, 230),
                               rgb(245, 245, 240),
                               rgb(60, 50, 45),
                               2});
    if (model == "apatosaurus") return apatosaurusBones();
    // Reached for the one name of kAnimals that is not tested above, and likewise for any unknown
    // name.
    return parasaurolophusBones();
}

GameObject* makeAnimal(const AnimalKind& kind, const SpawnArgs& a) {
    std::vector<RigBone> bones = animalBones(kind.model);
    // The recipe holds `bones` by reference, which works because cachedMesh runs it before
    // returning. The bone list is put together anew for each animal, while a carcass already in
    // the cache is just looked up.
    auto dead = cachedMesh(std::string(kind.model) + "_dead",
                           [&bones] { return fallenMesh(bones, glm::vec4(0.8f, 0.75f, 0.75f, 1.0f)); });

    // The root is the animal: tag, collision body and clip player. Child 0 is the live figure
    // (its bones), child 1 the carcass shown after death.
    GameObject* root = makeObject(kind.tag, a.parent, a.position, a.yaw);
    GameObject* alive = makeObject("Alive", &root->transform());
    // Builds from the same list as the carcass and the collision box, so the three agree on where
    // the joints are.
    buildRig(alive, bones);
    GameObject* deadObj = makeObject("Dead", &root->transform());
    addMesh(deadObj, dead);
    deadObj->setActive(false);

    engine::Bounds box;
    {
        // Collision box around the standing figure (rest pose).
        std::vector<glm::vec3> joint(bones.size());
        for (size_t i = 0; i < bones.size(); ++i) {
            joint[i] = bones[i].joint +
                       (bones[i].parent < 0 ? glm::vec3(0) : joint[static_cast<size_t>(bones[i].parent)]);
            if (bones[i].mesh)
                box.encapsulate(
                    bones[i].mesh->bounds().transformed(glm::translate(glm::mat4(1.0f), joint[i])));
        }
    }
    // Slimmer than the mesh by 20% in width, 10% in height and 15% in length about the same
    // centre: at 2 m height the box measures 1.8 and leaves 0.1 free at the top and at the bottom.
    root->addComponent<engine::BoxCollider>(box.size() * glm::vec3(0.8f, 0.9f, 0.85f), box.center());

    auto* anim = root->addComponent<engine::Animation>();
    // In a pair the first name is the one the clip is played by on this animal, as in
    // setDefaultClip below, and the second the standard clip behind it.
    engine::addStandardClips(
        *anim, kind.rig, {{"WalkNew", "walk"}, {"RunNew", "run"}, {"DieNew", "die"}, {"IdleNew", "idle"}});
    anim->setRigScale(kind.rigScale);
    anim->setDefaultClip("IdleNew");
    return finish(root, kind.tag, kLayerActors);
}

// ---- catalogue -----------------------------------------------------------------------------------

struct ModelDef {
    // The tag is given here as well as in the maker, so that modelTag can answer without building
    // anything. The two have to be kept the same.
    const char* name;
    const char* tag;
    std::function<GameObject*(const SpawnArgs&)> make;
};

const std::vector<ModelDef>& catalogue() {
    // Made on the first call and not changed afterwards, so the pointers that findModel returns
    // stay valid.
    static const std::vector<ModelDef> defs = [] {
        std::vector<ModelDef> d = {
            {"hydrant", "Hydrant", makeHydrant},
            {"streetlight", "StreetLight", makeStreetLight},
            {"electropole", "ElectroPole", makeElectroPole},
            {"woodfence", "WoodFench", makeWoodFence},
            {"mailbox", "MailBox", makeMailBox},
            {"palm", "Tree_Palm", makePalm},
            {"tree_big", "Tree_Big", makeTreeBig},
            {"tree_tall", "Tree_Tall", makeTreeTall},
            {"tree_fat", "Tree_Fat", makeTreeFat},
            {"trailer", "Home_Container", makeTrailer},
            {"dumpster", "Dumpster", makeDumpster},
            {"garbagecan", "GarbageCan", makeGarbageCan},
            {"garbagebag", "GarbageBag", makeGarbageBag},
            {"electricbox", "Electric_Boxes", makeElectricBox},
            {"roadbarrier", "RoadBarrier", makeRoadBarrier},
            {"chair", "Chair_Wood", makeChair},
            {"bench", "Bench", makeBench},
            {"paperbox", "Box_Paper", makePaperBox},
            {"ironfence", "Fench_Iron", makeIronFence},
            {"hut", "House", makeHut},
            {"car", "Vehicle", makeCar},
            {"bus", "Vehicle", makeBus},
            {"boat", "boat", makeBoat},
            {"school", "schoolAsset", makeSchoolAsset},
            {"busstop", "busstation", makeBusStop},
            {"oiltanker", "OilTanker", makeOilTanker},
            {"fan", "Fan", makeFan},
            {"person", "People", makePerson},
            {"cactus", "dessertObjects", makeCactus},
            {"desertrock", "dessertObjects", makeDesertRock},
            {"rubble", "SecondHit", makeRubble},
            {"wall", "Wall", makeWall},
            {"storagetank", "Untagged", makeStorageTank},
            {"containers", "Untagged", makeContainerStack},
            {"crane", "Untagged", makeCrane},
            {"fountain", "Untagged", makeFountain},
            {"carousel", "Untagged", makeCarousel},
            {"windmill", "Untagged", makeWindmill},
            {"haybale", "Untagged", makeHayBale},
            {"buoy", "Untagged", makeBuoy},
            {"hill", "Untagged", makeHill},
            {"scaffold", "Untagged", makeScaffold},
            {"statue", "Untagged", makeStatue},
            {"barn", "Untagged", makeBarn},
            {"farmhouse", "Untagged", makeFarmhouse},
        };
        // `k` refers to an element of kAnimals, which lasts as long as the program, so the stored
        // lambda may keep the reference.
        for (const AnimalKind& k : kAnimals)
            d.push_back({k.model, k.tag, [&k](const SpawnArgs& a) { return makeAnimal(k, a); }});
        return d;
    }();
    return defs;
}

const ModelDef* findModel(std::string_view name) {
    // Searches from the front, so the first entry of a name wins; an unknown name gives null.
    for (const ModelDef& d : catalogue())
        if (name == d.name) return &d;
    return nullptr;
}

}  // namespace

// Finds the maker and hands it the arguments unchanged; makers with variants fold the number into
// their own range. An unknown name is logged and gives null, so the caller has to check the
// result.
GameObject* spawnModel(std::string_view model, const SpawnArgs& args) {
    const ModelDef* d = findModel(model);
    if (!d) {
        engine::logWarning(engine::strCat("city: no model named \"", model, "\""));
        return nullptr;
    }
    return d->make(args);
}

bool hasModel(std::string_view model) {
    return findModel(model) != nullptr;
}

std::string modelTag(std::string_view model) {
    const ModelDef* d = findModel(model);
    // An empty string stands for an unknown model, while plain decoration answers "Untagged".
    return d ? d->tag : "";
}

std::vector<std::string> modelNames() {
    std::vector<std::string> out;
    for (const ModelDef& d : catalogue()) out.emplace_back(d.name);
    return out;
}

const std::vector<std::string>& animalTags() {
    // Collected once, in the order of kAnimals.
    static const std::vector<std::string> tags = [] {
        std::vector<std::string> t;
        for (const AnimalKind& k : kAnimals) t.emplace_back(k.tag);
        return t;
    }();
    return tags;
}

// ---- buildings ----------------------------------------------------------------------------------

namespace {

// Rows of window quads on the four walls of a box [-w/2, w/2] x [y0, y1] x [-d/2, d/2].
void windowGrid(MeshBuilder& b, float w, float d, float y0, float y1, float floorH, float spacing, float winW,
                float winH, const glm::vec4& glass, const glm::vec4& lit, Rng& rng, float litChance) {
    // The windows stand 4 cm off the wall; in one plane with it, glass and wall would flicker
    // through each other.
    const float eps = 0.04f;
    struct Wall {
        glm::vec3 origin, along, normal;
        float length;
    };
    // The origin is the corner where a wall's windows start, and `along` runs so that along x up
    // equals the outward normal. The quads below get their outward winding from that.
    const Wall walls[] = {
        {{-w / 2, 0, d / 2 + eps}, {1, 0, 0}, {0, 0, 1}, w},
        {{w / 2, 0, -d / 2 - eps}, {-1, 0, 0}, {0, 0, -1}, w},
        {{w / 2 + eps, 0, d / 2}, {0, 0, -1}, {1, 0, 0}, d},
        {{-w / 2 - eps, 0, -d / 2}, {0, 0, 1}, {-1, 0, 0}, d},
    };
    for (const Wall& wall : walls) {
        // There is at least one column, even on a narrow wall. The step then stretches to fill the
        // length: 10 m at a spacing of 3.2 gives 3 columns, 3.33 m apart.
        const int cols = std::max(1, static_cast<int>(wall.length / spacing));
        const float step = wall.length / static_cast<float>(cols);
        // Centres the window in its storey: 3 m with a window of 1.5 m starts 0.75 up. A row is
        // left out when its top would pass y1, with 1 cm of tolerance for rounding. floorH must be
        // positive, or the loop would not end.
        for (float y = y0 + (floorH - winH) * 0.5f; y + winH <= y1 + 0.01f; y += floorH) {
            for (int c = 0; c < cols; ++c) {
                const float mid = step * (static_cast<float>(c) + 0.5f);
                const glm::vec3 p0 = wall.origin + wall.along * (mid - winW / 2) + glm::vec3(0, y, 0);
                const glm::vec3 p1 = wall.origin + wall.along * (mid + winW / 2) + glm::vec3(0, y, 0);
                // Draws one number for each window, also when litChance is 0. The count of windows
                // therefore affects whatever is drawn from rng later.
                const glm::vec4 col = frand(rng, 0, 1) < litChance ? lit : glass;
                b.quad(p0, p1, p1 + glm::vec3(0, winH, 0), p0 + glm::vec3(0, winH, 0), col);
            }
        }
    }
}

const glm::vec4 kFacades[] = {rgb(215, 200, 175), rgb(190, 120, 95), rgb(225, 220, 210), rgb(170, 175, 180),
                              rgb(205, 170, 120), rgb(160, 110, 90), rgb(230, 205, 160), rgb(180, 190, 200)};

}  // namespace

// Makes one building from its seed. `b` collects the full mesh and `roof` the view from above,
// both filled in the branch of the style, and `top` is raised to the height the collider should
// have. The same style, sizes and seed draw the same numbers in the same order and so give the
// same building.
GameObject* spawnBuilding(BuildingStyle style, const glm::vec3& position, float yaw, float width, float depth,
                          float height, unsigned seed, Transform* parent) {
    // Spreads neighbouring seeds apart before they reach the generator. Unsigned arithmetic wraps
    // on overflow, so any seed will do.
    Rng rng(seed * 2654435761u + 17u);
    MeshBuilder b;
    // What the map cameras see from straight above: the upward faces of the roof, without walls,
    // windows and doors (the building's far mesh; the 3D views never switch to it).
    MeshBuilder roof;
    constexpr unsigned kUp = MeshBuilder::kFacePosY;
    // A box turned 45 degrees about z (a pitched roof) shows its +x and +y faces to the sky.
    constexpr unsigned kPitched = MeshBuilder::kFacePosY | MeshBuilder::kFacePosX;
    // A building never moves and stands on the ground: what is under its parts at y = 0 and the
    // tops hidden under a roof slab are never seen from outside (nor drawn into the shadow map,
    // which rasterises both sides of every face). Doors, signs and ribs are flush with a wall:
    // their backs face into it.
    constexpr unsigned kAll = MeshBuilder::kFaceAll, kNoBottom = kAll & ~MeshBuilder::kFaceNegY;
    constexpr unsigned kWalls = kNoBottom & ~MeshBuilder::kFacePosY;
    // For parts on the +z front, whose back lies against the wall; kWalls is for bodies whose top
    // is covered by a roof.
    constexpr unsigned kFlush = kNoBottom & ~MeshBuilder::kFaceNegZ;
    // Parts in front of the body are added before it: drawn first, they hide the body's pixels
    // behind them before those are shaded.
    const glm::vec4 glass = rgb(60, 85, 110);
    const glm::vec4 lit = rgb(170, 200, 220);
    float top = height;
    switch (style) {
        case BuildingStyle::Tower: {
            const glm::vec4 body = irand(rng, 0, 1) ? rgb(120, 150, 175) : rgb(165, 170, 175);
            const float floorH = 3.6f;
            std::vector<std::pair<float, glm::vec4>> bands;  // centre height, colour
            // For a height of 20 y takes 2, 5.6, 9.2, 12.8 and 16.4, which gives five bands
            // centred 1 m above those values. The colours are drawn now and kept, one band in
            // seven lit on average, because the bands are added in two passes that have to agree.
            for (float y = 2.0f; y < height - 1.5f; y += floorH)
                bands.emplace_back(y + 1.0f, irand(rng, 0, 6) ? glass : lit);
            b.box({0, height + 0.4f, 0}, {width + 0.5f, 0.8f, depth + 0.5f},
                  body * 0.8f + glm::vec4(0, 0, 0, 0.2f));
            b.box({0, height + 2.0f, 0}, {width * 0.4f, 3.0f, depth * 0.4f}, rgb(140, 140, 140), {},
                  kNoBottom);
            // The glass bands' sides from the top down, then the walls between them; the bands'
            // tops and bottoms lie inside the body and come last (they show only where the camera
            // cuts the tower open).
            const glm::vec3 band{width + 0.1f, 1.6f, depth + 0.1f};
            for (auto it = bands.rbegin(); it != bands.rend(); ++it)
                b.box({0, it->first, 0}, band, it->second, {}, kWalls);
            b.box({0, height / 2, 0}, {width, height, depth}, body, {}, kWalls);
            for (auto it = bands.rbegin(); it != bands.rend(); ++it)
                b.box({0, it->first, 0}, band, it->second, {},
                      MeshBuilder::kFacePosY | MeshBuilder::kFaceNegY);
            roof.box({0, height + 0.4f, 0}, {width + 0.5f, 0.8f, depth + 0.5f},
                     body * 0.8f + glm::vec4(0, 0, 0, 0.2f), {}, kUp);
            roof.box({0, height + 2.0f, 0}, {width * 0.4f, 3.0f, depth * 0.4f}, rgb(140, 140, 140), {}, kUp);
            if (irand(rng, 0, 1)) b.cylinder({0, height + 7.0f, 0}, 0.15f, 8.0f, kMetal, 5);
            // The top of the box on the roof, height + 2 + 1.5. The mast that some towers carry is
            // left out of the collider.
            top = height + 3.5f;
            break;
        }
        case BuildingStyle::Office:
        case BuildingStyle::Apartment: {
            const glm::vec4 body = kFacades[irand(rng, 0, 7)];
            b.box({0, 1.3f, depth / 2 + 0.05f}, {2.2f, 2.6f, 0.1f}, kDarkWood, {}, kFlush);
            const glm::vec4 plinth = body * 0.75f + glm::vec4(0, 0, 0, 0.25f);
            b.box({0, 0.6f, 0}, {width + 0.1f, 1.2f, depth + 0.1f}, plinth, {}, kWalls);
            const float floorH = style == BuildingStyle::Office ? 3.5f : 3.0f;
            const float spacing = style == BuildingStyle::Office ? 2.6f : 3.2f;
            // Starting at floorH leaves the ground floor, with its plinth and door, without
            // windows. An office gets windows 1.56 wide and 1.75 high, an apartment house 1.92 by
            // 1.5.
            windowGrid(b, width, depth, floorH, height - 0.5f, floorH, spacing, spacing * 0.6f, floorH * 0.5f,
                       glass, lit, rng, 0.12f);
            b.box({0, height + 0.3f, 0}, {width + 0.3f, 0.6f, depth + 0.3f}, rgb(120, 115, 110));
            roof.box({0, height + 0.3f, 0}, {width + 0.3f, 0.6f, depth + 0.3f}, rgb(120, 115, 110), {}, kUp);
            // An office fails the first test and so draws no number here. The tank's foot is at
            // height + 0.6, the top of the roof slab, and the disc in the roof mesh lies at height
            // + 3.0, the tank's lid.
            if (style == BuildingStyle::Apartment && irand(rng, 0, 1)) {
                b.cylinder({width * 0.25f, height + 1.8f, -depth * 0.2f}, 1.2f, 2.4f, kDarkWood, 8);
                roof.disc({width * 0.25f, height + 3.0f, -depth * 0.2f}, 1.2f, kDarkWood, 8);
            }
            b.box({0, height / 2, 0}, {width, height, depth}, body, {}, kWalls);
            // The plinth's top: a 5 cm ledge outside the walls, the rest inside the body.
            b.box({0, 0.6f, 0}, {width + 0.1f, 1.2f, depth + 0.1f}, plinth, {}, MeshBuilder::kFacePosY);
            top = height + 0.6f;
            break;
        }
        case BuildingStyle::Shop: {
            const glm::vec4 body = kFacades[irand(rng, 0, 7)];
            const glm::vec4 awning = kShirts[irand(rng, 0, 7)];
            b.box({0, 1.6f, depth / 2 + 0.04f}, {width * 0.8f, 2.4f, 0.06f}, kGlassLight, {}, kFlush);
            b.box({0, 3.3f, depth / 2 + 0.8f}, {width * 0.85f, 0.15f, 1.6f}, awning, {-12, 0, 0});
            roof.box({0, 3.3f, depth / 2 + 0.8f}, {width * 0.85f, 0.15f, 1.6f}, awning, {-12, 0, 0}, kUp);
            b.box({0, 4.3f, depth / 2 + 0.1f}, {width * 0.6f, 0.8f, 0.2f},
                  awning * 0.8f + glm::vec4(0, 0, 0, 0.2f), {}, kFlush);
            // The first row of windows lies above the sign, which ends at 4.7 m.
            windowGrid(b, width, depth, 4.8f, height - 0.3f, 3.0f, 3.0f, 1.6f, 1.5f, glass, lit, rng, 0.1f);
            b.box({0, height + 0.2f, 0}, {width + 0.2f, 0.4f, depth + 0.2f}, rgb(110, 105, 100));
            roof.box({0, height + 0.2f, 0}, {width + 0.2f, 0.4f, depth + 0.2f}, rgb(110, 105, 100), {}, kUp);
            b.box({0, height / 2, 0}, {width, height, depth}, body, {}, kWalls);
            top = height + 0.4f;
            break;
        }
        case BuildingStyle::House: {
            const glm::vec4 body = kFacades[irand(rng, 0, 7)];
            const glm::vec4 tiles = irand(rng, 0, 1) ? rgb(150, 60, 45) : rgb(80, 85, 95);
            // A square's diagonal is its side times the root of 2, so this side makes the roof as
            // wide as the body: a width of 11 gives 7.78. The ridge then stands half the width
            // above the walls, which is what `top` adds at the end.
            const float side = width / std::sqrt(2.0f);
            // The roof's square section turned on its edge: its widest line lies on the body's top.
            b.box({0, height, 0}, {side, side, depth + 0.6f}, tiles, {0, 0, 45});
            roof.box({0, height, 0}, {side, side, depth + 0.6f}, tiles, {0, 0, 45}, kPitched);
            windowGrid(b, width, depth, 0.0f, height - 0.2f, 3.0f, 3.0f, 1.2f, 1.3f, glass, lit, rng, 0.1f);
            // The door stands out to 0.1 in front of the wall and so hides a window at 0.04 behind
            // it.
            b.box({0, 1.1f, depth / 2 + 0.05f}, {1.1f, 2.2f, 0.1f}, kDarkWood, {}, kFlush);
            b.box({width * 0.3f, height + width * 0.3f, -depth * 0.2f}, {0.7f, 1.6f, 0.7f}, rgb(140, 70, 50),
                  {}, kNoBottom);
            b.box({0, height / 2, 0}, {width, height, depth}, body, {}, kWalls);
            roof.box({width * 0.3f, height + width * 0.3f, -depth * 0.2f}, {0.7f, 1.6f, 0.7f},
                     rgb(140, 70, 50), {}, kUp);
            top = height + width * 0.5f;
            break;
        }
        case BuildingStyle::Warehouse: {
            const glm::vec4 body = irand(rng, 0, 1) ? rgb(140, 150, 160) : rgb(170, 140, 110);
            roof.box({0, height / 2, 0}, {width, height, depth}, body, {}, kUp);
            // The gate is 6 m wide, or 40% of the front where that is less: 4 m on a hall 10 m
            // wide.
            b.box({0, 2.5f, depth / 2 + 0.08f}, {std::min(6.0f, width * 0.4f), 5.0f, 0.1f}, rgb(90, 95, 100),
                  {}, kFlush);
            // One rib for each full 1.2 m of the front: a width of 15 gives 12 ribs, from x = -6.9
            // to 6.3.
            for (int i = 0; i < static_cast<int>(width / 1.2f); ++i)
                b.box({-width / 2 + 0.6f + 1.2f * static_cast<float>(i), height / 2, depth / 2 + 0.03f},
                      {0.1f, height, 0.06f}, body * 0.85f + glm::vec4(0, 0, 0, 0.15f), {}, kFlush);
            b.box({0, height + 0.5f, 0}, {width, 1.0f, depth * 0.6f}, body * 0.8f + glm::vec4(0, 0, 0, 0.2f),
                  {0, 0, 0}, kNoBottom);
            b.box({0, height / 2, 0}, {width, height, depth}, body, {}, kNoBottom);
            roof.box({0, height + 0.5f, 0}, {width, 1.0f, depth * 0.6f},
                     body * 0.8f + glm::vec4(0, 0, 0, 0.2f), {}, kUp);
            top = height + 1.0f;
            break;
        }
        case BuildingStyle::School: {
            const glm::vec4 brick = rgb(185, 95, 70);
            // With a chance of 0 the windows stay plain, since no draw falls below 0.
            windowGrid(b, width, depth, 1.0f, height - 0.5f, 3.5f, 3.0f, 2.0f, 1.8f, kGlassLight, lit, rng,
                       0.0f);
            b.box({0, 2.0f, depth / 2 + 1.5f}, {6.0f, 0.3f, 3.0f}, rgb(230, 225, 215));
            roof.box({0, 2.0f, depth / 2 + 1.5f}, {6.0f, 0.3f, 3.0f}, rgb(230, 225, 215), {}, kUp);
            for (float x : {-2.7f, 2.7f})
                b.box({x, 1.0f, depth / 2 + 2.8f}, {0.3f, 2.0f, 0.3f}, rgb(230, 225, 215), {}, kNoBottom);
            b.box({0, 1.2f, depth / 2 + 0.05f}, {3.0f, 2.4f, 0.1f}, rgb(60, 90, 140), {}, kFlush);
            b.box({0, height + 0.3f, 0}, {width + 0.4f, 0.6f, depth + 0.4f}, rgb(120, 110, 100));
            roof.box({0, height + 0.3f, 0}, {width + 0.4f, 0.6f, depth + 0.4f}, rgb(120, 110, 100), {}, kUp);
            // The sign hangs high on the wall, where its underside can be seen, so the bottom face
            // stays and kFlush is not used.
            b.box({0, height - 1.2f, depth / 2 + 0.1f}, {8.0f, 1.2f, 0.1f}, kWhite, {},
                  kAll & ~MeshBuilder::kFaceNegZ);
            // The flagpole stands on the body's top and rises 7 m above it. Pole and flag are not
            // counted in `top`.
            b.box({width / 2 - 2.0f, height + 3.5f, depth / 2 - 2.0f}, {0.12f, 7.0f, 0.12f}, kMetal, {},
                  kNoBottom);
            b.box({width / 2 - 1.3f, height + 6.4f, depth / 2 - 2.0f}, {1.4f, 0.9f, 0.04f}, rgb(50, 90, 190));
            b.box({0, height / 2, 0}, {width, height, depth}, brick, {}, kWalls);
            top = height + 0.6f;
            break;
        }
        case BuildingStyle::Barn: {
            const glm::vec4 red = rgb(170, 45, 40);
            const float side = width / std::sqrt(2.0f);
            b.box({0, height, 0}, {side, side, depth + 0.5f}, rgb(90, 80, 75), {0, 0, 45});
            roof.box({0, height, 0}, {side, side, depth + 0.5f}, rgb(90, 80, 75), {0, 0, 45}, kPitched);
            // Two boards crossed at 45 degrees. Their middle plane lies level with the front of
            // the gate slab at 0.1, so half of their thickness shows.
            b.box({0, 2.2f, depth / 2 + 0.1f}, {4.2f, 0.2f, 0.05f}, kWhite, {0, 0, 45});
            b.box({0, 2.2f, depth / 2 + 0.1f}, {4.2f, 0.2f, 0.05f}, kWhite, {0, 0, -45});
            b.box({0, 2.2f, depth / 2 + 0.05f}, {4.0f, 4.4f, 0.1f}, rgb(140, 35, 30), {}, kFlush);
            b.box({0, height / 2, 0}, {width, height, depth}, red, {}, kWalls);
            top = height + width * 0.5f;
            break;
        }
    }
    GameObject* o = makeObject("Building", parent, position, yaw);
    // A plain box from the ground to `top` over the body's width and depth. Beside a pitched roof
    // it takes in the empty corners as well.
    o->addComponent<engine::BoxCollider>(glm::vec3(width, top, depth), glm::vec3(0, top / 2, 0));
    // Does not go through cachedMesh, since style, sizes and seed vary from building to building;
    // a spawn pays for two new meshes.
    addMesh(o, std::make_shared<const Mesh>(b.build()));
    // Set by hand, because farVersion knows just the meshes made by cachedMesh. farDistance is not
    // touched here.
    o->getComponent<engine::MeshRenderer>()->farMesh = std::make_shared<const Mesh>(roof.build());
    o->setLayer(kLayerDefault);
    return o;
}

}  // namespace content
