#pragma once
// The rating pop-up: a five-star picker on the overlay's Popup layer, a modal panel that exists
// for the whole run (it lives with the start scene's services) and is hidden until opened.
// Four or five stars offer "Rate now" (the in-game store page of this app, and the rating coins
// 2 s later when the configuration pays any); one to three stars offer a thank-you. Either way
// "IsRated" is stored and the orchestrator offers the pop-up no more.
//
// Buttons: "Star1".."Star5" (star k passes k), "RateBtn", "ThankYouBtn", "RateCloseBtn".
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace engine {
class Text;
}

// A signal without arguments; listeners are kept by an owner token so they can leave again.
class PageSignal {
  public:
    void add(const void* owner, std::function<void()> fn);
    void remove(const void* owner);
    bool empty() const { return listeners_.empty(); }
    // Calls every listener added before the call (a listener may leave while it runs).
    void raise();

  private:
    std::vector<std::pair<const void*, std::function<void()>>> listeners_;
};

class RatePage : public engine::Cloneable<RatePage, engine::Behaviour> {
  public:
    static RatePage* instance;
    static constexpr int kStars = 5;
    // Raised after the player rated or thanked.
    static PageSignal RateSuccessCallBack;

    ~RatePage() override;

    void Open();
    // The player picked `StarCount` stars (1..5; anything else is ignored).
    void StarClick(int StarCount);
    void RateClick();
    void ThankYouClick();
    void Close();
    bool isOpen() const;

    engine::Ref<engine::GameObject> PopUp;  // the card that slides in
    std::vector<engine::Ref<engine::GameObject>> FillStars;
    engine::Ref<engine::GameObject> RateBtn, ThankYouBtn;
    engine::Ref<engine::GameObject> DescObj;  // holds `Desc`
    engine::Text* Desc = nullptr;
    // The built-in body text, kept while the configuration gives none.
    static constexpr const char* kBuiltInDesc =
        "How many stars would you give Dinostomp? Your rating helps other players find the game.";

  protected:
    void onCreated() override;

  private:
    void build();
    engine::Ref<engine::GameObject> root_;    // the modal panel
    engine::Ref<engine::GameObject> reward_;  // "+N" coins chip
    engine::Ref<engine::GameObject> hint_;    // "Tap a star", until a star is picked
};
