#pragma once
// The least play scene the mission code needs, without layout: the level controller with its
// target text, the mission controller, the countdown, the HUD controller with four mission
// slots, the briefing page with its slots, time text and one picture per kind, a radar marker
// per group, and the dinosaur with its scorer. Everything is plain objects; tests reach the
// parts through the fields. Build it inside a running Engine; the first frame runs the starts.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdManager.h"
#include "ads/bannerAd.h"
#include "dino/DinoController.h"
#include "level/GamePlayScript.h"
#include "level/LevelMissionpage.h"
#include "level/Loading_RS.h"
#include "level/PlayArea.h"
#include "menu/MenuScript.h"
#include "missions/CityTaskScript.h"
#include "missions/DinoCollider.h"
#include "missions/GameTimerHandler.h"
#include "platform/anim/Animation.h"
#include "platform/anim/ClipLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Camera.h"
#include "platform/ui/GuiText.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "state/MyGameprefs.h"
#include "ui/Text_Up.h"

namespace mission_test {

// Process-wide values a previous test may have left behind.
inline void resetSharedState() {
    engine::setLogLevel(engine::LogLevel::Error);
    engine::Prefs::installInMemory();
    engine::Prefs::setInt(MyGameprefs::GameTheme, 1);  // as the menu stores before every level
    DinoCollider::Is_LeveComplete = false;
    DinoCollider::DamageScore = 0;
    MenuScript::ComingForLevels = false;
    MenuScript::TaskTextt = {};
    Loading_RS::levelName = "Menu";
    bannerAd::instance = nullptr;  // the banner keeps a pointer to its last (dead) object
    GamePlayScript::dragBegin = false;
}

// Records the order in which radar markers become active.
struct ActivationLog {
    static std::vector<std::string>& entries() {
        static std::vector<std::string> log;
        return log;
    }
};
class ActivationRecorder : public engine::Cloneable<ActivationRecorder, engine::Behaviour> {
  protected:
    void onEnabled() override { ActivationLog::entries().push_back(gameObject()->name()); }
};

inline engine::Text* addLabel(engine::GameObject* parent, const std::string& name,
                              const std::string& text = {}) {
    engine::GameObject* o = engine::GameObject::create(name, parent ? &parent->transform() : nullptr);
    auto* t = o->addComponent<engine::Text>();
    t->text = text;
    return t;
}

// A slot: an Image with a label as its first child.
inline engine::GameObject* addSlot(engine::GameObject* parent, const std::string& name) {
    engine::GameObject* slot = engine::GameObject::create(name, &parent->transform());
    slot->addComponent<engine::Image>();
    addLabel(slot, name + "Label");
    return slot;
}

inline engine::Text* firstChildLabel(engine::GameObject* slot) {
    if (!slot || !slot->transform().child(0)) return nullptr;
    return slot->transform().child(0)->gameObject()->getComponent<engine::Text>();
}

struct MissionScene {
    PlayArea* area = nullptr;
    CityTaskScript* tasks = nullptr;
    GameTimerHandler* timer = nullptr;
    GamePlayScript* hud = nullptr;
    LevelMissionpage* briefing = nullptr;
    DinoController* dino = nullptr;
    DinoCollider* collider = nullptr;
    engine::GameObject* dinoBody = nullptr;
    engine::GameObject* timeUpPopUp = nullptr;
    engine::GameObject* completePage = nullptr;
    engine::GameObject* failPage = nullptr;
    engine::GameObject* pausePage = nullptr;
    std::array<engine::GameObject*, 4> hudSlots{};
    std::array<engine::GameObject*, 4> briefingSlots{};
    std::map<RadarGroup, engine::GameObject*> radarMarkers;
    // Distinct textures so that each kind's picture can be told apart.
    std::vector<std::unique_ptr<engine::UiTexture>> pictures;

