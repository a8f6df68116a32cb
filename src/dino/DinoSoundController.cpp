/*
 * Registers barkSound under its name so it can be invoked by string, and plays nothing without a
 * source.
 */
#include "dino/DinoSoundController.h"

#include "platform/audio/AudioSource.h"

DinoSoundController::DinoSoundController() {
    method("barkSound", &DinoSoundController::barkSound);
}

void DinoSoundController::barkSound() {
    if (engine::AudioSource* src = barkSnd.get()) src->play();
}
