#pragma once
// A roaming animal of the play scene. While the player's dinosaur is within reach the animal
// turns and moves (walking, or running when it hunts); a hit of the collision scorer (CallDied)
// or a touch of the dinosaur's body kills it.
//
// Scene contract: `Animal1` carries an Animation with the clips "WalkNew", "RunNew" and
// "DieNew" and has at least two children (0: the live model, 1: the carcass shown after
// CallDied). `Dinos` is the player's dinosaur. The object carrying this behaviour carries the
// animal's tag and its collision body, and optionally an AudioSource with its looping call.
// Everything runs once per frame on the main thread; the look ramp steps per frame, so it
// follows the frame rate.
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

#include <cstdint>

class RoamAnim1 : public engine::Cloneable<RoamAnim1, engine::Behaviour> {
public:
    RoamAnim1();

    engine::Ref<engine::GameObject> Animal1;
    float Animal1Speed = 0.0f;  // metres per second; 8 from the first near frame of a hunter
    engine::Ref<engine::GameObject> Dinos;
    float DistanceBt = 0.0f;      // last measured distance Animal1 - Dinos, metres
    float SpeedToLook = 0.0f;     // look ramp, 0 to just above 2
    std::int32_t DistanceToFind = 0;  // reach in metres; 80 from start
    bool TowardsDino = false;
    bool Is_ToFixAngle = false;
    bool Is_Died = false;
    bool Is_Hunt = false;

    // Kills the animal: the death clip at once, the call stops looping, the carcass (child 1)
    // replaces the live model (child 0). Repeats all of it when called again.
    void CallDied();

    void onStarted() override;
    void onUpdate() override;
    void onContact(const engine::Contact& contact) override;

private:
    void stopLoopingSound();
};
