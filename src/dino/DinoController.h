#pragma once
// The player's dinosaur controller, on the root object of the player's dinosaur in the play scene.
//
// When created it switches on the chosen model ("SelectedDinoG") and puts the dinosaur at the
// level's start point (child "CurrentThemeLevelC" - 1 of MyDinoPlaces). Every frame it reads the
// joystick axes "Vertical" / "Horizontal" (keyboard arrows as a fallback, space bar and the
// virtual button "Jump"), moves and turns the dinosaur by moving this object's transform in world
// space, jumps with an upward impulse on its RigidBody and picks the clips "WalkNew", "RunNew" and
// "IdleNew" of the selected model's Animation. It publishes the frame's movement in DinoMovement
// for the hit scoring, and ignores all input while the countdown reports a failed level.
//
// The dinosaur faces along this object's local +x axis: its models hang under it turned so that
// their own forward (+z) points along that axis.
//
// Units: metres, seconds, degrees. Speeds: walking 9 x V m/s (0.1 < V < 0.7), running 15 x V^2
// m/s (V > 0.7), backing 5 x |V| m/s, turning 60 x H degrees per second.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "dino/Dino_Obj.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace engine {
class Animation;
}

class DinoController : public engine::Cloneable<DinoController, engine::Behaviour> {
  public:
    // The live controller; set when its object is created, cleared if that object dies.
    static DinoController* myScript;

    DinoController();
    ~DinoController() override;

    // Movement per second before the walk/run factors (world units), recomputed every frame.
    glm::vec3 MoveDir{0.0f};
    float MoveSpeed = 10.0f;   // base speed, m/s
    float RotateSpeed = 0.0f;  // turn rate of the current frame, degrees per second
    // One model per selectable dinosaur (index = dinosaur number), all inactive at first; each
    // carries a Dino_Obj and an Animation. Scene content.
    std::vector<engine::Ref<engine::GameObject>> MyDino;
    // Copy of MoveDir published at the end of every control step; hits push knocked objects
    // along it.
    glm::vec3 DinoMovement{0.0f};
    // True from a jump until 1 s later; further jumps are refused meanwhile.
    bool Is_Jump = false;
    int DinoCount = 0;                               // index of the selected dinosaur
    engine::Ref<engine::GameObject> Sound_FootStep;  // carries the footstep AudioSource
    // Diagnostic line written by the turn operations: "V  :: H ::: RotateSpeed".
    std::string MyHelpText;
    engine::Ref<engine::GameObject> MyCameraa;  // the play camera, put on CamPos[0] at start
    // The selected model's body component; the radar and the cameras read it.
    engine::Ref<Dino_Obj> MainDino_player;
    // Parent of the start points: child i is the start point of level i + 1. Scene content.
    engine::Ref<engine::GameObject> MyDinoPlaces;
    // True once the dinosaur walked forward, false after it walked backward (steering is
    // mirrored while false). Never reset by releasing the stick.
    bool IsForward = false;
    float Forward_speed = 0.0f;    // the vertical axis value the run uses
    float HorizontalForce = 0.0f;  // horizontal axis value of the current frame

    // Motion primitives; translations are in world space, scaled by the frame time.
    void WalkForward();
    void RunForward();
    void WalkBackward();
    void MoveLeft(int _rot = 0);
    void MoveRight(int _rot = 0);
    void JumpUp();
    // The on-screen jump button: JumpUp(), then Is_Jump = true.
    void JumpFromButton();
    void JumpFalse();
    void FootStep();
    // Cross-fades the selected model to "IdleNew" over 0.5 s (the level has ended).
    void MakeIdle();

    // The selected model's clip player; null when the model has none.
    engine::Animation* animation() const;

    // Impulse of a jump, N*s, straight up.
    static constexpr float kJumpImpulse = 3000.0f;

  protected:
    void onCreated() override;
    void onStarted() override;
    void onUpdate() override;
    void onContact(const engine::Contact& contact) override;

  private:
    void crossFade(const char* clip, float seconds = 0.3f);
    void turn();
};
