#pragma once
// A camera draws the scene from its object's pose into a rectangle of the screen.
//
// The camera looks along its transform's +z (forward) with +x to the right of the picture and +y
// up; the transform's scale is ignored. Screen positions are pixels with the origin at the
// bottom-left corner of the screen (engine::Screen::width() x height()); viewport positions are
// 0..1 across the camera's own rectangle (viewportRect), also from the bottom-left.
//
// Every enabled camera on an active object draws once per frame, in increasing `depth` (ties in
// creation order): it clears its rectangle as `clearFlags` says, then draws the mesh renderers and
// sprites whose object's layer is in `cullingMask`.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Ray.h"

namespace engine {

enum class CameraClear {
    SolidColor,  // colour and depth of the rectangle are cleared
    DepthOnly,   // only depth: draws over the cameras before it (mini-maps, overlays)
    Nothing,
};

class Camera : public Cloneable<Camera, Component> {
  public:
    Camera();
    Camera(const Camera& o);
    ~Camera() override;

    // The enabled camera (on an active object) tagged "MainCamera", else the first enabled camera
    // in creation order; null when there is none.
    static Camera* main();
    // Every camera that exists, enabled or not, in creation order.
    static const std::vector<Camera*>& allCameras();

    // ---- settings (plain fields: set them at any time) ---------------------------------------
    float fieldOfView = 60.0f;  // vertical, degrees, perspective only (clamped to 1..179)
    // On tall screens (portrait) the picture widens its vertical angle so that it is never
    // narrower than this across, degrees; 0: off.
    float minHorizontalFieldOfView = 0.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the picture height in world units
    float nearClip = 0.3f;          // metres, > 0
    float farClip = 1000.0f;
    glm::vec4 viewportRect{0.0f, 0.0f, 1.0f, 1.0f};  // x, y, w, h as fractions of the screen
    std::uint32_t cullingMask = 0xFFFFFFFFu;         // bit n: draw objects on layer n
    // Per layer: objects further than this (along the view direction) are not drawn; 0 means the
    // far clip plane. Values beyond farClip are clipped by farClip anyway.
    float layerCullDistances[32] = {};
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    CameraClear clearFlags = CameraClear::SolidColor;
    float depth = 0.0f;  // draw order: lower first
    // The scene's fog (RenderSettings) applies to this camera's picture; map cameras high above
    // the city turn it off.
    bool useFog = true;
    // Perspective cameras only: the sky (RenderSettings) fills what nothing covers.
    bool drawSky = false;
    // The main camera's clearance: what stands between it and `cutawayFocus` is cut out of the
    // picture (with a dithered rim) instead of hiding the focus. The clearance is a capsule from
    // the camera, of radius cutawayCameraRadius there, to cutawayFocus less cutawayFocusRadius,
    // of radius cutawayFocusRadius there. Only objects on cutawayLayers are cut, and never flat
    // ones (ground, roads). cutawayFocusRadius 0: off.
    glm::vec3 cutawayFocus{0.0f};
    float cutawayFocusRadius = 0.0f;
    float cutawayCameraRadius = 0.0f;
    std::uint32_t cutawayLayers = 0xFFFFFFFFu;
    // The picture is drawn afresh only every redrawIntervalth frame (and whenever its rectangle
    // or the render scale changes); the frames in between show the last one again. For views
    // that may lag a little, such as a corner map. 1: every frame.
    int redrawInterval = 1;
    // Every mesh renderer with a far mesh is drawn with it, however near (map views from high
    // above: roofs instead of walls, no small details).
    bool farMeshes = false;

    // ---- geometry ------------------------------------------------------------------------------
    // The camera's rectangle on the screen in pixels: x, y, width, height (clamped to the screen).
    glm::vec4 pixelRect() const;
    // Width / height of pixelRect (1 when it is empty).
    float aspect() const;
    // The vertical angle the picture is drawn with: fieldOfView, widened for
    // minHorizontalFieldOfView.
    float effectiveFieldOfView() const;
    // World to camera space in the OpenGL convention (camera looking down -z), and the matching
    // OpenGL projection (clip z in -1..1).
    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix() const;

    // ---- conversions -----------------------------------------------------------------------------
    // x, y: pixels on the screen (bottom-left origin); z: distance of the point in front of the
    // camera along its forward axis (negative behind it, where x and y are mirrored).
    glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
    // x, y: 0..1 across this camera's rectangle; z as above.
    glm::vec3 worldToViewportPoint(const glm::vec3& world) const;
    // Inverse conversions: z is the distance in front of the camera.
    glm::vec3 viewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 screenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 screenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 viewportToScreenPoint(const glm::vec3& viewport) const;
    // The ray from the near plane through a screen pixel (perspective: from the camera's position;
    // orthographic: parallel to forward).
    Ray screenPointToRay(const glm::vec2& screen) const;
    Ray viewportPointToRay(const glm::vec2& viewport) const;

    // Effective cull distance of one layer (farClip when unset).
    float cullDistanceFor(int layer) const;

    // Unique to this camera for the life of the process (never reused).
    std::uint64_t serial() const { return serial_; }

  private:
    static std::vector<Camera*>& registry();
    static std::uint64_t nextSerial();
    std::uint64_t serial_;
};

}  // namespace engine
