/*
 * Blending helpers and a wall test for the camera code. The blends limit t to 0-1, and the wall
 * test casts rays from the focus toward the wanted position.
 */
#include "camera/CameraMath.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace camera_math {

float lerpClamped(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

glm::vec3 lerpClamped(const glm::vec3& a, const glm::vec3& b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

float lerpAngle(float a, float b, float t) {
    float delta = std::fmod(b - a, 360.0f);
    if (delta < 0.0f) delta += 360.0f;
    if (delta > 180.0f) delta -= 360.0f;
    return a + delta * std::clamp(t, 0.0f, 1.0f);
}

glm::vec3 clearOfWalls(const glm::vec3& focus, const glm::vec3& wanted, std::uint32_t wallLayers) {
    if (!engine::Engine::exists()) return wanted;
    auto* world = engine::Engine::current().system<engine::PhysicsWorld>();
    if (!world) return wanted;
    const glm::vec3 offset = wanted - focus;
    const float length = glm::length(offset);
    // Avoids dividing by a length near zero below.
    if (length < 1e-4f) return wanted;
    const glm::vec3 dir = offset / length;
    glm::vec3 origin = focus;
    float remaining = length;
    // A trigger on the way is stepped over; a handful of them is already more than the city has.
    for (int i = 0; i < 4 && remaining > 0.0f; ++i) {
        const auto hit = world->raycast(origin, dir, remaining, wallLayers);
        if (!hit) return wanted;
        if (hit->collider && hit->collider->isTrigger()) {
            // The extra 0.01 starts the next ray beyond the surface just hit.
            const float step = hit->distance + 0.01f;
            origin += dir * step;
            remaining -= step;
            continue;
        }
        // Adds the stretch already stepped over, since hit->distance counts from the moved origin.
        const float travelled = (length - remaining) + hit->distance;
        return focus + dir * std::max(0.0f, travelled - kWallMargin);
    }
    return wanted;
}

}  // namespace camera_math
