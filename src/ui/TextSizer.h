#pragma once
// Sets the font size of a list of screen-space texts to screen width / Value when it starts.
#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/GuiText.h"

class TextSizer : public engine::Cloneable<TextSizer, engine::Behaviour> {
  public:
    std::vector<engine::Ref<engine::GuiText>> Texts;
    std::int32_t TextValue = 0;  // screen width in pixels, taken when created
    std::int32_t Value = 0;      // the divisor; 0 becomes 50 when created

  protected:
    void onCreated() override;
    void onStarted() override;
};
