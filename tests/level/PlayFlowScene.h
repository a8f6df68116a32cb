#pragma once
// A whole play scene for the level-flow tests, driven headless like a player would: a flat
// ground, the dinosaur (DinoController, DinoCollider, a rigid body, one model) at the origin
// facing +x, a row of tagged props ahead of it, and the real HUD, pages and controllers of
// content/PlaySceneUi. Scenes "Start" (services kept alive), "Menu", "Loading" and "GamePlay"
// are registered; the services are test doubles that record what the game asked of them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ads/AdManager.h"
#include "ads/bannerAd.h"
#include "content/PlaySceneUi.h"
#include "dino/DinoController.h"
#include "level/GamePlayScript.h"
#include "level/Levelcompletepage.h"
#include "level/Loading_RS.h"
#include "level/PlayArea.h"
#include "menu/HelpPopUp.h"
#include "menu/MenuScript.h"
#include "missions/CityTaskScript.h"
#include "missions/DinoCollider.h"
#include "missions/GameTimerHandler.h"
#include "platform/anim/Animation.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/ClipLibrary.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Camera.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UiElement.h"
#include "platform/ui/UiSystem.h"
#include "services/AppShell.h"
#include "services/FirebaseManager.h"
#include "state/KeepAlive.h"
#include "state/MyGameprefs.h"

namespace flow_test {

// Stands in for the orchestrator: records the page hooks and holds the rewarded-video callback
// until the test answers it.
class FakeAds : public engine::Cloneable<FakeAds, AdManager> {
  public:
    std::vector<std::pair<PageType, int>> calls;
    int videoRequests = 0;
    int shares = 0;

    void RunActions(PageType page, int LvlNo, int) override { calls.emplace_back(page, LvlNo); }
    // No start sequence: these tests open the play scene themselves.
    void onStarted() override {}
    void ShowRewardVideoWithCallback(RewardVideoCallback cb) override {
        ++videoRequests;
        RewardSuccessEvent = std::move(cb);
    }
    bool FacebookShare(int) override {
        ++shares;
        return true;
    }
    // The video closes: watched to the end or not.
    void finishVideo(bool watched) {
        auto cb = std::move(RewardSuccessEvent);
        RewardSuccessEvent = {};
        if (cb) cb(watched);
    }
    bool called(PageType page, int level) const {
        for (const auto& c : calls)
            if (c.first == page && c.second == level) return true;
        return false;
    }
};

class FakeAnalytics : public engine::Cloneable<FakeAnalytics, FirebaseManager> {
  public:
    std::vector<std::string> events;

  protected:
    void logEvent(const std::string& name) override { events.push_back(name); }
};

struct Prop {
    std::string tag;
    float x;
};

struct PlayFlow {
    static constexpr float kDt = 1.0f / 60.0f;

    engine::Engine e;
    content::PlaySceneUi ui;
    engine::GameObject* dino = nullptr;
    std::vector<Prop> props;
    int playLoads = 0;
    std::vector<std::string> opened;  // addresses handed to the system

    // `withServices` false skips the start scene: no orchestrator, analytics or banner exist.
    explicit PlayFlow(int level, std::vector<Prop> propsAhead = {}, bool withServices = true)
        : props(std::move(propsAhead)) {
        engine::setLogLevel(engine::LogLevel::Error);
        engine::Prefs::installInMemory();
        engine::Prefs::setInt(MyGameprefs::GameTheme, 1);
        engine::Prefs::setInt(MyGameprefs::Current1Level, level);
        engine::Prefs::setInt(MyGameprefs::UnLckLevels1, level);
        DinoCollider::Is_LeveComplete = false;
        DinoCollider::DamageScore = 0;
        MenuScript::ComingForLevels = false;
        MenuScript::TaskTextt = {};
        HelpPopUp::_popUpshown = true;  // the run's first level 1 (with its help) is behind us
        Loading_RS::levelName = "Menu";
        bannerAd::instance = nullptr;
        AppShell::setOpener([this](const std::string& a) { opened.push_back(a); });

        e.addSystem<engine::UiSystem>();
        e.addSystem<engine::TweenSystem>();
        e.addSystem<engine::PhysicsWorld>();
        e.addSystem<engine::AnimationSystem>();
        e.addSystem<engine::AudioSystem>(engine::AudioOutput::Null);
        e.setScreenSize(1280, 800);

        e.registerScene("Start", 0, [] {
            engine::GameObject* services = engine::GameObject::create("AdManager");
            services->addComponent<KeepAlive>();
            services->addComponent<FakeAds>();
            services->addComponent<FakeAnalytics>();
            services->addComponent<bannerAd>();
        });
        e.registerScene("Menu", 1, [] { engine::GameObject::create("MenuController"); });
        e.registerScene("Loading", 2,
                        [] { engine::GameObject::create("Loader")->addComponent<Loading_RS>(); });
        e.registerScene("GamePlay", 3, [this] { buildPlayScene(); });
        if (withServices) {
            e.loadSceneNow("Start");
            e.frame(kDt);
        }
        e.loadSceneNow("GamePlay");
        frame();
    }
    ~PlayFlow() { AppShell::setOpener({}); }

