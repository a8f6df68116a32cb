/*
 * Collects navigation geometry in flat arrays, checks it and hashes it together with the build
 * settings. The add methods and append keep the arrays in step: three indices and one area per
 * triangle, with solids held apart. The arrays are public and can also be filled by hand, which is
 * why validate checks these rules again. The hash covers contents in stored order, so the same
 * triangles added in another order give another value.
 */
#include "platform/nav/NavBuildInput.h"

#include "platform/core/Log.h"

#include <cmath>
#include <cstring>

namespace engine {

void NavBuildInput::addTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                                NavArea area) {
    // Taken before the vertices are added, so it is the index of the first new one.
    const int base = static_cast<int>(vertices.size());
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    indices.insert(indices.end(), {base, base + 1, base + 2});
    areas.push_back(static_cast<std::uint8_t>(area));
}

void NavBuildInput::addWalkableQuad(const glm::vec2& minXZ, const glm::vec2& maxXZ, float y,
                                    NavArea area) {
    const int base = static_cast<int>(vertices.size());
    vertices.push_back({minXZ.x, y, minXZ.y});
    vertices.push_back({minXZ.x, y, maxXZ.y});
    vertices.push_back({maxXZ.x, y, maxXZ.y});
    vertices.push_back({maxXZ.x, y, minXZ.y});
    // Two triangles share the diagonal from corner 0 to corner 2, hence the two areas below.
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    areas.push_back(static_cast<std::uint8_t>(area));
    areas.push_back(static_cast<std::uint8_t>(area));
}

void NavBuildInput::addBox(const glm::vec3& a, const glm::vec3& b) {
    // Sorting each axis on its own gives the min <= max that validate demands, whichever opposite
    // corners were passed.
    solids.push_back({glm::min(a, b), glm::max(a, b)});
}

void NavBuildInput::append(const NavBuildInput& other) {
    // The other input counts its vertices from 0, so its indices must shift by the count held
    // before the insert: with 4 vertices here, its index 2 becomes 6.
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    indices.reserve(indices.size() + other.indices.size());
    for (int i : other.indices) indices.push_back(base + i);
    areas.insert(areas.end(), other.areas.begin(), other.areas.end());
    solids.insert(solids.end(), other.solids.begin(), other.solids.end());
}

void NavBuildInput::clear() {
    vertices.clear();
    indices.clear();
    areas.clear();
    solids.clear();
}

bool NavBuildInput::validate(std::string* why) const {
    // Lets each check record its reason and return false in one statement; the first failure ends
    // the validation.
    auto fail = [&](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    if (indices.size() % 3 != 0)
        return fail(strCat(indices.size(), " indices is not a whole number of triangles"));
    // Relies on the check above: only a multiple of 3 makes this division exact.
    if (areas.size() != indices.size() / 3)
        return fail(strCat(areas.size(), " areas for ", indices.size() / 3, " triangles"));
    const long long nv = static_cast<long long>(vertices.size());
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] < 0 || indices[i] >= nv)
            return fail(strCat("index ", indices[i], " at ", i, " is outside the ", nv, " vertices"));
    for (size_t i = 0; i < vertices.size(); ++i) {
        const glm::vec3& v = vertices[i];
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return fail(strCat("vertex ", i, " is not finite"));
    }
    for (size_t i = 0; i < solids.size(); ++i) {
        const NavBox& b = solids[i];
        // Tested apart from the corner order because comparisons with NaN are false and would let
        // a NaN corner through.
        const bool finite = std::isfinite(b.min.x) && std::isfinite(b.min.y) && std::isfinite(b.min.z) &&
                            std::isfinite(b.max.x) && std::isfinite(b.max.y) && std::isfinite(b.max.z);
        if (!finite || b.min.x > b.max.x || b.min.y > b.max.y || b.min.z > b.max.z)
            return fail(strCat("box ", i, " is not finite or has its corners swapped"));
    }
    return true;
}

namespace {
// FNV-1a, 64 bit.
struct Hasher {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    template <typename T>
    void value(const T& v) {
        // Hashes the raw bytes, so T must have no padding, and 0.0f and -0.0f give different
        // hashes though they compare equal.
        bytes(&v, sizeof v);
    }
};
}  // namespace

std::uint64_t navInputHash(const NavBuildInput& in, const NavBuildSettings& s) {
    Hasher h;
    // Bump when the build itself changes in a way that changes its output.
    const std::uint32_t buildVersion = 1;
    h.value(buildVersion);
    // Each array is preceded by its length, so values cannot move from the end of one array to the
    // start of the next and still feed the same bytes.
    h.value(static_cast<std::uint64_t>(in.vertices.size()));
    for (const glm::vec3& v : in.vertices) {
        h.value(v.x);
        h.value(v.y);
        h.value(v.z);
    }
    h.value(static_cast<std::uint64_t>(in.indices.size()));
    if (!in.indices.empty()) h.bytes(in.indices.data(), in.indices.size() * sizeof(int));
    h.value(static_cast<std::uint64_t>(in.areas.size()));
    if (!in.areas.empty()) h.bytes(in.areas.data(), in.areas.size());
    h.value(static_cast<std::uint64_t>(in.solids.size()));
    for (const NavBox& b : in.solids)
        for (float f : {b.min.x, b.min.y, b.min.z, b.max.x, b.max.y, b.max.z}) h.value(f);
    // A new setting that shapes the mesh must be added here, or a cached mesh built with its old
    // value would still match.
    for (float f : {s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.cellSize,
                    s.cellHeight, s.maxEdgeLength, s.maxSimplificationError, s.minRegionArea,
                    s.mergeRegionArea, s.detailSampleDistance, s.detailSampleMaxError})
        h.value(f);
    h.value(s.tileSize);
    // 0 is the "unknown" hash; never produce it.
    return h.h == 0 ? 1 : h.h;
}

}  // namespace engine
