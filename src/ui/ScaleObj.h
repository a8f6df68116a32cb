#pragma once
// Lets an element grow or shrink into its laid-out scale when it starts: set at once to
// (_xx, _yy, own z) and tweened back over _time seconds after _delay seconds, along _easetype,
// repeating as _looptype says (Loop and PingPong repeat forever).
#include "platform/core/Behaviour.h"
#include "platform/tween/Tween.h"

class ScaleObj : public engine::Cloneable<ScaleObj, engine::Behaviour> {
  public:
    float _xx = 0.0f;
    float _yy = 0.0f;
    float _time = 0.5f;
    float _delay = 0.0f;
    engine::Ease _easetype = engine::Ease::OutBack;
    engine::LoopType _looptype = engine::LoopType::None;

  protected:
    void onStarted() override;
};
