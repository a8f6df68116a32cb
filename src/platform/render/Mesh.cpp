/*
 * Keeps a mesh's data, its identity and its cached results in step. The editing methods end in
 * markChanged(), which raises the version and marks the bounds stale; bounds(), boundingRadius()
 * and valid() work their answers out again only when next asked. Ids come from one process-wide
 * counter, and a dying mesh queues its id in gFreed while anyone listens, for takeFreed() to hand
 * on.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {
namespace {
std::atomic<std::uint64_t> gNextMeshId{1};
int gListeners = 0;
std::vector<std::uint64_t> gFreed;
}  // namespace

namespace meshlife {
void setListening(bool on) {
    gListeners = std::max(0, gListeners + (on ? 1 : -1));
    // With no listener left nobody would drain the queue, so ids still waiting are dropped.
    if (gListeners == 0) gFreed.clear();
}
std::vector<std::uint64_t> takeFreed() {
    std::vector<std::uint64_t> out;
    out.swap(gFreed);
    return out;
}
}  // namespace meshlife

Bounds Bounds::transformed(const glm::mat4& m) const {
    // A default empty box has centre 0 and zero extents, so going on would turn it into a point at
    // the matrix's translation.
    if (empty()) return *this;
    // Arvo's method: centre moves, extents go through |M|.
    const glm::vec3 c = glm::vec3(m * glm::vec4(center(), 1.0f));
    const glm::vec3 e = extents();
    glm::vec3 ne(0.0f);
    // glm stores columns first, so m[j][i] is row i, column j. A quarter turn about y takes
    // extents (2, 1, 1) to (1, 1, 2).
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) ne[i] += std::abs(m[j][i]) * e[j];
    Bounds b;
    b.min = c - ne;
    b.max = c + ne;
    return b;
}

Mesh::Mesh() : id_(gNextMeshId++) {}

Mesh::~Mesh() {
    if (gListeners > 0) gFreed.push_back(id_);
}

Mesh::Mesh(const Mesh& o)
    : positions(o.positions), normals(o.normals), colors(o.colors), indices(o.indices), id_(gNextMeshId++) {}

Mesh& Mesh::operator=(const Mesh& o) {
    if (this != &o) {
        positions = o.positions;
        normals = o.normals;
        colors = o.colors;
        indices = o.indices;
        markChanged();
    }
    return *this;
}

Mesh::Mesh(Mesh&& o) noexcept
    : positions(std::move(o.positions)),
      normals(std::move(o.normals)),
      colors(std::move(o.colors)),
      indices(std::move(o.indices)),
      id_(gNextMeshId++) {
    // The source keeps its id but has lost its data, so its cached bounds and validity must not
    // survive.
    o.markChanged();
}

Mesh& Mesh::operator=(Mesh&& o) noexcept {
    if (this != &o) {
        positions = std::move(o.positions);
        normals = std::move(o.normals);
        colors = std::move(o.colors);
        indices = std::move(o.indices);
        markChanged();
        o.markChanged();
    }
    return *this;
}

std::uint32_t Mesh::addVertex(const glm::vec3& p, const glm::vec3& n, const glm::vec4& c) {
    positions.push_back(p);
    normals.push_back(n);
    colors.push_back(c);
    markChanged();
    return static_cast<std::uint32_t>(positions.size() - 1);
}

void Mesh::addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
    markChanged();
}

void Mesh::setColor(const glm::vec4& c) {
    // Sized by positions, so this also fills in colours for a mesh that had none; vertices
    // appended to positions later need their own.
    colors.assign(positions.size(), c);
    markChanged();
}

void Mesh::clear() {
    positions.clear();
    normals.clear();
    colors.clear();
    indices.clear();
    markChanged();
}

void Mesh::markChanged() {
    ++version_;
    boundsDirty_ = true;
}

bool Mesh::valid() const {
    if (validVersion_ == version_) return valid_;
    validVersion_ = version_;
    // Stored before the checks so that each early return leaves the right cached answer for this
    // version.
    valid_ = false;
    if (positions.empty() || indices.empty() || indices.size() % 3 != 0) return false;
    if (!normals.empty() && normals.size() != positions.size()) return false;
    if (!colors.empty() && colors.size() != positions.size()) return false;
    const auto n = static_cast<std::uint32_t>(positions.size());
    for (std::uint32_t i : indices)
        if (i >= n) return false;
    valid_ = true;
    return true;
}

void Mesh::computeBounds() const {
    bounds_ = Bounds{};
    for (const auto& p : positions) bounds_.encapsulate(p);
    radius_ = 0.0f;
    if (!bounds_.empty()) {
        const glm::vec3 c = bounds_.center();
        float r2 = 0.0f;
        // Measured to the farthest vertex, not the box corner: for a unit sphere this gives about
        // 1 instead of 1.73.
        for (const auto& p : positions) {
            const glm::vec3 d = p - c;
            r2 = std::max(r2, glm::dot(d, d));
        }
        radius_ = std::sqrt(r2);
    }
    boundsDirty_ = false;
}

const Bounds& Mesh::bounds() const {
    if (boundsDirty_) computeBounds();
    return bounds_;
}

float Mesh::boundingRadius() const {
    if (boundsDirty_) computeBounds();
    return radius_;
}

}  // namespace engine
