#include "missions/DinoCollider.h"

#include <optional>

#include "dino/DinoController.h"
#include "level/PlayArea.h"
#include "missions/CityTaskScript.h"
#include "platform/anim/Animator.h"
#include "platform/anim/PathMover.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/Text.h"
#include "state/MyGameprefs.h"
#include "ui/Text_Up.h"
#include "world/NaviMeshManager.h"
#include "world/PeopleRunning.h"
#include "world/RoamAnim1.h"

DinoCollider* DinoCollider::myScript = nullptr;
bool DinoCollider::Is_LeveComplete = false;
int DinoCollider::DamageScore = 0;

namespace {

using K = TargetKind;

// What a row does to the touched object before and after its points.
enum Own : unsigned {
    kNoOwn = 0,
    kTreeSound = 1u << 0,    // AddSound with a random one of the first three tree crashes
    kStopPath = 1u << 1,     // a vehicle's path mover is told to stop
    kCarSound = 1u << 2,     // Sound_Car
    kPersonDeath = 1u << 3,  // pedestrian off, "DieAnim" with root motion, agent off; cry
    kAnimalDeath = 1u << 4,  // RoamAnim1::CallDied
};
enum ObjFx : unsigned {
    kNoFx = 0,
    kChild0On = 1u << 0,
    kChild1Off = 1u << 1,
    kChild0OnIfAny = 1u << 2,  // child 0 on, when the object has children
    kVehicleParts = 1u << 3,   // nav agent and NaviMeshManager off, then the animator off
    kBlood = 1u << 4,          // a copy of BloodPart on the person
};

struct TagRow {
    const char* tag;
    bool free;  // fires only while the object has no rigid body
    unsigned own;
    std::optional<TargetKind> kind;
    int score;
    bool floats;  // the points float up over the object
    unsigned fx;
    float speed;
    bool remove;
    bool noY;
};

// The destruction table, tested top to bottom on every contact.
const TagRow kTagTable[] = {
    {"Hydrant", true, kNoOwn, K::Hydrant, 5, true, kNoFx, 100, false, false},
    {"ElectroPole", true, kNoOwn, K::Electricpole, 10, true, kNoFx, 150, false, false},
    {"WoodFench", true, kNoOwn, std::nullopt, 2, true, kNoFx, 50, false, false},
    {"StreetLight", true, kNoOwn, K::StreetLight, 10, true, kNoFx, 100, false, false},
    {"MailBox", true, kNoOwn, K::Boat, 2, false, kNoFx, 50, false, false},
    {"Tree_Palm", true, kTreeSound, K::Tree, 5, true, kNoFx, 50, false, false},
    {"Tree_Big", true, kTreeSound, K::Tree, 7, true, kNoFx, 15, false, false},
    {"Tree_Tall", true, kTreeSound, K::Tree, 8, true, kNoFx, 20, false, false},
    {"Tree_Fat", true, kNoOwn, std::nullopt, 2, true, kNoFx, 30, false, false},
    {"Home_Container", true, kNoOwn, K::HouseTrailer, 50, true, kChild0On, 5, false, false},
    {"Dumpster", true, kNoOwn, K::Dumpster, 60, true, kChild0On | kChild1Off, 0, false, false},
    {"GarbageCan", true, kNoOwn, std::nullopt, 3, false, kNoFx, 30, false, false},
    {"GarbageBag", true, kNoOwn, std::nullopt, 3, false, kNoFx, 45, false, false},
    {"Electric_Boxes", true, kNoOwn, K::ElectrcBox, 35, true, kChild0On | kChild1Off, 145, false, false},
    {"RoadBarrier", true, kNoOwn, std::nullopt, 3, false, kNoFx, 45, false, false},
    {"Chair_Wood", true, kNoOwn, std::nullopt, 3, false, kNoFx, 60, false, false},
    {"Bench", true, kNoOwn, std::nullopt, 4, false, kNoFx, 30, false, false},
    {"Box_Paper", true, kNoOwn, std::nullopt, 3, false, kNoFx, 50, false, false},
    {"Fench_Iron", true, kNoOwn, std::nullopt, 5, false, kNoFx, 60, false, false},
    {"House", true, kNoOwn, std::nullopt, 0, false, kNoFx, 50, false, false},
    {"Vehicle", true, kStopPath | kCarSound, K::Vehicles, 30, true, kChild0On | kVehicleParts, 60, false,
     false},
    {"boat", true, kCarSound, K::Boat, 30, true, kChild0On | kVehicleParts, 60, false, true},
    {"schoolAsset", true, kNoOwn, K::schoolStuff, 30, true, kChild0OnIfAny | kVehicleParts, 60, false, true},
    {"busstation", true, kCarSound, K::Busstation, 60, true, kChild0On, 100, false, false},
    {"OilTanker", true, kCarSound, K::OilTankers, 60, true, kChild0On, 100, false, false},
    {"Fan", true, kNoOwn, K::fan, 50, true, kChild1Off, 60, false, false},
    {"People", true, kPersonDeath, K::People, 50, true, kBlood, 80, true, false},
    {"dessertObjects", true, kNoOwn, std::nullopt, 10, false, kNoFx, 50, false, false},
    {"Stag", false, kAnimalDeath, K::Stag, 50, true, kNoFx, 50, false, false},
    {"Zebra", false, kAnimalDeath, K::Zebra, 50, true, kNoFx, 50, false, false},
    {"Sheep", false, kAnimalDeath, K::Sheep, 50, true, kNoFx, 50, false, false},
    {"DinoChild2", false, kAnimalDeath, K::Prasaaurolophs, 200, true, kNoFx, 50, false, false},
    {"DinoChild1", false, kAnimalDeath, K::Apatosaurus, 150, true, kNoFx, 50, false, false},
    {"Bear", false, kAnimalDeath, K::Bear, 150, true, kNoFx, 50, false, false},
    {"Cow", false, kAnimalDeath, K::Cow, 100, true, kNoFx, 50, false, false},
    {"SecondHit", true, kNoOwn, std::nullopt, 0, false, kNoFx, 60, false, false},
};

bool hasRigidBody(const engine::GameObject& obj) {
    return obj.getComponent<engine::RigidBody>() != nullptr;
}

void setChildActive(engine::GameObject& obj, int index, bool on) {
    if (engine::Transform* c = obj.transform().child(index)) c->gameObject()->setActive(on);
}

engine::Text* firstChildText(const engine::Ref<engine::GameObject>& slot) {
    engine::GameObject* o = slot.get();
    if (!o) return nullptr;
    engine::Transform* c = o->transform().child(0);
    return c ? c->gameObject()->getComponent<engine::Text>() : nullptr;
}

void vehiclePartsOff(engine::GameObject& obj) {
    if (auto* agent = obj.getComponent<engine::NavMeshAgent>()) {
        agent->setEnabled(false);
        if (auto* wander = obj.getComponent<NaviMeshManager>()) wander->setEnabled(false);
    }
    if (auto* animator = obj.getComponent<engine::Animator>()) animator->setEnabled(false);
}

const glm::vec4 kGreen{0.0f, 1.0f, 0.0f, 1.0f};

}  // namespace

