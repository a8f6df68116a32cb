#pragma once
// The camera-view switcher. The HUD's camera button calls BtnClick ("BtnClick" by name), which
// steps CamCount through the views 1, 2, 3, 4, 1, ...; each view is an anchor carried by the
// selected dinosaur model (its Dino_Obj's CamPos: view 1-3 = entries 1-3, view 4 = entry 0, the
// start pose). Every frame while a view is chosen, the rig `Target` eases toward the anchor
// (position and rotation by 2 x frame time) and so rides with it as the dinosaur moves.
// CamCount 0 (no view chosen yet) leaves the rig alone.
//
// The rig's free-follow behaviour (CameraSmoothFollowWithRotation), when it has one, stops placing
// the camera while a view is chosen, so that the two never pull the camera two ways, but it goes
// on reading the player's drags: every view swings around the dinosaur and rises or sinks with
// them as the free follow does (the swing since the view was chosen turns the anchor's pose about
// the dinosaur's vertical axis). Like the free follow the rig never stands inside a wall.
#include <cstdint>

#include "camera/CameraMath.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class CamScript : public engine::Cloneable<CamScript, engine::Behaviour> {
  public:
    CamScript();

    engine::Ref<engine::GameObject> Target;  // the camera rig that is moved (scene content)
    int CamCount = 0;                        // 0: no view chosen yet; then 1-4
    // Layers the rig keeps clear of (0: no wall check).
    std::uint32_t wallLayers = camera_math::kWallLayers;

    void BtnClick();

    // The CamPos entry a view uses: 1-3 for views 1-3, 0 for view 4; -1 for view 0 or a value
    // outside 0-4.
    static int anchorIndex(int camCount);

  protected:
    void onStarted() override;
    void onUpdate() override;

  private:
    bool shortLogged_ = false;
    // The free follow's yaw offset and height when the current view was chosen.
    float swingBaseYaw_ = 0.0f, swingBaseHeight_ = 0.0f;
};
