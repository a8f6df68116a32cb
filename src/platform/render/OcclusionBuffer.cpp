#include "platform/render/OcclusionBuffer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

void OcclusionBuffer::begin(const glm::mat4& viewProjection, float nearClip, float aspect) {
    viewProj_ = viewProjection;
    near_ = std::max(nearClip, 1e-4f);
    w_ = 256;
    h_ = std::clamp(static_cast<int>(std::lround(256.0f / std::max(aspect, 1e-3f))), 16, 256);
    depth_.assign(static_cast<size_t>(w_ * h_), std::numeric_limits<float>::infinity());
}

int OcclusionBuffer::addOccluder(const Mesh& mesh, const glm::mat4& model) {
    if (!mesh.valid() || w_ == 0) return 0;
    const glm::mat4 m = viewProj_ * model;
    const float fw = static_cast<float>(w_), fh = static_cast<float>(h_);
    int drawn = 0;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        glm::vec3 s[3];  // buffer x, y and 1 / w
        bool usable = true;
        for (int k = 0; k < 3; ++k) {
            const glm::vec4 c = m * glm::vec4(mesh.positions[mesh.indices[t + static_cast<size_t>(k)]], 1.0f);
            if (c.w < near_) {
                usable = false;
                break;
            }
            const float iw = 1.0f / c.w;
            s[k] = {(c.x * iw * 0.5f + 0.5f) * fw, (c.y * iw * 0.5f + 0.5f) * fh, iw};
        }
        if (!usable) continue;
        // Front faces reach the picture clockwise (y up), i.e. with negative signed area.
        const float area = (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[2].x - s[0].x) * (s[1].y - s[0].y);
        if (area >= -1e-6f) continue;
        std::swap(s[1], s[2]);  // anticlockwise from here on: inside means every edge function >= 0
        const float inv = 1.0f / -area;
        // 1/w is affine in screen space: iw(x, y) = a x + b y + c.
        const float a = ((s[1].z - s[0].z) * (s[2].y - s[0].y) - (s[2].z - s[0].z) * (s[1].y - s[0].y)) * inv;
        const float b = ((s[2].z - s[0].z) * (s[1].x - s[0].x) - (s[1].z - s[0].z) * (s[2].x - s[0].x)) * inv;
        const float c = s[0].z - a * s[0].x - b * s[0].y;

        const int x0 = std::max(0, static_cast<int>(std::ceil(std::min({s[0].x, s[1].x, s[2].x}))));
        const int y0 = std::max(0, static_cast<int>(std::ceil(std::min({s[0].y, s[1].y, s[2].y}))));
        const int x1 = std::min(w_, static_cast<int>(std::floor(std::max({s[0].x, s[1].x, s[2].x}))));
        const int y1 = std::min(h_, static_cast<int>(std::floor(std::max({s[0].y, s[1].y, s[2].y}))));
        if (x1 - x0 < 1 || y1 - y0 < 1) continue;  // covers no whole pixel
        // Corner grid (x0..x1) x (y0..y1): which corners lie inside the triangle.
        const int cw = x1 - x0 + 1, ch = y1 - y0 + 1;
        inside_.assign(static_cast<size_t>(cw * ch), 0);
        auto edge = [](const glm::vec3& p, const glm::vec3& q, float x, float y) {
            return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
        };
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x) {
                const float px = static_cast<float>(x0 + x), py = static_cast<float>(y0 + y);
                inside_[static_cast<size_t>(y * cw + x)] =
                    edge(s[0], s[1], px, py) >= 0.0f && edge(s[1], s[2], px, py) >= 0.0f && edge(s[2], s[0], px, py) >= 0.0f;
            }
        bool any = false;
        for (int y = 0; y + 1 < ch; ++y)
            for (int x = 0; x + 1 < cw; ++x) {
                const size_t i = static_cast<size_t>(y * cw + x);
                if (!(inside_[i] && inside_[i + 1] && inside_[i + static_cast<size_t>(cw)] &&
                      inside_[i + static_cast<size_t>(cw) + 1]))
                    continue;
                const float px = static_cast<float>(x0 + x), py = static_cast<float>(y0 + y);
                // The farthest point of the pixel has the smallest 1/w; it is at a corner.
                const float iw = std::min({a * px + b * py, a * (px + 1) + b * py, a * px + b * (py + 1),
                                           a * (px + 1) + b * (py + 1)}) +
                                 c;
                if (iw <= 0.0f) continue;
                float& d = depth_[static_cast<size_t>((y0 + y) * w_ + x0 + x)];
                d = std::min(d, 1.0f / iw);
                any = true;
            }
        drawn += any ? 1 : 0;
    }
    return drawn;
}

bool OcclusionBuffer::occluded(const Bounds& box) const {
    if (box.empty() || w_ == 0) return false;
    float nearest = std::numeric_limits<float>::infinity();
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (int k = 0; k < 8; ++k) {
        const glm::vec3 p((k & 1) ? box.max.x : box.min.x, (k & 2) ? box.max.y : box.min.y,
                          (k & 4) ? box.max.z : box.min.z);
        const glm::vec4 c = viewProj_ * glm::vec4(p, 1.0f);
        if (c.w < near_) return false;  // reaches the camera: visible as far as we know
        nearest = std::min(nearest, c.w);
        const float x = (c.x / c.w * 0.5f + 0.5f) * static_cast<float>(w_);
        const float y = (c.y / c.w * 0.5f + 0.5f) * static_cast<float>(h_);
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    const int x0 = std::max(0, static_cast<int>(std::floor(minX)));
    const int y0 = std::max(0, static_cast<int>(std::floor(minY)));
    const int x1 = std::min(w_ - 1, static_cast<int>(std::floor(maxX)));
    const int y1 = std::min(h_ - 1, static_cast<int>(std::floor(maxY)));
    if (x0 > x1 || y0 > y1) return false;  // off the buffer: the frustum test decides
    for (int y = y0; y <= y1; ++y) {
        const float* row = &depth_[static_cast<size_t>(y * w_)];
        for (int x = x0; x <= x1; ++x)
            if (row[x] >= nearest) return false;
    }
    return true;
}

}  // namespace engine
