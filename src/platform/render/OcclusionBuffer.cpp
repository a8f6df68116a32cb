#include "platform/render/OcclusionBuffer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

void OcclusionBuffer::begin(const glm::mat4& viewProjection, float nearClip, float aspect) {
    viewProj_ = viewProjection;
    near_ = std::max(nearClip, 1e-4f);
    w_ = kWidth;
    h_ = std::clamp(static_cast<int>(std::lround(static_cast<float>(kWidth) / std::max(aspect, 1e-3f))), 16,
                    2 * kWidth);
    depth_.assign(static_cast<size_t>(w_ * h_), std::numeric_limits<float>::infinity());
}

int OcclusionBuffer::addOccluder(const Mesh& mesh, const glm::mat4& model) {
    if (!mesh.valid() || w_ == 0) return 0;
    const glm::mat4 m = viewProj_ * model;
    const float fw = static_cast<float>(w_), fh = static_cast<float>(h_);
    // Every vertex once: buffer x, y and 1 / w (z < 0 marks a vertex in front of the near plane).
    projected_.resize(mesh.positions.size());
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        const glm::vec4 c = m * glm::vec4(mesh.positions[i], 1.0f);
        if (c.w < near_) {
            projected_[i] = glm::vec3(0.0f, 0.0f, -1.0f);
            continue;
        }
        const float iw = 1.0f / c.w;
        projected_[i] = {(c.x * iw * 0.5f + 0.5f) * fw, (c.y * iw * 0.5f + 0.5f) * fh, iw};
    }
    int drawn = 0;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        glm::vec3 s[3] = {projected_[mesh.indices[t]], projected_[mesh.indices[t + 1]],
                          projected_[mesh.indices[t + 2]]};
        if (s[0].z < 0.0f || s[1].z < 0.0f || s[2].z < 0.0f) continue;
        // Front faces reach the picture clockwise (y up), i.e. with negative signed area.
        const float area = (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[2].x - s[0].x) * (s[1].y - s[0].y);
        if (area >= -1e-6f) continue;
        std::swap(s[1], s[2]);  // anticlockwise from here on: inside means every edge function >= 0
        const float inv = 1.0f / -area;
        // 1/w is affine in screen space: iw(x, y) = a x + b y + c.
        const float a = ((s[1].z - s[0].z) * (s[2].y - s[0].y) - (s[2].z - s[0].z) * (s[1].y - s[0].y)) * inv;
        const float b = ((s[2].z - s[0].z) * (s[1].x - s[0].x) - (s[1].z - s[0].z) * (s[2].x - s[0].x)) * inv;
        const float c = s[0].z - a * s[0].x - b * s[0].y;

        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({s[0].x, s[1].x, s[2].x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({s[0].y, s[1].y, s[2].y}))));
        const int x1 = std::min(w_, static_cast<int>(std::ceil(std::max({s[0].x, s[1].x, s[2].x}))));
        const int y1 = std::min(h_, static_cast<int>(std::ceil(std::max({s[0].y, s[1].y, s[2].y}))));
        if (x1 - x0 < 1 || y1 - y0 < 1) continue;
        // Edge functions E(x, y) = A x + B y + C, >= 0 inside. A pixel [x, x+1] x [y, y+1] is wholly
        // inside when every edge's smallest corner value is: E(x, y) + min(A, 0) + min(B, 0) >= 0.
        // The same trick gives the smallest 1/w over the pixel (its farthest point).
        float ea[3], eb[3], ec[3];
        for (int k = 0; k < 3; ++k) {
            const glm::vec3& p = s[k];
            const glm::vec3& q = s[(k + 1) % 3];
            ea[k] = -(q.y - p.y);
            eb[k] = q.x - p.x;
            ec[k] = -(ea[k] * p.x + eb[k] * p.y) + std::min(ea[k], 0.0f) + std::min(eb[k], 0.0f);
        }
        const float cFar = c + std::min(a, 0.0f) + std::min(b, 0.0f);
        bool any = false;
        for (int y = y0; y < y1; ++y) {
            const float fy = static_cast<float>(y);
            float e0 = ea[0] * static_cast<float>(x0) + eb[0] * fy + ec[0];
            float e1 = ea[1] * static_cast<float>(x0) + eb[1] * fy + ec[1];
            float e2 = ea[2] * static_cast<float>(x0) + eb[2] * fy + ec[2];
            float iw = a * static_cast<float>(x0) + b * fy + cFar;
            float* row = &depth_[static_cast<size_t>(y * w_)];
            for (int x = x0; x < x1; ++x) {
                if (e0 >= 0.0f && e1 >= 0.0f && e2 >= 0.0f && iw > 0.0f) {
                    row[x] = std::min(row[x], 1.0f / iw);
                    any = true;
                }
                e0 += ea[0], e1 += ea[1], e2 += ea[2], iw += a;
            }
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
