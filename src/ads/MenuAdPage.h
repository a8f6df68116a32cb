#pragma once
// The full-screen advert over the main menu, showing the picture the category document named
// (AdManager::menuAdImg). Opened at most once per run, on the first arrival in the menu, and only
// when the picture is there. A tap on the picture opens AdManager::MenuAdLinkTo (through the
// shell's allow-list) and closes the page; its close button grows in after 2.5 s. Lives with the
// start scene's services (its panel on the overlay's advert layer), publishes itself in
// `instance` when created and starts hidden.
#include "ads/AdPicture.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace engine {
class Image;
}

class MenuAdPage : public engine::Cloneable<MenuAdPage, engine::Behaviour> {
  public:
    static MenuAdPage* instance;

    MenuAdPage();
    ~MenuAdPage() override;

    engine::Ref<engine::GameObject> Page;      // the whole page with its backdrop
    engine::Ref<engine::Image> MenuAdImg;      // "MenuAdImg": the picture, a button
    engine::Ref<engine::GameObject> CloseBtn;  // "MenuAdCloseBtn"

    void Open();
    void SetMenuAdTexture();
    void MenuAdClick();
    void Close();
    bool isOpen() const;

  protected:
    void onCreated() override;

  private:
    void showMenuAd();
    AdPicture shown_;  // the picture the image shows, held as long as it does
};
