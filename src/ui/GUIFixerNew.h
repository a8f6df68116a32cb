#pragma once
// GUIFixerArray's bigger sibling: also fits every screen-space texture that is active under
// `GUIObj` when the component starts (the list is taken once, into `GUIObjs`).
#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/GuiText.h"
#include "platform/ui/GuiTexture.h"

class GUIFixerNew : public engine::Cloneable<GUIFixerNew, engine::Behaviour> {
  public:
    std::vector<engine::Ref<engine::GuiTexture>> MyGUITextures;
    std::vector<engine::Ref<engine::GuiText>> Texts;
    std::vector<engine::Ref<engine::GuiTexture>> FullScreenTex;
    float GUIPageWidth = 0.0f;
    float GUIPageHeight = 0.0f;
    engine::Ref<engine::GameObject> GUIObj;
    std::vector<engine::Ref<engine::GuiTexture>> GUIObjs;
    std::int32_t TextValue = 0;

    GUIFixerNew();
    void GUIFixing();
    void GuiTextureSizer(engine::GuiTexture& texture) const;

  protected:
    void onStarted() override;
};
