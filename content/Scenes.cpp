#include "content/Scenes.h"

#include "ads/AdManager.h"
#include "ads/CallbacksController.h"
#include "ads/bannerAd.h"
#include "content/MenuScene.h"
#include "content/PlayScene.h"
#include "level/Loading_RS.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuild.h"
#include "services/FirebaseManager.h"
#include "services/PlayServicesController.h"
#include "menu/WelcomeGiftPage.h"
#include "state/KeepAlive.h"

namespace content {

namespace {

// The start scene's hand-over, on the first frame: the welcome gift page while the gift is
// unclaimed (its close comes back here), otherwise the menu by build position.
class OpenMenuOnStart : public engine::Cloneable<OpenMenuOnStart, engine::Behaviour> {
  public:
    void LoadFirstScene() {
        if (!WelcomeGiftPage::claimed() && WelcomeGiftPage::instance)
            WelcomeGiftPage::instance->Open();
        else
            engine::SceneManager::loadScene(1);
    }

  protected:
    void onStarted() override { LoadFirstScene(); }
};

void buildStart() {
    engine::GameObject* services = engine::GameObject::create("AdManager");
    services->addComponent<KeepAlive>();
    services->addComponent<AdManager>();
    services->addComponent<CallbacksController>();
    services->addComponent<FirebaseManager>();
    services->addComponent<PlayServicesController>();
    engine::GameObject* banner = engine::GameObject::create("bannerAd");
    banner->addComponent<KeepAlive>();
    banner->addComponent<bannerAd>();
    auto* handOver = engine::GameObject::create("StartScene")->addComponent<OpenMenuOnStart>();
    WelcomeGiftPage* gift = buildWelcomeGiftPage();
    gift->LoadFirstScene = [handOver] { handOver->LoadFirstScene(); };
}

void buildLoading() {
    engine::GameObject::create("Loading_RS")->addComponent<Loading_RS>();
    engine::GameObject* canvas = engine::makeCanvas("LoadingCanvas", 0);
    engine::GameObject* back = engine::makeStretchedUiObject(canvas, "Backdrop");
    back->addComponent<engine::Image>()->color = {0.05f, 0.07f, 0.10f, 1.0f};
    engine::makeText(canvas, "LoadingText", "Loading...", 56, {0.5f, 0.5f}, {0, 0}, {600, 90},
                     engine::TextAnchor::MiddleCenter, {1.0f, 0.84f, 0.25f, 1.0f});
}

}  // namespace

void registerGameScenes(engine::Engine& e, const SceneOptions& options) {
    e.registerScene(kStartScene, 0, [] { buildStart(); });
    e.registerScene(kMenuScene, 1, [] { buildMenuScene(); });
    e.registerScene(kLoadingScene, 2, [] { buildLoading(); });
    const bool navCache = options.navCache;
    e.registerScene(kPlayScene, 3, [navCache] { buildPlayScene({.navCache = navCache}); });
}

}  // namespace content