    void buildPlayScene() {
        ++playLoads;
        engine::GameObject* ground = engine::GameObject::create("Ground");
        ground->transform().setPosition({0, -0.5f, 0});
        ground->addComponent<engine::BoxCollider>(glm::vec3(400, 1, 400));

        engine::GameObject* cam = engine::GameObject::create("PlayCamera");
        cam->setTag("MainCamera");
        cam->addComponent<engine::Camera>()->cullingMask = ~(1u << 12);  // map icons are for the map cameras
        cam->transform().setPosition({-12, 8, 0});
        cam->transform().lookAt({10, 0, 0});

        dino = engine::GameObject::create("Dino");
        dino->transform().setPosition({0, 1.2f, 0});
        dino->addComponent<engine::CapsuleCollider>(0.8f, 2.4f);
        auto* body = dino->addComponent<engine::RigidBody>(200.0f);
        body->setConstraints(engine::RigidBodyConstraints::FreezeRotation);
        auto* controller = dino->addComponent<DinoController>();
        dino->addComponent<DinoCollider>();
        engine::GameObject* model = engine::GameObject::create("Model0", &dino->transform());
        model->addComponent<Dino_Obj>();
        engine::addStandardClips(*model->addComponent<engine::Animation>(), engine::Rig::Biped,
                                 {{"IdleNew", "idle"}, {"WalkNew", "walk"}, {"RunNew", "run"}});
        model->setActive(false);
        controller->MyDino = {model};
        engine::GameObject* places = engine::GameObject::create("DinoPlaces");
        for (int i = 0; i < 20; ++i) {
            engine::GameObject* p =
                engine::GameObject::create(engine::strCat("Place", i + 1), &places->transform());
            p->transform().setPosition({0, 1.2f, 0});
        }
        controller->MyDinoPlaces = places;

        for (const Prop& p : props) {
            engine::GameObject* o = engine::GameObject::create(p.tag + "Prop");
            o->setTag(p.tag);
            o->transform().setPosition({p.x, 1.0f, 0});
            o->addComponent<engine::BoxCollider>(glm::vec3(1.0f, 2.0f, 1.0f));
        }

        ui = content::buildPlaySceneUi({dino});
    }

    void frame() { e.frame(kDt); }
    void run(float seconds) { e.runFor(seconds, kDt); }
    // Runs until `done` holds (true) or `seconds` of frames have passed (false).
    bool runUntil(const std::function<bool()>& done, float seconds) {
        const int frames = static_cast<int>(seconds / kDt);
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }

    // A finger taps the centre of the named widget, as a player would.
    void tap(const std::string& name) {
        engine::GameObject* o = ui.find(name);
        ASSERT_NE(o, nullptr) << name;
        ASSERT_TRUE(o->activeInHierarchy()) << name << " is not on screen";
        const engine::UiRect r = engine::uiScreenRect(*o);
        e.input().touchDown(7, r.center());
        frame();
        e.input().touchUp(7, r.center());
        frame();
    }

    // Push the joystick (the "Vertical" axis of the on-screen stick).
    void stick(float vertical) { e.input().setAxis("Vertical", "test", vertical); }

    static FakeAds& ads() { return *static_cast<FakeAds*>(AdManager::instance); }
    static FakeAnalytics& analytics() { return *static_cast<FakeAnalytics*>(FirebaseManager::instance); }
    bool shown(const engine::Ref<engine::GameObject>& o) const { return o && o->activeInHierarchy(); }
};

}  // namespace flow_test
