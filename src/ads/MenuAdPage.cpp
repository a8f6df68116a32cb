/*
 * Shows a full-screen advert picture after a delay, fading it in and growing the close button
 * later. Open only starts a timer; showMenuAd does the work when it fires and gives up if
 * AdManager has no picture by then. The tweens ignore the time scale, so they also run while the
 * game is paused that way.
 */
#include "ads/MenuAdPage.h"

#include "ads/AdManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "services/AppShell.h"

MenuAdPage* MenuAdPage::instance = nullptr;

MenuAdPage::MenuAdPage() { method("showMenuAd", &MenuAdPage::showMenuAd); }

MenuAdPage::~MenuAdPage() {
    if (instance == this) instance = nullptr;
}

void MenuAdPage::onCreated() {
    instance = this;
    if (engine::GameObject* p = Page.get()) p->setActive(false);
}

bool MenuAdPage::isOpen() const {
    const engine::GameObject* p = Page.get();
    return p && p->activeInHierarchy();
}

void MenuAdPage::Open() {
    invoke("showMenuAd", AdManager::instance ? AdManager::instance->menuAdDelay : 1.0f);
}

void MenuAdPage::showMenuAd() {
    // Never an empty frame: without its picture the page stays closed.
    if (!AdManager::instance || !AdManager::instance->menuAdImg) return;
    SetMenuAdTexture();
    if (engine::GameObject* p = Page.get()) p->setActive(true);
    if (engine::Image* img = MenuAdImg.get()) {
        img->color.a = 0.0f;
        engine::Ref<engine::Image> ref(img);
        // Each step asks the Ref again, so a tween that outlasts the image changes nothing.
        engine::Tween::value(img->gameObject(), 0.0f, 1.0f, 1.0f, [ref](float a) {
            if (engine::Image* i = ref.get()) i->color.a = a;
        }).setIgnoreTimeScale();
    }
    if (engine::GameObject* close = CloseBtn.get()) {
        // scaleFrom is given only the starting size, so an earlier tween is stopped and the scale
        // put back to 1 first; otherwise a half-grown button could become the final size.
        engine::Tween::stop(close);
        close->transform().setLocalScale(glm::vec3(1.0f));
        engine::Tween::scaleFrom(close, glm::vec3(0.0f), 0.4f)
            .setDelay(2.5f)
            .setEase(engine::Ease::Spring)
            .setIgnoreTimeScale();
    }
}

void MenuAdPage::SetMenuAdTexture() {
    // The picture is stored before its sprite is taken, so the image shows a sprite whose owner
    // this page holds.
    shown_ = AdManager::instance ? AdManager::instance->menuAdImg : AdPicture{};
    if (engine::Image* img = MenuAdImg.get()) img->sprite = shown_.sprite();
}

void MenuAdPage::MenuAdClick() {
    const std::string link = AdManager::instance ? AdManager::instance->MenuAdLinkTo : std::string();
    engine::logInfo(engine::strCat("MenuAdLink=", link));
    if (!link.empty()) AppShell::OpenURL(link);
    Close();
}

void MenuAdPage::Close() {
    // Cancels an opening still waiting on its delay, which would otherwise bring the page up after
    // it was closed.
    cancelInvoke("showMenuAd");
    if (engine::GameObject* p = Page.get()) p->setActive(false);
}
