/*
 * Defines ready-made clips for three body plans in code and hands them out by rig and name. Each
 * plan has a function that fills a map through ClipBuilder, using sines for the looping gaits and
 * idles and keyframes for jump, attack and die. The maps are built together on the first lookup
 * and kept for the whole run, so callers share the same immutable clips. addStandardClips goes
 * through the same lookup to put chosen clips on an Animation under the caller's own names.
 */
#include "platform/anim/ClipLibrary.h"

#include <array>
#include <map>

#include "platform/anim/Animation.h"
#include "platform/core/Log.h"

// Angles in degrees. Signs, for a rig looking along +z: a positive x turn swings a hanging limb's
// far end backward (so legs step forward with negative x), tips the body's nose down and raises a
// tail that points backward; a positive z turn rolls the body onto its left side and swings a
// left limb inward.

namespace engine {

namespace {

using namespace bones;

// Collects the tracks of one clip through chained calls. The constructor sets the length first
// because sine divides by it.
struct ClipBuilder {
    AnimationClip clip;
    ClipBuilder(const char* name, float length, WrapMode wrap, float rootSpeed = 0.0f) {
        clip.name = name;
        clip.length = length;
        clip.wrapMode = wrap;
        clip.rootSpeed = rootSpeed;
    }
    // A loop sine with `cycles` whole periods per clip length.
    ClipBuilder& sine(const char* bone, Channel ch, float amplitude, float cycles, float phase = 0.0f,
                      float base = 0.0f) {
        // Curve wants cycles per second: 2 cycles in a 0.5 s clip give 4 Hz. Whole cycle counts
        // make the end of the loop meet its start.
        clip.track(bone, ch, Curve::sine(amplitude, cycles / clip.length, phase, base));
        return *this;
    }
    // Keys must be given in ascending time, as Curve expects them sorted.
    ClipBuilder& keys(const char* bone, Channel ch, std::vector<Keyframe> k) {
        clip.track(bone, ch, Curve::keyed(std::move(k)));
        return *this;
    }
    // Moves the clip out, so the builder is spent after this call. From here on the clip is const
    // and can be shared.
    ClipPtr done() { return std::make_shared<const AnimationClip>(std::move(clip)); }
};

using C = Channel;
using ClipMap = std::map<std::string, ClipPtr, std::less<>>;

// Legs are posed as single swinging bones. Their x angle is negative when the foot is forward and
// positive when it is back.
ClipMap quadrupedClips() {
    ClipMap m;
    // The neck's base of 4 with amplitude 6 makes it nod between -2 and 10 degrees. The 2-cycle
    // tracks repeat every 2 s within the 4 s loop.
    m["idle"] = ClipBuilder("idle", 4.0f, WrapMode::Loop)
                    .sine(kBody, C::PosY, 0.012f, 2)
                    .sine(kNeck, C::RotX, 6.0f, 1, 0.0f, 4.0f)
                    .sine(kHead, C::RotY, 12.0f, 1, 0.25f)
                    .sine(kHead, C::RotX, 3.0f, 2)
                    .sine(kTail, C::RotY, 10.0f, 2)
                    .done();
    // Diagonal legs share a phase: front left with back right, the other pair half a cycle later.
    // The body bobs twice per cycle, and its quarter phase puts it highest at t = 0, when the legs
    // pass upright, and lowest at 0.25 s, when they are 24 degrees out. Root motion covers 0.9
    // units per cycle, so a change to the stride or length needs a matching rootSpeed to keep the
    // feet from sliding.
    m["walk"] = ClipBuilder("walk", 1.0f, WrapMode::Loop, 0.9f)
                    .sine(kLegFL, C::RotX, 24.0f, 1, 0.0f)
                    .sine(kLegBR, C::RotX, 24.0f, 1, 0.0f)
                    .sine(kLegFR, C::RotX, 24.0f, 1, 0.5f)
                    .sine(kLegBL, C::RotX, 24.0f, 1, 0.5f)
                    .sine(kBody, C::PosY, 0.03f, 2, 0.25f)
                    .sine(kBody, C::RotZ, 2.0f, 1)
                    .sine(kNeck, C::RotX, 4.0f, 2)
                    .sine(kHead, C::RotX, 3.0f, 2, 0.25f)
                    .sine(kTail, C::RotY, 12.0f, 1)
                    .done();
    // The front legs move almost together and the back legs half a cycle apart from them, as in a
    // gallop. Phase is added to time, so 0.1 of this 0.5 s cycle puts the front right leg 0.05 s
    // ahead of the front left. One cycle carries 1.1 units, against 0.9 for the walk.
    m["run"] = ClipBuilder("run", 0.5f, WrapMode::Loop, 2.2f)
                   .sine(kLegFL, C::RotX, 45.0f, 1, 0.0f)
                   .sine(kLegFR, C::RotX, 45.0f, 1, 0.1f)
                   .sine(kLegBL, C::RotX, 45.0f, 1, 0.5f)
                   .sine(kLegBR, C::RotX, 45.0f, 1, 0.6f)
                   .sine(kBody, C::RotX, 5.0f, 1, 0.25f)
                   .sine(kBody, C::PosY, 0.06f, 1, 0.5f)
                   .sine(kNeck, C::RotX, 8.0f, 1, 0.4f)
                   .sine(kTail, C::RotX, 10.0f, 1, 0.2f)
                   .sine(kTail, C::RotY, 6.0f, 1)
                   .done();
    // Each track begins and ends at 0, so there is no jump when Once returns the bones to rest.
    // The body dips to -0.1, then rises to 0.5 at 0.4 s; halfway through that rise, at 0.275 s,
    // easing gives 0.2. Only the body bone rises, not the object itself.
    m["jump"] = ClipBuilder("jump", 0.8f, WrapMode::Once)
                    .keys(kBody, C::PosY, {{0, 0}, {0.15f, -0.1f}, {0.4f, 0.5f}, {0.65f, 0.1f}, {0.8f, 0}})
                    .keys(kBody, C::RotX, {{0, 0}, {0.15f, 3}, {0.35f, -10}, {0.6f, 8}, {0.8f, 0}})
                    .keys(kLegFL, C::RotX, {{0, 0}, {0.3f, -35}, {0.6f, 10}, {0.8f, 0}})
                    .keys(kLegFR, C::RotX, {{0, 0}, {0.3f, -35}, {0.6f, 10}, {0.8f, 0}})
                    .keys(kLegBL, C::RotX, {{0, 0}, {0.3f, 35}, {0.6f, -10}, {0.8f, 0}})
                    .keys(kLegBR, C::RotX, {{0, 0}, {0.3f, 35}, {0.6f, -10}, {0.8f, 0}})
                    .keys(kTail, C::RotX, {{0, 0}, {0.35f, 20}, {0.8f, 0}})
                    .done();
    // Winds up until 0.2 s, strikes at 0.4 s and recovers by 0.7 s. The lunge is an offset of the
    // body bone that returns to 0, so the object stays where it is.
    m["attack"] = ClipBuilder("attack", 0.7f, WrapMode::Once)
                      .keys(kNeck, C::RotX, {{0, 0}, {0.2f, -15}, {0.4f, 30}, {0.7f, 0}})
                      .keys(kHead, C::RotX, {{0, 0}, {0.2f, -10}, {0.4f, 15}, {0.7f, 0}})
                      .keys(kBody, C::PosZ, {{0, 0}, {0.2f, -0.05f}, {0.4f, 0.15f}, {0.7f, 0}})
                      .keys(kBody, C::RotX, {{0, 0}, {0.2f, -5}, {0.4f, 6}, {0.7f, 0}})
                      .keys(kLegFL, C::RotX, {{0, 0}, {0.2f, -20}, {0.4f, 10}, {0.7f, 0}})
                      .keys(kLegFR, C::RotX, {{0, 0}, {0.2f, -20}, {0.4f, 10}, {0.7f, 0}})
                      .done();
    // Clamp holds the last keys, which therefore describe the lying pose; with Once the body would
    // spring back upright. The roll passes its resting 84 degrees, reaching 88 at 0.8 s, and then
    // settles. The body is lowered as it turns because the roll alone would leave it at standing
    // height.
    m["die"] = ClipBuilder("die", 1.0f, WrapMode::Clamp)
                   .keys(kBody, C::RotZ, {{0, 0}, {0.2f, -5}, {0.8f, 88}, {1.0f, 84}})
                   .keys(kBody, C::PosY, {{0, 0}, {0.2f, 0.03f}, {0.8f, -0.68f}, {1.0f, -0.7f}})
                   .keys(kLegFL, C::RotZ, {{0, 0}, {1.0f, -18}})
                   .keys(kLegBL, C::RotZ, {{0, 0}, {1.0f, -14}})
                   .keys(kLegFR, C::RotZ, {{0, 0}, {1.0f, 10}})
                   .keys(kLegBR, C::RotZ, {{0, 0}, {1.0f, 12}})
                   .keys(kNeck, C::RotX, {{0, 0}, {0.8f, 25}, {1.0f, 22}})
                   .keys(kHead, C::RotX, {{0, 0}, {1.0f, 15}})
                   .keys(kTail, C::RotX, {{0, 0}, {1.0f, -15}})
                   .done();
    return m;
}

// The same six names as for the quadruped, with two legs, arms and a tail. Keeping the names equal
// lets callers switch rigs without changing their lookups.
ClipMap bipedClips() {
    ClipMap m;
    // The arms swing half a cycle apart, and the 2-cycle tracks take 2 s each.
    m["idle"] = ClipBuilder("idle", 4.0f, WrapMode::Loop)
                    .sine(kBody, C::PosY, 0.015f, 2)
                    .sine(kBody, C::RotX, 1.0f, 1)
                    .sine(kNeck, C::RotY, 12.0f, 1)
                    .sine(kHead, C::RotX, 5.0f, 2, 0.25f)
                    .sine(kTail, C::RotY, 8.0f, 1, 0.5f)
                    .sine(kArmL, C::RotX, 5.0f, 2)
                    .sine(kArmR, C::RotX, 5.0f, 2, 0.5f)
                    .done();
    // Each arm shares its phase with the opposite leg, and the tail yaws against the body. The
    // body bobs twice per cycle, once for each step. Root motion covers 0.8 * 1.2 = 0.96 units per
    // cycle.
    m["walk"] = ClipBuilder("walk", 1.2f, WrapMode::Loop, 0.8f)
                    .sine(kLegL, C::RotX, 28.0f, 1, 0.0f)
                    .sine(kLegR, C::RotX, 28.0f, 1, 0.5f)
                    .sine(kBody, C::PosY, 0.04f, 2, 0.25f)
                    .sine(kBody, C::RotY, 4.0f, 1)
                    .sine(kBody, C::RotZ, 3.0f, 1, 0.25f)
                    .sine(kTail, C::RotY, 10.0f, 1, 0.5f)
                    .sine(kTail, C::RotX, 3.0f, 2)
                    .sine(kNeck, C::RotX, 4.0f, 2, 0.25f)
                    .sine(kHead, C::RotX, 3.0f, 2, 0.5f)
                    .sine(kArmL, C::RotX, 10.0f, 1, 0.5f)
                    .sine(kArmR, C::RotX, 10.0f, 1, 0.0f)
                    .done();
    // Base values hold a running posture that the sines move around: the body leans 9 to 15
    // degrees forward, the neck tips back 5 to 15, and the arms stay 5 to 35 degrees in front of
    // rest.
    m["run"] = ClipBuilder("run", 0.6f, WrapMode::Loop, 2.0f)
                   .sine(kLegL, C::RotX, 50.0f, 1, 0.0f)
                   .sine(kLegR, C::RotX, 50.0f, 1, 0.5f)
                   .sine(kBody, C::RotX, 3.0f, 2, 0.0f, 12.0f)
                   .sine(kBody, C::PosY, 0.08f, 2, 0.25f)
                   .sine(kBody, C::RotY, 5.0f, 1)
                   .sine(kTail, C::RotX, 5.0f, 2, 0.25f, -8.0f)
                   .sine(kTail, C::RotY, 8.0f, 1, 0.5f)
                   .sine(kNeck, C::RotX, 5.0f, 2, 0.5f, -10.0f)
                   .sine(kArmL, C::RotX, 15.0f, 1, 0.5f, -20.0f)
                   .sine(kArmR, C::RotX, 15.0f, 1, 0.0f, -20.0f)
                   .done();
    // Both legs have identical keys, so this is a two-footed hop: back 15 degrees in the crouch,
    // forward 30 at the top.
    m["jump"] = ClipBuilder("jump", 0.9f, WrapMode::Once)
                    .keys(kBody, C::PosY, {{0, 0}, {0.15f, -0.15f}, {0.45f, 0.6f}, {0.75f, 0.05f}, {0.9f, 0}})
                    .keys(kBody, C::RotX, {{0, 0}, {0.15f, 10}, {0.45f, -5}, {0.9f, 0}})
                    .keys(kLegL, C::RotX, {{0, 0}, {0.15f, 15}, {0.45f, -30}, {0.75f, -5}, {0.9f, 0}})
                    .keys(kLegR, C::RotX, {{0, 0}, {0.15f, 15}, {0.45f, -30}, {0.75f, -5}, {0.9f, 0}})
                    .keys(kTail, C::RotX, {{0, 0}, {0.45f, -15}, {0.9f, 0}})
                    .keys(kArmL, C::RotX, {{0, 0}, {0.45f, -30}, {0.9f, 0}})
                    .keys(kArmR, C::RotX, {{0, 0}, {0.45f, -30}, {0.9f, 0}})
                    .done();
    // The neck whips from -25 to 35 degrees in 0.2 s while the body lunges. The arms have no
    // wind-up key and reach forward steadily until the same 0.45 s strike.
    m["attack"] = ClipBuilder("attack", 0.8f, WrapMode::Once)
                      .keys(kNeck, C::RotX, {{0, 0}, {0.25f, -25}, {0.45f, 35}, {0.8f, 0}})
                      .keys(kHead, C::RotX, {{0, 0}, {0.25f, -15}, {0.45f, 20}, {0.8f, 0}})
                      .keys(kBody, C::RotX, {{0, 0}, {0.25f, -8}, {0.45f, 15}, {0.8f, 0}})
                      .keys(kBody, C::PosZ, {{0, 0}, {0.25f, -0.05f}, {0.45f, 0.2f}, {0.8f, 0}})
                      .keys(kTail, C::RotX, {{0, 0}, {0.25f, 10}, {0.45f, -10}, {0.8f, 0}})
                      .keys(kArmL, C::RotX, {{0, 0}, {0.45f, -40}, {0.8f, 0}})
                      .keys(kArmR, C::RotX, {{0, 0}, {0.45f, -40}, {0.8f, 0}})
                      .done();
    // Limbs whose last key is at 1.0 s hold that value while the body settles from 88 to 85
    // degrees over the final 0.2 s. The legs end apart, left forward and right back.
    m["die"] = ClipBuilder("die", 1.2f, WrapMode::Clamp)
                   .keys(kBody, C::RotZ, {{0, 0}, {0.3f, -8}, {1.0f, 88}, {1.2f, 85}})
                   .keys(kBody, C::PosY, {{0, 0}, {0.3f, 0.05f}, {1.0f, -0.7f}, {1.2f, -0.72f}})
                   .keys(kNeck, C::RotX, {{0, 0}, {1.0f, 25}, {1.2f, 20}})
                   .keys(kHead, C::RotX, {{0, 0}, {1.2f, 15}})
                   .keys(kTail, C::RotX, {{0, 0}, {1.0f, -10}, {1.2f, -12}})
                   .keys(kLegL, C::RotX, {{0, 0}, {1.0f, -25}})
                   .keys(kLegR, C::RotX, {{0, 0}, {1.0f, 20}})
                   .keys(kArmL, C::RotX, {{0, 0}, {1.0f, -30}})
                   .keys(kArmR, C::RotX, {{0, 0}, {1.0f, -30}})
                   .done();
    return m;
}

ClipMap personClips() {
    ClipMap m;
    // Opposite bases keep both arms a little away from the body: the left stays within -6 to -2
    // degrees and the right within 2 to 6.
    m["idle"] = ClipBuilder("idle", 3.0f, WrapMode::Loop)
                    .sine(kBody, C::PosY, 0.01f, 2)
                    .sine(kHead, C::RotY, 12.0f, 1)
                    .sine(kArmL, C::RotZ, 2.0f, 1, 0.0f, -4.0f)
                    .sine(kArmR, C::RotZ, 2.0f, 1, 0.0f, 4.0f)
                    .done();
    // Arms again swing with the opposite leg. A cycle of 1 s at root speed 1.7 carries 1.7 units,
    // two steps.
    m["walk"] = ClipBuilder("walk", 1.0f, WrapMode::Loop, 1.7f)
                    .sine(kLegL, C::RotX, 30.0f, 1, 0.0f)
                    .sine(kLegR, C::RotX, 30.0f, 1, 0.5f)
                    .sine(kArmL, C::RotX, 25.0f, 1, 0.5f)
                    .sine(kArmR, C::RotX, 25.0f, 1, 0.0f)
                    .sine(kBody, C::PosY, 0.025f, 2, 0.25f)
                    .sine(kBody, C::RotY, 4.0f, 1)
                    .sine(kHead, C::RotX, 2.0f, 2)
                    .done();
    // The arms swing about a base of -20, so they reach 65 degrees forward but only 25 back. One
    // cycle carries 4.0 * 0.6 = 2.4 units.
    m["run"] = ClipBuilder("run", 0.6f, WrapMode::Loop, 4.0f)
                   .sine(kLegL, C::RotX, 55.0f, 1, 0.0f)
                   .sine(kLegR, C::RotX, 55.0f, 1, 0.5f)
                   .sine(kArmL, C::RotX, 45.0f, 1, 0.5f, -20.0f)
                   .sine(kArmR, C::RotX, 45.0f, 1, 0.0f, -20.0f)
                   .sine(kBody, C::RotX, 2.0f, 2, 0.0f, 10.0f)
                   .sine(kBody, C::PosY, 0.06f, 2, 0.25f)
                   .sine(kBody, C::RotY, 6.0f, 1)
                   .done();
    // The arms swing back 20 degrees during the crouch, then up to 140 forward at the top, while
    // the legs split 25 forward and 15 back.
    m["jump"] = ClipBuilder("jump", 0.8f, WrapMode::Once)
                    .keys(kBody, C::PosY, {{0, 0}, {0.15f, -0.15f}, {0.4f, 0.5f}, {0.65f, 0.05f}, {0.8f, 0}})
                    .keys(kLegL, C::RotX, {{0, 0}, {0.4f, -25}, {0.8f, 0}})
                    .keys(kLegR, C::RotX, {{0, 0}, {0.4f, 15}, {0.8f, 0}})
                    .keys(kArmL, C::RotX, {{0, 0}, {0.15f, 20}, {0.4f, -140}, {0.8f, 0}})
                    .keys(kArmR, C::RotX, {{0, 0}, {0.15f, 20}, {0.4f, -140}, {0.8f, 0}})
                    .done();
    // The right arm draws back 30 degrees and then swings to 90 forward, level with the ground,
    // within 0.15 s. The body's twist shares its key times, so both must be retimed together.
    m["attack"] = ClipBuilder("attack", 0.6f, WrapMode::Once)
                      .keys(kArmR, C::RotX, {{0, 0}, {0.2f, 30}, {0.35f, -90}, {0.6f, 0}})
                      .keys(kBody, C::RotY, {{0, 0}, {0.2f, -15}, {0.35f, 20}, {0.6f, 0}})
                      .keys(kLegL, C::RotX, {{0, 0}, {0.35f, -15}, {0.6f, 0}})
                      .done();
    // Negative x tips the body backward, so the person ends on its back, unlike the animals, which
    // roll onto a side. The arms spread 60 degrees outward.
    m["die"] = ClipBuilder("die", 1.0f, WrapMode::Clamp)
                   .keys(kBody, C::RotX, {{0, 0}, {0.2f, -8}, {0.8f, -88}, {1.0f, -85}})
                   .keys(kBody, C::PosY, {{0, 0}, {0.2f, 0.02f}, {0.8f, -0.8f}, {1.0f, -0.85f}})
                   .keys(kArmL, C::RotZ, {{0, 0}, {1.0f, -60}})
                   .keys(kArmR, C::RotZ, {{0, 0}, {1.0f, 60}})
                   .keys(kHead, C::RotX, {{0, 0}, {1.0f, -10}})
                   .keys(kLegL, C::RotZ, {{0, 0}, {1.0f, -10}})
                   .keys(kLegR, C::RotZ, {{0, 0}, {1.0f, 10}})
                   .done();
    return m;
}

const ClipMap& library(Rig rig) {
    // Built on the first call, once even if threads race for it. The enum value is the index, so
    // this order must follow the Rig enumerators, and a new rig needs an entry here. The empty
    // last map makes its lookups find nothing.
    static const std::array<ClipMap, 4> libs = {quadrupedClips(), bipedClips(), personClips(), ClipMap{}};
    return libs[static_cast<size_t>(rig)];
}

}  // namespace

const std::vector<std::string>& standardClipNames() {
    // Kept by hand: a clip added to the maps must also be added here to be listed.
    static const std::vector<std::string> names = {"idle", "walk", "run", "jump", "attack", "die"};
    return names;
}

ClipPtr standardClip(Rig rig, std::string_view name) {
    const ClipMap& lib = library(rig);
    // The map's transparent comparison lets a string_view be looked up without building a string.
    // An unknown name gives null, so callers must check.
    auto it = lib.find(name);
    return it == lib.end() ? nullptr : it->second;
}

// Pairs run from alias to library name, so {"Walk", "walk"} stores the library's walk under Walk.
// Returns how many pairs were found, which may be fewer than were given.
int addStandardClips(Animation& anim, Rig rig,
                     std::initializer_list<std::pair<std::string_view, std::string_view>> aliases) {
    int added = 0;
    for (const auto& [alias, name] : aliases) {
        ClipPtr c = standardClip(rig, name);
        if (!c) {
            // A vehicle has no standard clips to find, so a miss there is expected and stays out
            // of the log.
            if (rig != Rig::Vehicle)
                logWarning(strCat("clip library: no standard clip \"", name, "\"; skipped"));
            continue;
        }
        anim.addClip(std::string(alias), std::move(c));
        ++added;
    }
    return added;
}

}  // namespace engine
