#pragma once
// The standard clip library for box-built models.
//
// Bone naming convention (exact, case-sensitive names of descendants of the animated object;
// a missing bone is skipped, so a model may have fewer):
//   "Body"   torso; its origin sits at the hips / centre of mass. Every other bone hangs under it
//            (directly or deeper) so that bobbing and falling carry the whole figure.
//   "Neck"   under Body, origin at the base of the neck; "Head" under Neck (or Body), origin at
//            the top of the neck.
//   "Tail"   under Body, origin at the tail root.
//   Quadruped legs "LegFL", "LegFR", "LegBL", "LegBR" (front/back, left/right).
//   Biped and person legs "LegL", "LegR"; arms "ArmL", "ArmR".
// A bone turns about its own origin: put the bone at the joint (hip, shoulder) and its box mesh
// as a child hanging below, so a leg swings from the hip. Models look along their own +z.
//
// Rigs:
//   Quadruped  four legs, neck, head, tail (cows, sheep, zebras, stags, bears, four-legged
//              dinosaurs)
//   Biped      a dinosaur on its hind legs: LegL/LegR, small ArmL/ArmR, long Tail, Neck, Head
//   Person     people: LegL/LegR, ArmL/ArmR, Head
//   Vehicle    no bones and no clips (every lookup gives null)
//
// Clip names, the same for every rig: "idle", "walk", "run" (loops), "jump", "attack" (once),
// "die" (clamp: the figure falls over and stays down). Position offsets are in rig units: set the
// player's rigScale to the model's hip height in metres. Walk and run carry root speed (0.9 and 2.2
// rig units per second for quadrupeds, similar for the others) for an Animator with root motion.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/anim/AnimationClip.h"

namespace engine {

class Animation;

enum class Rig { Quadruped, Biped, Person, Vehicle };

namespace bones {
inline constexpr const char* kBody = "Body";
inline constexpr const char* kNeck = "Neck";
inline constexpr const char* kHead = "Head";
inline constexpr const char* kTail = "Tail";
inline constexpr const char* kLegFL = "LegFL";
inline constexpr const char* kLegFR = "LegFR";
inline constexpr const char* kLegBL = "LegBL";
inline constexpr const char* kLegBR = "LegBR";
inline constexpr const char* kLegL = "LegL";
inline constexpr const char* kLegR = "LegR";
inline constexpr const char* kArmL = "ArmL";
inline constexpr const char* kArmR = "ArmR";
}  // namespace bones

// "idle", "walk", "run", "jump", "attack", "die".
const std::vector<std::string>& standardClipNames();

// The shared clip `name` of `rig`; null for an unknown name or the vehicle rig. Built once per
// run; the same pointer every call.
ClipPtr standardClip(Rig rig, std::string_view name);

// Adds standard clips to `anim` under the game's own names:
//   addStandardClips(*anim, Rig::Quadruped, {{"WalkNew", "walk"}, {"RunNew", "run"}, {"DieNew", "die"}});
// Each pair is (name in the Animation, standard clip name). Unknown standard names are logged and
// skipped. Returns how many clips were added.
int addStandardClips(Animation& anim, Rig rig,
                     std::initializer_list<std::pair<std::string_view, std::string_view>> aliases);

}  // namespace engine
