/*
 * Turns contacts into points, effects and mission progress. CollionChecker compares the touched
 * object with the destruction table; a matching row plays its effects, raises the counter and
 * score, lets targetStep advance the mission's done count, and ends in ForceObj, which retags and
 * pushes the object and, unless GameMode is 1, first runs TargetCheck. Counters are raised before
 * both target methods read them, and that order must stay. Counts and score belong to each scorer,
 * while the done count lives in the shared CityTaskScript and the completion flag is static, where
 * GameTimerHandler polls it.
 */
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

bool hasRigidBody(const engine::GameObject& obj) {
    return obj.getComponent<engine::RigidBody>() != nullptr;
}

void setChildActive(engine::GameObject& obj, int index, bool on) {
    if (engine::Transform* c = obj.transform().child(index)) c->gameObject()->setActive(on);
}

// The label is expected on the slot's first child. Null covers an unset slot, a slot without
// children and a child without a Text, so callers need a single check.
engine::Text* firstChildText(const engine::Ref<engine::GameObject>& slot) {
    engine::GameObject* o = slot.get();
    if (!o) return nullptr;
    engine::Transform* c = o->transform().child(0);
    return c ? c->gameObject()->getComponent<engine::Text>() : nullptr;
}

// The wander script is switched off only along with a nav agent; an object that has
// NaviMeshManager but no NavMeshAgent keeps it enabled. The animator is handled either way.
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
    // The test keeps the pointer intact when the dying scorer is not the published one, as with a
    // DinoObjCollider.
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
    for (const DestructionRow& row : destructionTable()) {
        // A match does not end the loop. ForceObj changes the tag, so later rows are compared with
        // the new tag and can match the same object within one contact.
        if (obj->tag() != row.tag) continue;
        // A `free` row takes only objects without a rigid body. An object knocked away by an
        // earlier row has just been given one, so such a row passes it over until the body is
        // removed.
        if (row.free && hasRigidBody(*obj)) continue;

        // Own effects.
        if (row.own & kTreeSound) {
            // The size check covers a short list: with two sounds, a draw of 2 ends in the log
            // line instead of reading past the end.
            const int r = engine::Random::shared().range(0, 3);
            if (r < static_cast<int>(Sound_Tree.size()) && Sound_Tree[static_cast<size_t>(r)]) {
                auto* src = Sound_Tree[static_cast<size_t>(r)]->getComponent<engine::AudioSource>();
                // Only the clip is taken from the holder; it plays through a new source on the
                // tree itself.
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
            // Zero means "at the hit object" only once the parent is set, so this must follow
            // setParent. Activation comes last, when the copy is in place.
            blood->transform().setLocalPosition(glm::vec3(0.0f));
            blood->setActive(true);
        }

        // Target step, then the hit.
        if (row.kind) targetStep(*row.kind, (row.own & kAnimalDeath) != 0);
        ForceObj(row.speed, obj, row.remove, row.keepHeight);
        // ForceObj leaves "Finish" on an object hit with speed 0 or less; an animal ends as
        // "SecondHit" either way.
        if (row.own & kAnimalDeath) obj->setTag("SecondHit");
    }
}

void DinoCollider::targetStep(TargetKind kind, bool rewriteScoreText) {
    CityTaskScript* tasks = CityTaskScript::myScript;
    if (!tasks) return;
    const int goal = tasks->target(kind);
    const int done = counter(kind);
    // Surplus hits must not fill in for another kind: with a goal of 3, counts 1, 2 and 3 add a
    // step each and the fourth adds none. A goal of 0 means the level does not ask for this kind.
    if (goal <= 0 || done > goal) return;
    tasks->TargetCountDone += 1;
    // A kind without a HUD slot has still advanced the done count above; only the text is skipped.
    if (!kindInfo(kind).hudSlot) return;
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
        // Joined to the constraints already set, so an existing body keeps its own.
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
    // GameTimerHandler adds this stored value to the total when the level ends, so it is written
    // on every hit, including the one whose TargetCheck raised the flag.
    engine::Prefs::setInt(MyGameprefs::LevelScore, ScoreInGame);
}

void DinoCollider::TargetCheck() {
    CityTaskScript* tasks = CityTaskScript::myScript;
    if (!tasks) return;
    if (PlayArea* area = PlayArea::mYScript)
        if (auto* label = area->Text_TargetCount.get())
            label->text = engine::strCat("Target   ", tasks->TargetCountDone, " / ", tasks->TargetCount);

    const engine::Ref<engine::GameObject>& damageSlot = tasks->tick(K::damage);
    if (damageSlot) {
        if (engine::Text* label = firstChildText(damageSlot)) {
            if (ScoreInGame >= tasks->target(K::damage)) {
                label->color = kGreen;
                label->text = "Task completed";
            } else {
                // Saved once, before the first overwrite. Appending to the label itself would pile
                // up the scores: after 50 and 80 it would end in "50  80" instead of "80".
                if (damageData.empty()) damageData = label->text;
                label->text = engine::strCat(damageData, "  ", ScoreInGame);
            }
        }
    }

    // Object kinds first, then the score thresholds.
    for (const TargetKindInfo& kind : kTargetKinds)
        if (kind.counter == TargetCounter::Objects && counter(kind.kind) < tasks->target(kind.kind)) return;
    // A target of 0 is met from the start, since its counter begins at 0, so kinds the level does
    // not ask for never block completion.
    for (const TargetKindInfo& kind : kTargetKinds)
        if (kind.counter == TargetCounter::DamageScore && counter(kind.kind) < tasks->target(kind.kind))
            return;

    // Hits after completion pass through here again and refresh DamageScore with the score reached
    // by then.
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
        // At a count of 1 the line is still the plain mission text, so nothing is cut. From 2 on,
        // the old progress goes first: "Destroy 3 boats: 1/3" is cut to "Destroy 3 boats" and
        // becomes "Destroy 3 boats: 2/3".
        if (remainCount != 1) {
            const size_t colon = line.find(':');
            if (colon != std::string::npos) line.erase(colon);
        }
        TextObj->text = engine::strCat(line, ": ", remainCount, "/", mainCount);
    }
}
