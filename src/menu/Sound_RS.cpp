/*
 * Turns all sound on or off through the listener's volume, with a static flag shared by every
 * instance so that a later start leaves running sound alone.
 */
#include "menu/Sound_RS.h"

#include "platform/audio/AudioListener.h"
#include "platform/ui/Text.h"

bool Sound_RS::Sound = false;

void Sound_RS::onStarted() {
    if (Sound) return;  // the label keeps its scene text
    Sound = true;
    if (engine::Text* t = mytxt.get()) t->text = "Sound on";
    engine::AudioListener::setVolume(1.0f);
}

void Sound_RS::BtnClick() {
    Sound = !Sound;
    if (engine::Text* t = mytxt.get()) t->text = Sound ? "Sound on" : "Sound off";
    engine::AudioListener::setVolume(Sound ? 1.0f : 0.0f);
}
