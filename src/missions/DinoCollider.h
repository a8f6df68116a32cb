#pragma once
// The collision scorer on the player's dinosaur body. On every contact it classifies the
// touched object by its tag (the destruction table, missions/TargetKind.h), adds the points to the level's
// damage score, advances the kind's destruction counter and the mission's done count, floats the
// points over the object, plays the sounds and effects, knocks the object away (or deactivates
// it) and, in mission mode, runs the completion test.
//
// A touched object scores once: the hit retags it "SecondHit" (knocked away, with a rigid body
// for 3 s) or "Finish" (not knocked). A "SecondHit" object without a rigid body is knocked again
// at speed 60 on every contact, with the hit sound and the completion test but no points.
//
// Completion (TargetCheck) raises the class-wide Is_LeveComplete and stores the score in
// DamageScore; the countdown turns the flag into the level-complete flow on its next update.
#include <array>
#include <string>
#include <vector>

#include "missions/TargetKind.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace engine {
class Text;
}

class DinoCollider : public engine::Cloneable<DinoCollider, engine::Behaviour> {
  public:
    // The main body's scorer; set when created, cleared if its object dies.
    static DinoCollider* myScript;
    // Every target of the level has been met. Cleared by the complete page and the menu.
    static bool Is_LeveComplete;
    // ScoreInGame at the latest successful completion test; 0 when the scorer starts and after
    // the complete page paid the reward.
    static int DamageScore;

    DinoCollider() = default;
    ~DinoCollider() override;

    // Level damage score; also the counter of the damage kind.
    int ScoreInGame = 0;
    engine::Ref<engine::Text> Text_ScoreInGame;                          // "Damage   " + ScoreInGame
    engine::Ref<engine::GameObject> BloodPart;                           // template copied onto a hit person
    engine::Ref<engine::GameObject> BloodClone;                          // the latest copy
    engine::Ref<engine::GameObject> Sound_Hits, Sound_Car, Sound_Human;  // objects with an AudioSource
    std::vector<engine::Ref<engine::GameObject>> Sound_Tree;             // at least 3
    // The damage slot's mission line before progress was appended to it.
    std::string damageData;

    // Contact handling: the tag table, row after row, the tag read afresh for each.
    void CollionChecker(const engine::Contact& contact);
    // Applies a hit to obj: completion test (mission mode), hit sound, retag, knock-away force
    // along the dinosaur's movement with a rigid body for 3 s (or "Finish" when speed <= 0),
    // deactivation when `remove`, the damage text and "LevelScoreF".
    void ForceObj(float speed, engine::GameObject* obj, bool remove, bool noY);
    // Adds an audio source with `clip` to obj and plays it.
    void AddSound(engine::GameObject* obj, const engine::AudioClipPtr& clip);

    // Refreshes the HUD target text and the damage slot, and raises Is_LeveComplete when every
    // counter has reached its target.
    void TargetCheck();
    // Progress text of one HUD slot: "<line>: remain/main", or "Task Completed" in green.
    void CheckDataObj(const engine::Ref<engine::GameObject>& TickObk, engine::Text* TextObj, int remainCount,
                      int mainCount, const std::string& Mdata);

    // The design's Count_<kind> fields: destroyed objects of a kind in this level (the damage
    // kind's counter is ScoreInGame).
    int& counter(TargetKind kind) {
        return kindInfo(kind).counter == TargetCounter::DamageScore ? ScoreInGame : counts_[kindIndex(kind)];
    }

  protected:
    void onCreated() override;
    void onStarted() override;
    void onContact(const engine::Contact& contact) override;

    void targetStep(TargetKind kind, bool rewriteScoreText);
    void writeScoreText();
    void playSound(const engine::Ref<engine::GameObject>& holder);

  private:
    std::array<int, kTargetKindCount> counts_{};
};

// The scorer of the dinosaur's extra collision bodies: the same contact handling with its own
// counters and score. It neither publishes itself nor resets DamageScore.
class DinoObjCollider : public engine::Cloneable<DinoObjCollider, DinoCollider> {
  protected:
    void onCreated() override {}
    void onStarted() override {}
};