DinoCollider::~DinoCollider() {
    if (myScript == this) myScript = nullptr;
}

void DinoCollider::onCreated() {
    myScript = this;
}

void DinoCollider::onStarted() {
    DamageScore = 0;
}

void DinoCollider::onContact(const engine::Contact& contact) {
    CollionChecker(contact);
}

int& DinoCollider::counter(TargetKind kind) {
    switch (kind) {
        case K::Hydrant:
            return Count_Hydrant;
        case K::ElectrcBox:
            return Count_ElectroBox;
        case K::Tree:
            return Count_Tree;
        case K::Boat:
            return Count_Boats;
        case K::HouseTrailer:
            return Count_HouserTrailer;
        case K::Vehicles:
            return Count_Vehicles;
        case K::StreetLight:
            return Count_Streetlight;
        case K::People:
            return Count_People;
        case K::Dumpster:
            return Count_Dumpster;
        case K::Electricpole:
            return Count_Electricpole;
        case K::Busstation:
            return Count_Busstation;
        case K::schoolStuff:
            return Count_schoolStuff;
        case K::fan:
            return Count_fan;
        case K::OilTankers:
            return Count_OilTankers;
        case K::damage:
            return ScoreInGame;
        case K::Stag:
            return Count_Stag;
        case K::Zebra:
            return Count_Zebra;
        case K::Sheep:
            return Count_Sheep;
        case K::Prasaaurolophs:
            return Count_Prasaaurolophs;
        case K::Apatosaurus:
            return Count_Apatosaurus;
        case K::Bear:
            return Count_Bear;
        case K::Cow:
            return Count_Cow;
    }
    return ScoreInGame;
}