    // Builds the scene for `level` in mission mode; `withBriefingObjects` false leaves the
    // briefing page out (the mission code must cope without it).
    explicit MissionScene(int level, bool withBriefingObjects = true) {
        engine::Prefs::setInt(MyGameprefs::Current1Level, level);
        engine::Engine::BuildScope scope(engine::Engine::current());

        engine::GameObject* hudRoot = engine::GameObject::create("HUDRoot");
        engine::GameObject* areaObj = engine::GameObject::create("PlayArea");
        area = areaObj->addComponent<PlayArea>();
        area->Text_TargetCount = addLabel(hudRoot, "TargetCount");
        area->Text_TargetDone = addLabel(hudRoot, "TargetDone", "Missions");
        timeUpPopUp = engine::GameObject::create("TimeUpPopUp");
        engine::GameObject* popUpTitle = engine::GameObject::create("TimeUpTitle", &timeUpPopUp->transform());
        area->PopUpLevelFail = popUpTitle;
        timeUpPopUp->setActive(false);
        completePage = engine::GameObject::create("LevelCompletePage");
        completePage->setActive(false);
        failPage = engine::GameObject::create("LevelFailPage");
        failPage->setActive(false);
        pausePage = engine::GameObject::create("PausePage");
        pausePage->setActive(false);
        area->LevelCompletePage = completePage;
        area->LevelFailPage = failPage;
        area->PausePage = pausePage;
        area->Sound_LevelComp = soundObject("LevelCompSound", "level_complete");
        area->Sound_LevelComp2 = soundObject("LevelComp2Sound", "roar");
        area->Sound_LevelFail = soundObject("LevelFailSound", "level_fail");
        area->Sound_LevelFail2 = soundObject("LevelFail2Sound", "button_click");
        area->Sound_TimeUp = soundObject("TimeUpSound", "time_up");

        engine::GameObject* tasksObj = engine::GameObject::create("MissionsTask");
        tasks = tasksObj->addComponent<CityTaskScript>();
        area->MissionsTask = tasksObj;
        for (const RadarGroupInfo& group : kRadarGroups) {
            const RadarGroup g = group.group;
            engine::GameObject* marker = engine::GameObject::create(group.name);
            marker->addComponent<ActivationRecorder>();
            marker->setActive(false);
            tasks->radars(g).push_back(marker);
            radarMarkers[g] = marker;
        }

        engine::GameObject* timerObj = engine::GameObject::create("Timer");
        timer = timerObj->addComponent<GameTimerHandler>();
        timer->Obj = areaObj;
        timer->TimerTxt = addLabel(hudRoot, "TimerTxt");

        engine::GameObject* hudObj = engine::GameObject::create("HUD");
        hud = hudObj->addComponent<GamePlayScript>();
        hud->TaskObj = tasksObj;
        for (size_t i = 0; i < 4; ++i) {
            hudSlots[i] = addSlot(hudRoot, "HudSlot" + std::to_string(i));
            hud->MissionsObj_ui[i] = hudSlots[i];
        }

        if (withBriefingObjects) {
            engine::GameObject* page = engine::GameObject::create("Briefing");
            briefing = page->addComponent<LevelMissionpage>();
            hud->NewPrelevelTask = page;
            briefing->MissionTime_txt = addLabel(page, "MissionTime", "time text as authored");
            for (size_t i = 0; i < 4; ++i) {
                briefingSlots[i] = addSlot(page, "BriefSlot" + std::to_string(i));
                briefing->MissionsObj_ui[i] = briefingSlots[i];
            }
            // One texture per picture the registry names; kinds naming the same picture share it.
            std::map<std::string, const engine::UiTexture*> byName;
            for (const TargetKindInfo& kind : kTargetKinds) {
                if (!*kind.picture) continue;
                const engine::UiTexture*& texture = byName[kind.picture];
                if (!texture) {
                    pictures.push_back(std::make_unique<engine::UiTexture>());
                    pictures.back()->width = pictures.back()->height = 1;
                    texture = pictures.back().get();
                }
                briefing->KindPictures[kindIndex(kind.kind)].texture = texture;
            }
            page->setActive(false);
        }

        dinoBody = engine::GameObject::create("DinoBody");
        dino = dinoBody->addComponent<DinoController>();
        engine::GameObject* model = engine::GameObject::create("Model0", &dinoBody->transform());
        model->addComponent<Dino_Obj>();
        engine::addStandardClips(*model->addComponent<engine::Animation>(), engine::Rig::Biped,
                                 {{"IdleNew", "idle"}, {"WalkNew", "walk"}, {"RunNew", "run"}});
        model->setActive(false);
        dino->MyDino = {model};
        engine::GameObject* places = engine::GameObject::create("DinoPlaces");
        for (int i = 0; i < 20; ++i)
            engine::GameObject::create(engine::strCat("Place", i + 1), &places->transform());
        dino->MyDinoPlaces = places;
        collider = dinoBody->addComponent<DinoCollider>();
        collider->Text_ScoreInGame = addLabel(hudRoot, "Damage", "Damage   0");
        collider->Sound_Hits = soundObject("HitSound", "hit");
        collider->Sound_Car = soundObject("CarSound", "car_crash");
        collider->Sound_Human = soundObject("HumanSound", "human_cry");
        for (int i = 0; i < 3; ++i) collider->Sound_Tree.push_back(soundObject("TreeSound", "wood_crash"));

        // The floating points need a main camera and a template.
        engine::GameObject* cam = engine::GameObject::create("MainCamera");
        cam->setTag("MainCamera");
        cam->addComponent<engine::Camera>();
        cam->transform().setPosition({0, 5, -30});
        engine::GameObject* spawner = engine::GameObject::create("TextUp");
        textUp = spawner->addComponent<Text_Up>();
        engine::GameObject* tmpl = engine::GameObject::create("FloatingText");
        tmpl->addComponent<engine::GuiText>();
        tmpl->setActive(false);
        textUp->MainText2 = tmpl;
    }

    static engine::GameObject* soundObject(const std::string& name, const char* clip) {
        engine::GameObject* o = engine::GameObject::create(name);
        o->addComponent<engine::AudioSource>()->setClip(engine::SoundBank::shared().clip(clip));
        return o;
    }

    Text_Up* textUp = nullptr;
};

// Floating score texts on screen now, in spawn order.
inline std::vector<std::string> floatingTexts() {
    std::vector<std::string> out;
    for (engine::GuiText* t : engine::GameObject::findObjectsOfType<engine::GuiText>())
        out.push_back(t->text);
    return out;
}

// Loads a "GamePlay" scene holding a MissionScene for `level` (with a physics world and a silent
// audio system) and runs its first frame, in which the HUD opens the briefing and the missions
// are assigned.
class PlaySceneRun {
  public:
    // `beforeLoad` runs after the shared state is reset, before the scene loads (store setup).
    explicit PlaySceneRun(int level, bool withBriefing = true, const std::function<void()>& beforeLoad = {}) {
        resetSharedState();
        ActivationLog::entries().clear();
        if (beforeLoad) beforeLoad();
        e.addSystem<engine::PhysicsWorld>();
        audio = &e.addSystem<engine::AudioSystem>(engine::AudioOutput::Null);
        e.registerScene("GamePlay", 3, [this, level, withBriefing] {
            scene = std::make_unique<MissionScene>(level, withBriefing);
        });
        e.loadSceneNow("GamePlay");
        e.frame(1.0f / 60.0f);
    }
    engine::Engine e;
    engine::AudioSystem* audio = nullptr;
    std::unique_ptr<MissionScene> scene;
};

}  // namespace mission_test
