#pragma once
// A dinosaur's bark. Nothing in the game calls it: the scene binds barkSound to an animation
// event or a control ("barkSound" by name).
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace engine {
class AudioSource;
}

class DinoSoundController : public engine::Cloneable<DinoSoundController, engine::Behaviour> {
  public:
    DinoSoundController();

    engine::Ref<engine::AudioSource> barkSnd;

    void barkSound();
};
