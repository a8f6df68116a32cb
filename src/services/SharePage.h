#pragma once
// The sharing pop-up on the overlay's Popup layer: asks the player to share the game's link and
// pays the sharing coins 2 s after a share that started. Exists for the whole run (it lives with
// the start scene's services) and is hidden until opened.
//
// "IsFBShared" is stored only once the share has started; a share that fails shows a toast and
// keeps the pop-up (and the later offers) open.
//
// Buttons: "ShareBtn", "CloseBtn" (it grows in 2.5 s after the pop-up opened).
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace engine {
class Text;
}

class SharePage : public engine::Cloneable<SharePage, engine::Behaviour> {
  public:
    static SharePage* instance;

    ~SharePage() override;

    void Open();
    void ShareClick();
    void Close();
    bool isOpen() const;

    engine::Ref<engine::GameObject> PopUp;
    engine::Ref<engine::GameObject> CloseBtn;
    engine::Ref<engine::GameObject> DescObj;  // holds `Desc`
    engine::Text* Desc = nullptr;
    static constexpr const char* kBuiltInDesc =
        "Smashing fun? Share Dinostomp with your friends and stomp the city together.";

  protected:
    void onCreated() override;

  private:
    void build();
    engine::Ref<engine::GameObject> root_;
    engine::Ref<engine::GameObject> reward_;
};
