#pragma once
// Panning and zoom of the full-screen map. Every pointer press notes the map camera's position;
// while GamePlayScript::dragBegin is set the camera follows the pointer on the ground plane
// (screen x to world x, screen y to world z, sign reversed) by SwipeSpeed world units per unit of
// pointer movement. The zoom buttons "ZoomIn" / "ZoomOut" change the orthographic size of both
// map cameras in steps of 50 within 50 to 500.
//
// Pointer movement is UiSystem::pointerDelta() x 0.1 (the pointer axes of the platform).
#include <glm/glm.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

class SwipeHandler : public engine::Cloneable<SwipeHandler, engine::Behaviour> {
  public:
    engine::Ref<engine::Camera> bigMapView;   // the map camera that pans and zooms
    engine::Ref<engine::Camera> bigMap2View;  // a second map camera that zooms with it
    glm::vec3 offset{0.0f};                   // the map camera's position at the last press
    glm::vec3 currentStartPosition{0.0f};     // the same, kept for reference
    glm::vec3 curScreenPoint{0.0f};           // accumulated drag since the last press
    float SwipeSpeed = -0.7f;                 // replaced when the behaviour starts

    // Bound to the map's zoom buttons; acts on the button's name.
    void ButtonClick(engine::GameObject* obj);

    static constexpr float kZoomStep = 50.0f;
    static constexpr float kMinZoom = 50.0f;
    static constexpr float kMaxZoom = 500.0f;
    // Pointer axis units per pixel.
    static constexpr float kPointerAxisScale = 0.1f;

  protected:
    void onStarted() override;
    void onUpdate() override;
};
