#pragma once
// Small helpers shared by the camera behaviours: interpolation the way the camera code was tuned
// (factors clamped to 0..1, angles along the shorter arc) and keeping a camera out of walls.
#include <cstdint>
#include <glm/glm.hpp>

namespace camera_math {

// a + (b - a) * t with t clamped to 0..1.
float lerpClamped(float a, float b, float t);
glm::vec3 lerpClamped(const glm::vec3& a, const glm::vec3& b, float t);
// Degrees: from a toward b along the shorter arc by t (clamped to 0..1). The result is a plus
// the travelled part, not wrapped into 0..360.
float lerpAngle(float a, float b, float t);

// Layers a camera keeps clear of: the city's buildings and ground (layer 0).
inline constexpr std::uint32_t kWallLayers = 1u << 0;
// The layer the player's dinosaur is on (its own colliders never block its camera).
inline constexpr int kPlayerLayer = 13;
// How far in front of a wall a pulled-in camera stays, metres (more than the near clip plane).
inline constexpr float kWallMargin = 0.5f;

// Where a camera wanting to be at `wanted` while looking at `focus` can stand: `wanted` when the
// segment from `focus` is free of colliders on `wallLayers` (triggers are ignored), otherwise the
// first hit pulled back toward `focus` by kWallMargin. Without a physics world: `wanted`.
glm::vec3 clearOfWalls(const glm::vec3& focus, const glm::vec3& wanted,
                       std::uint32_t wallLayers = kWallLayers);

}  // namespace camera_math