void DinoCollider::writeScoreText() {
    if (auto* label = Text_ScoreInGame.get()) label->text = engine::strCat("Damage   ", ScoreInGame);
}

void DinoCollider::playSound(const engine::Ref<engine::GameObject>& holder) {
    if (engine::GameObject* o = holder.get())
        if (auto* src = o->getComponent<engine::AudioSource>()) src->play();
}

void DinoCollider::AddSound(engine::GameObject* obj, const engine::AudioClipPtr& clip) {
    if (!obj) return;
    auto* src = obj->addComponent<engine::AudioSource>();
    src->setClip(clip);
    src->play();
}

void DinoCollider::CollionChecker(const engine::Contact& contact) {
    engine::GameObject* obj = contact.other;
    if (!obj) return;
    for (const TagRow& row : kTagTable) {
        if (obj->tag() != row.tag) continue;
        if (row.free && hasRigidBody(*obj)) continue;

        // Own effects.
        if (row.own & kTreeSound) {
            const int r = engine::Random::shared().range(0, 3);
            if (r < static_cast<int>(Sound_Tree.size()) && Sound_Tree[static_cast<size_t>(r)]) {
                auto* src = Sound_Tree[static_cast<size_t>(r)]->getComponent<engine::AudioSource>();
                if (src) AddSound(obj, src->clip());
            } else {
                engine::logError("DinoCollider: Sound_Tree needs three sounds; the tree falls silently");
            }
        }
        if (row.own & kStopPath)
            if (auto* mover = obj->getComponent<engine::PathMover>()) mover->stop();
        if (row.own & kCarSound) playSound(Sound_Car);
        if (row.own & kPersonDeath) {
            if (auto* walker = obj->getComponent<PeopleRunning>()) walker->setEnabled(false);
            if (auto* animator = obj->getComponent<engine::Animator>()) {
                animator->setTrigger("DieAnim");
                animator->setApplyRootMotion(true);
            }
            if (auto* agent = obj->getComponent<engine::NavMeshAgent>()) agent->setEnabled(false);
        }
        if (row.own & kAnimalDeath)
            if (auto* animal = obj->getComponent<RoamAnim1>()) animal->CallDied();

        // Counter and score.
        if (row.kind) counter(*row.kind) += 1;
        ScoreInGame += row.score;
        if (row.own & kPersonDeath) writeScoreText();

        // Floating points.
        if (row.floats && Text_Up::myScript) {
            const glm::vec3 p = obj->transform().position();
            Text_Up::myScript->TextUpClone2(row.score, p.x, p.y, p.z);
        }
        if (row.own & kPersonDeath) playSound(Sound_Human);

        // Object effects.
        if (row.fx & kChild0On) setChildActive(*obj, 0, true);
        if (row.fx & kChild1Off) setChildActive(*obj, 1, false);
        if ((row.fx & kChild0OnIfAny) && obj->transform().childCount() > 0) setChildActive(*obj, 0, true);
        if (row.fx & kVehicleParts) vehiclePartsOff(*obj);
        if ((row.fx & kBlood) && BloodPart) {
            engine::GameObject* blood = engine::GameObject::instantiate(*BloodPart.get());
            BloodClone = blood;
            blood->transform().setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            blood->transform().setParent(&obj->transform());
            blood->transform().setLocalPosition(glm::vec3(0.0f));
            blood->setActive(true);
        }

        // Target step, then the hit.
        if (row.kind) targetStep(*row.kind, (row.own & kAnimalDeath) != 0);
        ForceObj(row.speed, obj, row.remove, row.noY);
        if (row.own & kAnimalDeath) obj->setTag("SecondHit");
    }
}

