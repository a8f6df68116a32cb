#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Shaders.h"

namespace sh = engine::shaders;

namespace {

// A camera 10 m up, pitched by `pitchDeg` (negative: down), 60 degrees of vertical view.
sh::PassUniforms camera(float pitchDeg) {
    sh::PassUniforms u;
    const float p = glm::radians(pitchDeg);
    u.camPos = {3.0f, 10.0f, -4.0f};
    u.camFwd = {0.0f, std::sin(p), std::cos(p)};
    const glm::mat4 view = glm::lookAt(u.camPos, u.camPos + u.camFwd, glm::vec3(0, 1, 0));
    u.viewProj = glm::perspective(glm::radians(60.0f), 1.6f, 0.3f, 400.0f) * view;
    u.invViewProj = glm::inverse(u.viewProj);
    return u;
}

bool insideConvex(const glm::vec2* c, int n, glm::vec2 p) {
    if (n < 3) return false;
    float sign = 0.0f;
    for (int i = 0; i < n; ++i) {
        const glm::vec2 e = c[(i + 1) % n] - c[i], q = p - c[i];
        const float cross = e.x * q.y - e.y * q.x;
        if (std::abs(cross) < 1e-6f) continue;
        if (sign == 0.0f) sign = cross;
        if ((cross > 0.0f) != (sign > 0.0f)) return false;
    }
    return true;
}

TEST(SkyPolygon, CoversTheScreenDownToALineLowUnderTheHorizon) {
    struct Case {
        float pitch;
        int corners;  // expected count
    };
    // Level: the horizon mid-screen, the line under it; looking down steeply: no sky at all;
    // looking up: all of the screen.
    for (const Case c : {Case{0.0f, 4}, Case{-25.0f, 4}, Case{-89.0f, 0}, Case{40.0f, 4}}) {
        SCOPED_TRACE(c.pitch);
        const sh::PassUniforms u = camera(c.pitch);
        glm::vec2 corners[5];
        const int n = sh::skyPolygon(u, false, corners);
        EXPECT_EQ(n, c.corners);
        // Every screen point is in the polygon exactly when its far-plane point lies no lower than
        // the allowed drop under the eye (points near the line aside).
        for (float y = -0.95f; y <= 0.96f; y += 0.1f)
            for (float x = -0.95f; x <= 0.96f; x += 0.1f) {
                const glm::vec4 q = u.invViewProj * glm::vec4(x, y, 1.0f, 1.0f);
                const glm::vec3 far = glm::vec3(q) / q.w;
                const float depth = glm::dot(far - u.camPos, u.camFwd);
                const float margin = far.y - (u.camPos.y - depth * sh::kSkyDropBelowEye);
                if (std::abs(margin) < 1.0f) continue;
                EXPECT_EQ(insideConvex(corners, n, {x, y}), margin > 0.0f) << x << "," << y;
            }
    }
    // A level view keeps the sky's line below the middle of the screen, not at its bottom.
    glm::vec2 corners[5];
    const int n = sh::skyPolygon(camera(0.0f), false, corners);
    EXPECT_TRUE(insideConvex(corners, n, {0.0f, -0.2f}));
    EXPECT_FALSE(insideConvex(corners, n, {0.0f, -0.6f}));
    // A pass that clears nothing gets the whole screen, however it looks.
    EXPECT_EQ(sh::skyPolygon(camera(-89.0f), true, corners), 4);
    EXPECT_TRUE(insideConvex(corners, 4, {0.9f, -0.9f}));
}

}  // namespace
