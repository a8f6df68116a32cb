/*
 * Computes a camera's matrices, pixel rectangle, coordinate conversions and picking rays, and
 * keeps the list of existing cameras. Constructors add the object to a shared registry and the
 * destructor takes it out, so main() and allCameras() see creation order. The conversions build on
 * each other: pixelRect() gives aspect(), aspect() feeds the field of view and the projection, and
 * the screen variants go through viewport space. Clip planes and angles are clamped when used, so
 * the public fields may hold out-of-range values.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/DesignScreen.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace engine {
namespace {

struct Clip {
    float nearZ, farZ;
};

// Keeps near above zero and far beyond near, so the projection has no zero divisor: near 0.3 with
// far 0.1 gives far of about 0.3004.
Clip sanitizedClip(const Camera& c) {
    const float n = std::max(c.nearClip, 1e-4f);
    const float f = std::max(c.farClip, n * 1.001f + 1e-4f);
    return {n, f};
}

float sanitizedFov(const Camera& c) {
    return c.effectiveFieldOfView();
}

glm::vec2 screenSize() {
    if (!Engine::exists()) return designScreen();
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

}  // namespace

// A function-local static is built on first use, so a camera constructed during static
// initialisation finds it ready.
std::vector<Camera*>& Camera::registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}

std::uint64_t Camera::nextSerial() {
    static std::uint64_t next = 1;
    return next++;
}

Camera::Camera() : serial_(nextSerial()) {
    registry().push_back(this);
}

// Copies the settings one by one but takes a new serial and registers as a camera of its own. A
// setting added to the class must be added here too, or copies get its default.
Camera::Camera(const Camera& o)
    : Cloneable<Camera, Component>(o),
      fieldOfView(o.fieldOfView),
      minHorizontalFieldOfView(o.minHorizontalFieldOfView),
      orthographic(o.orthographic),
      orthographicSize(o.orthographicSize),
      nearClip(o.nearClip),
      farClip(o.farClip),
      viewportRect(o.viewportRect),
      cullingMask(o.cullingMask),
      backgroundColor(o.backgroundColor),
      clearFlags(o.clearFlags),
      depth(o.depth),
      useFog(o.useFog),
      drawSky(o.drawSky),
      cutawayFocus(o.cutawayFocus),
      cutawayFocusRadius(o.cutawayFocusRadius),
      cutawayCameraRadius(o.cutawayCameraRadius),
      cutawayLayers(o.cutawayLayers),
      redrawInterval(o.redrawInterval),
      farMeshes(o.farMeshes),
      serial_(nextSerial()) {
    std::copy(std::begin(o.layerCullDistances), std::end(o.layerCullDistances),
              std::begin(layerCullDistances));
    registry().push_back(this);
}

Camera::~Camera() {
    auto& r = registry();
    // Removal keeps the order of the others, which main() relies on for its fallback.
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

const std::vector<Camera*>& Camera::allCameras() {
    return registry();
}

Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : registry()) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->gameObject()->compareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

glm::vec4 Camera::pixelRect() const {
    const glm::vec2 s = screenSize();
    // Clamps the edges, not the size, so a rectangle hanging off the screen loses just the part
    // outside: x -0.25 with width 0.5 gives edges 0 and 0.25.
    const float x0 = std::clamp(viewportRect.x, 0.0f, 1.0f);
    const float y0 = std::clamp(viewportRect.y, 0.0f, 1.0f);
    const float x1 = std::clamp(viewportRect.x + viewportRect.z, 0.0f, 1.0f);
    const float y1 = std::clamp(viewportRect.y + viewportRect.w, 0.0f, 1.0f);
    return {x0 * s.x, y0 * s.y, std::max(0.0f, x1 - x0) * s.x, std::max(0.0f, y1 - y0) * s.y};
}

float Camera::aspect() const {
    const glm::vec4 r = pixelRect();
    return (r.z > 0.0f && r.w > 0.0f) ? r.z / r.w : 1.0f;
}

glm::mat4 Camera::viewMatrix() const {
    if (!gameObject()) return glm::mat4(1.0f);
    const Transform& t = transform();
    const glm::mat4 camToWorld = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    // Our cameras look along +z; OpenGL's eye space looks along -z. Flipping z turns the left-
    // handed picture (x right, y up, z into the screen) into GL's right-handed eye space.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(camToWorld);
}

glm::mat4 Camera::projectionMatrix() const {
    const Clip c = sanitizedClip(*this);
    const float a = aspect();
    if (orthographic) {
        const float h = std::max(orthographicSize, 1e-4f);
        return glm::ortho(-h * a, h * a, -h, h, c.nearZ, c.farZ);
    }
    return glm::perspective(glm::radians(sanitizedFov(*this)), a, c.nearZ, c.farZ);
}

glm::vec3 Camera::worldToViewportPoint(const glm::vec3& world) const {
    const glm::vec4 eye = viewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = projectionMatrix() * eye;
    const float distance = -eye.z;
    // In perspective clip.w is the distance ahead, which is 0 beside the camera; the tiny value
    // keeps the division finite.
    const float w = std::abs(clip.w) < 1e-12f ? 1e-12f : clip.w;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, distance};
}

glm::vec3 Camera::viewportToScreenPoint(const glm::vec3& v) const {
    const glm::vec4 r = pixelRect();
    return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

glm::vec3 Camera::screenToViewportPoint(const glm::vec3& s) const {
    const glm::vec4 r = pixelRect();
    return {r.z > 0 ? (s.x - r.x) / r.z : 0.0f, r.w > 0 ? (s.y - r.y) / r.w : 0.0f, s.z};
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
    return viewportToScreenPoint(worldToViewportPoint(world));
}

glm::vec3 Camera::viewportToWorldPoint(const glm::vec3& v) const {
    if (!gameObject()) return glm::vec3(0.0f);
    // Maps 0..1 to -1..1 and scales by half the picture's height at distance z. With a 90 degree
    // angle and z 10, halfH is 10, so v.y 0.75 lies 5 units above the axis.
    const float nx = v.x * 2.0f - 1.0f, ny = v.y * 2.0f - 1.0f;
    float halfH;
    if (orthographic) {
        halfH = std::max(orthographicSize, 1e-4f);
    } else {
        halfH = std::tan(glm::radians(sanitizedFov(*this)) * 0.5f) * v.z;
    }
    const glm::vec3 local(nx * halfH * aspect(), ny * halfH, v.z);
    const Transform& t = transform();
    return t.position() + t.rotation() * local;
}

glm::vec3 Camera::screenToWorldPoint(const glm::vec3& s) const {
    return viewportToWorldPoint(screenToViewportPoint(s));
}

Ray Camera::viewportPointToRay(const glm::vec2& v) const {
    Ray ray;
    if (!gameObject()) return ray;
    const Clip c = sanitizedClip(*this);
    // This point is the origin in both modes and gives the perspective direction too; near is at
    // least 0.0001, which keeps it off the camera's position.
    const glm::vec3 onNear = viewportToWorldPoint({v.x, v.y, c.nearZ});
    ray.origin = onNear;
    if (orthographic) {
        ray.direction = transform().forward();
    } else {
        const glm::vec3 d = onNear - transform().position();
        const float len = glm::length(d);
        ray.direction = len > 1e-12f ? d / len : transform().forward();
    }
    return ray;
}

Ray Camera::screenPointToRay(const glm::vec2& s) const {
    const glm::vec3 v = screenToViewportPoint({s.x, s.y, 0.0f});
    return viewportPointToRay({v.x, v.y});
}

float Camera::cullDistanceFor(int layer) const {
    const float f = sanitizedClip(*this).farZ;
    // The table has 32 entries, so other layer numbers get the far plane.
    if (layer < 0 || layer > 31) return f;
    const float d = layerCullDistances[layer];
    return d > 0.0f ? std::min(d, f) : f;
}

}  // namespace engine

namespace engine {

// Turns the least horizontal angle into a vertical one by tan(v/2) = tan(h/2) / aspect. With 60
// degrees across, aspect 0.5 needs about 98.2 and replaces a fieldOfView of 60, while aspect 2
// needs 32.2 and leaves it.
float Camera::effectiveFieldOfView() const {
    float fov = fieldOfView;
    if (minHorizontalFieldOfView > 0.0f) {
        const float across = std::tan(glm::radians(minHorizontalFieldOfView) * 0.5f);
        fov = std::max(fov, 2.0f * glm::degrees(std::atan(across / std::max(aspect(), 1e-3f))));
    }
    return std::clamp(fov, 1.0f, 179.0f);
}

}  // namespace engine
