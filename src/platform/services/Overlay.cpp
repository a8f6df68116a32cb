/*
 * Builds the canvases that panels and toasts sit on and decides which panel answers the back key.
 * A layer is looked up by object name and made when missing; panels are then stretched over it and
 * marked with small behaviours for modality, time suspension and back action. modalOpen() and
 * back() keep no list of panels: they search for those markers and skip inactive ones. Toasts
 * share one view on their own layer, which is reused for each new text.
 */
#include "platform/services/Overlay.h"

#include "platform/core/Behaviour.h"
#include "platform/core/DesignScreen.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/services/SheetUi.h"
#include "platform/services/Toast.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteFactory.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiElement.h"
#include "platform/ui/UiSystem.h"

namespace engine::services {

namespace {

const char* layerName(OverlayLayer l) {
    switch (l) {
        case OverlayLayer::Banner:
            return "OverlayBanner";
        case OverlayLayer::Popup:
            return "OverlayPopup";
        case OverlayLayer::Advert:
            return "OverlayAdvert";
        case OverlayLayer::Sheet:
            return "OverlaySheet";
        case OverlayLayer::Toast:
            return "OverlayToast";
    }
    return "Overlay";
}

class TimeSuspension : public Cloneable<TimeSuspension, Behaviour> {
  protected:
    void onEnabled() override {
        // Keeps suspendTime() and resumeTime() paired: one hold per enabled period, however the
        // calls arrive.
        if (!held_) {
            Engine::current().suspendTime();
            held_ = true;
        }
    }
    void onDisabled() override { release(); }
    void onDestroyed() override { release(); }

  private:
    void release() {
        // Hiding and then destroying a panel can reach this twice; `held_` lets the first call
        // resume time and turns the second into a no-op. The engine check covers teardown, when
        // there may be no clock left to resume.
        if (held_ && Engine::exists()) Engine::current().resumeTime();
        held_ = false;
    }
    bool held_ = false;
};

class BackAction : public Cloneable<BackAction, Behaviour> {
  public:
    std::function<void()> action;
    unsigned long long order = 0;
};
unsigned long long gBackOrder = 0;

// Marks a modal panel, so modalOpen() can find it.
class ModalPanel : public Cloneable<ModalPanel, Behaviour> {};

class ToastView : public Cloneable<ToastView, Behaviour> {
  public:
    void show(std::string text, float seconds) {
        label_->setText(std::move(text));
        // A toast shown while another is up replaces its text and restarts the countdown; nothing
        // is queued.
        left_ = seconds;
        // Low on the screen but above the pages' bottom rows of buttons and prices (a wide screen's
        // reach up to a third of its height, a tall one's a quarter, where a thumb rests).
        const Canvas* canvas = uiRootCanvas(*box_);
        const glm::vec2 size = canvas ? canvas->size() : designScreen();
        // On a 1280 x 800 canvas this is 800 * 0.38 = 304 units above the bottom edge; a canvas
        // taller than wide gets 420.
        box_->getComponent<UiElement>()->setAnchoredPosition({0.0f, size.y > size.x ? 420.0f : size.y * 0.38f});
        box_->setActive(true);
    }
    std::string current() const { return box_->activeSelf() ? label_->text : std::string(); }
    void build(GameObject* layer) {
        box_ = makeImage(layer, "Toast", sheet::roundedBox({760.0f, 84.0f}, 42.0f), {0.5f, 0.0f}, {0.0f, 150.0f},
                         {760.0f, 84.0f}, {0.08f, 0.09f, 0.11f, 0.88f});
        box_->getComponent<Image>()->raycastTarget = false;
        GameObject* t = makeText(box_, "ToastText", "", 30, {0.5f, 0.5f}, {0, 0}, {720.0f, 76.0f},
                                 TextAnchor::MiddleCenter, {1, 1, 1, 1});
        label_ = t->getComponent<Text>();
        box_->setActive(false);
    }

  protected:
    void onUpdate() override {
        if (left_ <= 0.0f) return;
        // Unscaled time, so a toast still runs out while a panel holds game time suspended.
        left_ -= Engine::current().unscaledDeltaTime();
        if (left_ <= 0.0f) box_->setActive(false);
    }

