#pragma once
// The sound switch of the settings page: all sound on or off (the listener's master volume). Not
// stored: every start of the game begins with sound on.
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace engine {
class Text;
}

class Sound_RS : public engine::Cloneable<Sound_RS, engine::Behaviour> {
  public:
    // Sound is on; false when the game starts, until the first switch starts.
    static bool Sound;

    engine::Ref<engine::Text> mytxt;  // "Sound on" / "Sound off"

    void BtnClick();

  protected:
    void onStarted() override;
};