void DinoCollider::targetStep(TargetKind kind, bool rewriteScoreText) {
    CityTaskScript* tasks = CityTaskScript::myScript;
    if (!tasks) return;
    const int goal = tasks->target(kind);
    const int done = counter(kind);
    if (goal <= 0 || done > goal) return;
    tasks->TargetCountDone += 1;
    if (kind == K::Hydrant) return;  // no HUD slot
    if (rewriteScoreText) writeScoreText();
    const engine::Ref<engine::GameObject>& slot = tasks->tick(kind);
    CheckDataObj(slot, firstChildText(slot), done, goal, "");
}

void DinoCollider::ForceObj(float speed, engine::GameObject* obj, bool remove, bool noY) {
    if (!obj) return;
    if (engine::Prefs::getInt(MyGameprefs::GameMode) != 1) TargetCheck();
    playSound(Sound_Hits);
    obj->setTag("SecondHit");
    if (speed > 0.0f) {
        auto* body = obj->getComponent<engine::RigidBody>();
        if (!body) body = obj->addComponent<engine::RigidBody>();
        if (noY) body->setConstraints(body->constraints() | engine::RigidBodyConstraints::FreezePositionY);
        const glm::vec3 movement =
            DinoController::myScript ? DinoController::myScript->DinoMovement : glm::vec3(0.0f);
        body->addForce(movement * speed, engine::ForceMode::Force);
        body->removeAfter(3.0f);
    } else {
        obj->setTag("Finish");
    }
    if (remove) obj->setActive(false);
    writeScoreText();
    engine::Prefs::setInt(MyGameprefs::LevelScore, ScoreInGame);
}

void DinoCollider::TargetCheck() {
    CityTaskScript* tasks = CityTaskScript::myScript;
    if (!tasks) return;
    if (PlayArea* area = PlayArea::mYScript)
        if (auto* label = area->Text_TargetCount.get())
            label->text = engine::strCat("Target   ", tasks->TargetCountDone, " / ", tasks->TargetCount);

    if (tasks->TickObj_damage) {
        if (engine::Text* label = firstChildText(tasks->TickObj_damage)) {
            if (ScoreInGame >= tasks->Count_damage) {
                label->color = kGreen;
                label->text = "Task completed";
            } else {
                if (damageData.empty()) damageData = label->text;
                label->text = engine::strCat(damageData, "  ", ScoreInGame);
            }
        }
    }

    for (TargetKind kind : kAllTargetKinds) {
        if (kind == K::damage) continue;
        if (counter(kind) < tasks->target(kind)) return;
    }
    if (ScoreInGame < tasks->Count_damage) return;

    DamageScore = ScoreInGame;
    Is_LeveComplete = true;
    // The damage target counts no step of its own: a completed level shows every target met.
    tasks->TargetCountDone = tasks->TargetCount;
    if (PlayArea* area = PlayArea::mYScript)
        if (auto* label = area->Text_TargetCount.get())
            label->text = engine::strCat("Target   ", tasks->TargetCountDone, " / ", tasks->TargetCount);
}

void DinoCollider::CheckDataObj(const engine::Ref<engine::GameObject>& TickObk, engine::Text* TextObj,
                                int remainCount, int mainCount, const std::string&) {
    if (!TickObk || !TextObj) return;
    if (remainCount >= mainCount) {
        TextObj->color = kGreen;
        TextObj->text = "Task Completed";
    } else {
        std::string line = TextObj->text;
        if (remainCount != 1) {
            const size_t colon = line.find(':');
            if (colon != std::string::npos) line.erase(colon);
        }
        TextObj->text = engine::strCat(line, ": ", remainCount, "/", mainCount);
    }
}
