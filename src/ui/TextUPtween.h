#pragma once
// Carried by the floating-text template: when a copy starts it shows at full opacity, flies (x, y
// in viewport units, z kept) to the score display over 1 s after 0.01 s with an ease-out sine,
// fades out over 0.5 s after 0.5 s, and is removed 5 s after it started. `Is_Pos1` is tested
// before `Is_Pos2`; with neither set the copy stays where it is.
#include <glm/glm.hpp>

#include "platform/core/Behaviour.h"

class TextUPtween : public engine::Cloneable<TextUPtween, engine::Behaviour> {
  public:
    static inline const glm::vec2 kPos1{0.615f, 0.9175f};
    static inline const glm::vec2 kPos2{0.405f, 0.925f};

    bool Is_Pos1 = false;
    bool Is_Pos2 = false;

  protected:
    void onStarted() override;
};
