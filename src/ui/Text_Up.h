#pragma once
// Spawns the floating score text ("+" and the points) at the screen point of a world position.
// The copies fly off on their own (TextUPtween on the template).
#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class Text_Up : public engine::Cloneable<Text_Up, engine::Behaviour> {
  public:
    // The live spawner, published when its object is created; null once it is destroyed.
    static Text_Up* myScript;

    engine::Ref<engine::GameObject> MainText;   // not used by the spawner
    engine::Ref<engine::GameObject> MainText2;  // template: a GuiText object with a TextUPtween
    engine::Ref<engine::GameObject> Clone;
    engine::Ref<engine::GameObject> Clone2;  // the last spawned copy

    // Shows "+N" at the main camera's view of world point (x, y, z): a copy of MainText2 at that
    // viewport point (z = depth), font size screen width / 35. Without a main camera or template
    // it logs once and shows nothing.
    void TextUpClone2(std::int32_t N, float x, float y, float z);

  protected:
    void onCreated() override;
    void onDestroyed() override;
};
