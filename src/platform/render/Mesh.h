#pragma once
// Triangle meshes: positions, normals, vertex colours and indices in the mesh's local space.
//
// A Mesh is plain data owned by whoever made it; MeshRenderers share it through
// std::shared_ptr<const Mesh>, and every renderer pointing at the same Mesh object is drawn in
// one instanced batch. Change the data only through the methods below (or call markChanged() after
// editing the vectors) so that the renderer uploads it again.
//
// Winding: seen from the side its normal points to, a triangle's corners go anticlockwise in the
// right-handed sense, i.e. cross(b - a, c - a) points along the outward normal. The renderer
// culls back faces on that rule.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

// Axis-aligned box. An empty box has min > max.
struct Bounds {
    glm::vec3 min{1e30f};
    glm::vec3 max{-1e30f};

    bool empty() const { return min.x > max.x; }
    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 size() const { return empty() ? glm::vec3(0.0f) : max - min; }
    glm::vec3 extents() const { return size() * 0.5f; }
    void encapsulate(const glm::vec3& p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    void encapsulate(const Bounds& b) {
        if (b.empty()) return;
        encapsulate(b.min);
        encapsulate(b.max);
    }
    bool contains(const glm::vec3& p) const {
        return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
    }
    // The box around this one after an affine transform.
    Bounds transformed(const glm::mat4& m) const;
};

class Mesh {
  public:
    Mesh();
    ~Mesh();
    // A copy is a new mesh (its own id) with the same data.
    Mesh(const Mesh& o);
    Mesh& operator=(const Mesh& o);
    Mesh(Mesh&& o) noexcept;
    Mesh& operator=(Mesh&& o) noexcept;

    // Per vertex; normals and colours may be empty (then (0,1,0) and white are used) or must have
    // as many entries as positions.
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec4> colors;  // linear RGBA in 0..1
    // Triangle list, three indices per triangle, each < positions.size().
    std::vector<std::uint32_t> indices;

    size_t vertexCount() const { return positions.size(); }
    size_t triangleCount() const { return indices.size() / 3; }

    // Appends a vertex and returns its index.
    std::uint32_t addVertex(const glm::vec3& p, const glm::vec3& n, const glm::vec4& c = glm::vec4(1.0f));
    void addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    // Sets every vertex colour.
    void setColor(const glm::vec4& c);
    void clear();

    // Local bounds, recomputed on demand after a change.
    const Bounds& bounds() const;
    // Radius of the sphere around bounds().center() that holds every vertex.
    float boundingRadius() const;

    // Call after editing the vectors directly.
    void markChanged();
    // Consistency: sizes match, indices in range, triangle list. Broken meshes are not drawn.
    bool valid() const;

    // Unique for the life of the process; a copy gets a new one.
    std::uint64_t id() const { return id_; }
    // Changes whenever the data changes.
    std::uint64_t version() const { return version_; }

  private:
    void computeBounds() const;
    std::uint64_t id_;
    std::uint64_t version_ = 1;
    mutable bool boundsDirty_ = true;
    mutable Bounds bounds_;
    mutable float radius_ = 0.0f;
    mutable std::uint64_t validVersion_ = 0;
    mutable bool valid_ = false;
};

// GPU caches learn of dead meshes through this queue; only filled while a cache is listening.
namespace meshlife {
// Each listening cache calls it with true once and with false when it goes.
void setListening(bool on);
// Ids of meshes destroyed since the last call.
std::vector<std::uint64_t> takeFreed();
}  // namespace meshlife

}  // namespace engine