  private:
    GameObject* box_ = nullptr;
    Text* label_ = nullptr;
    float left_ = 0.0f;
};

}  // namespace

GameObject* Overlay::layer(OverlayLayer l) {
    const char* name = layerName(l);
    if (GameObject* existing = GameObject::find(name)) return existing;
    // The enum value becomes the canvas sort order, which back() later reads to compare layers.
    GameObject* canvas = makeCanvas(name, static_cast<int>(l));
    Canvas* c = canvas->getComponent<Canvas>();
    c->scaleMode = CanvasScaleMode::Expand;
    c->portraitReferenceResolution = portraitDesignScreen();
    canvas->keepAcrossScenes();
    // The first layer made hooks up the back key. A handler that is already set stays in place, so
    // making further layers does not replace it.
    if (UiSystem* ui = Engine::current().system<UiSystem>(); ui && !ui->backHandler)
        ui->backHandler = [] { return Overlay::back(); };
    return canvas;
}

GameObject* Overlay::openPanel(OverlayLayer l, std::string name, const PanelOptions& options) {
    GameObject* panel = makeStretchedUiObject(layer(l), std::move(name));
    if (options.modal) {
        GameObject* back = makeStretchedUiObject(panel, "Backdrop");
        back->addComponent<Image>()->color = {0.0f, 0.0f, 0.0f, options.dim};
        panel->addComponent<ModalPanel>();
    }
    if (options.suspendsTime) addTimeSuspension(panel);
    return panel;
}

bool Overlay::modalOpen() {
    for (ModalPanel* m : GameObject::findObjectsOfType<ModalPanel>())
        if (m->gameObject()->activeInHierarchy()) return true;
    return false;
}

void Overlay::setBackAction(GameObject* panel, std::function<void()> action) {
    BackAction* b = panel->getComponent<BackAction>();
    if (!b) b = panel->addComponent<BackAction>();
    b->action = std::move(action);
    // Each call takes a fresh number, so setting an action again also moves the panel to the front
    // of its layer. With A at 1 and B at 2, a new call for A gives it 3 and A answers first.
    b->order = ++gBackOrder;
}

bool Overlay::back() {
    BackAction* top = nullptr;
    int topLayer = -1;
    for (BackAction* b : GameObject::findObjectsOfType<BackAction>()) {
        if (!b->gameObject()->activeInHierarchy() || !b->action) continue;
        Canvas* c = uiRootCanvas(*b->gameObject());
        const int layer = c ? c->sortOrder : 0;
        // The layer outranks the order number: a Sheet panel (400) with order 3 beats a Popup
        // panel (200) with order 7. Order decides only between panels whose canvases have the same
        // sort order.
        if (!top || layer > topLayer || (layer == topLayer && b->order > top->order)) {
            top = b;
            topLayer = layer;
        }
    }
    if (!top) return false;
    const std::function<void()> action = top->action;  // the action may destroy the panel
    action();
    return true;
}

void addTimeSuspension(GameObject* panel) {
    panel->addComponent<TimeSuspension>();
}

void showToast(std::string text, float seconds) {
    // Logged before the engine check, so the text reaches the log even when there is no screen to
    // show it on.
    logInfo(strCat("toast: ", text));
    if (!Engine::exists()) return;
    GameObject* layerObj = Overlay::layer(OverlayLayer::Toast);
    ToastView* view = layerObj->getComponent<ToastView>();
    if (!view) {
        view = layerObj->addComponent<ToastView>();
        view->build(layerObj);
    }
    view->show(std::move(text), seconds);
}

std::string currentToast() {
    if (!Engine::exists()) return {};
    // Uses find() rather than Overlay::layer(), so asking for the current toast does not create
    // the layer.
    GameObject* layerObj = GameObject::find(layerName(OverlayLayer::Toast));
    ToastView* view = layerObj ? layerObj->getComponent<ToastView>() : nullptr;
    return view ? view->current() : std::string();
}

}  // namespace engine::services
