#pragma once
// The heads-up display controller of the play scene. At start it picks the play mode, opens the
// briefing and has the missions assigned (mission mode) or starts the game at once with 600 s
// (arcade mode), and one second later fills the HUD mission list. Every HUD button reports to
// ButtonClicks, which dispatches on the pressed button's object name.
#include <array>
#include <glm/glm.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class GamePlayScript : public engine::Cloneable<GamePlayScript, engine::Behaviour> {
  public:
    static GamePlayScript* mee;
    // The player is dragging on the full-screen map (read by the map's swipe handler).
    static bool dragBegin;

    GamePlayScript();
    ~GamePlayScript() override;

    engine::Ref<engine::GameObject> TaskObj;          // carries the CityTaskScript
    engine::Ref<engine::GameObject> NewPrelevelTask;  // the briefing page
    engine::Ref<engine::GameObject> LoadingPanel;     // cover shown while a scene change is asked
    bool MissionsOped = false;                        // the HUD mission list is slid open
    // The four HUD mission slots (images), each with a text label as its first child.
    std::array<engine::Ref<engine::GameObject>, 4> MissionsObj_ui;
    engine::Ref<engine::GameObject> CamScriptObj;  // the camera-view switcher ("BtnClick" by name)
    engine::Ref<engine::GameObject> LegendMapObj;  // the full-screen map overlay
    // The map camera: an orthographic Camera, a second one on its first child, and a
    // FollowDinoCam naming the object under whose parent it hangs.
    engine::Ref<engine::GameObject> MinmapCam;
    engine::Ref<engine::GameObject> RefMiniMap1, RefMiniMap2;  // cameras carrying the two layer masks
    engine::Ref<engine::GameObject> DinoArrow;                 // the player marker on the map

    // The pointer position noted when a map drag began (screen pixels).
    glm::vec2 dragStart{0.0f};

    // Fills the HUD slots from the shared mission lines; empty lines destroy their slot.
    void SetMissionData();
    // Toggles the mission list and slides `_refObj` (the list panel) open (y 150) or shut (y 18).
    void Mission_btn(engine::GameObject* _refObj);
    // The HUD's one button handler.
    void ButtonClicks(engine::GameObject* button);
    void StopDrag();
    void closeLoading();
    void moregames();

    // Slide heights of the mission list panel, canvas units: closed, its top lip shows; open, the
    // whole list (kMissionListOpenY on a wide screen; its own height, as laid out, on any).
    static constexpr float kMissionListClosedY = 18.0f;
    static constexpr float kMissionListOpenY = 150.0f;
    // Zoom of the map cameras for the corner mini-map and the full-screen map.
    static constexpr float kMiniMapSize = 50.0f;
    static constexpr float kLegendMapSize = 300.0f;

  protected:
    void onStarted() override;
    // Escape (a phone's back button) presses the pause button in play and "Resume" on the pause
    // page; losing the window's focus presses the pause button.
    void onUpdate() override;

  private:
    void showLoadingBriefly();
    void closeMap();
    void openMap();
};
