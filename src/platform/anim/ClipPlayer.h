#pragma once
// The blending clip player shared by Animation and Animator (engine-internal: game code uses those
// two components).
//
// It holds a few layers, each a clip with its own time, speed, wrap mode and weight. One layer is
// the current one (the clip playing or being faded to); the others are fading out. The pose written
// to the bones is the weighted sum of every layer's channel offsets; when the weights add up to
// less than 1 the remainder is rest. Weights never add up to more than 1.
//
// Bones are the descendants of the owner found by name (depth-first, inactive ones included) at the
// first apply after a clip naming them arrives, and their rest poses are captured then. The player
// owns the local pose of every bound bone from then on: each apply writes rest + blended offset.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace engine {

class ClipPlayer {
  public:
    ClipPlayer() = default;
    // A copy keeps layers, bone names and rest poses but not the bound objects: it binds again by
    // name under its own owner (so a copy of a model mid-animation still rests where the
    // original rests).
    ClipPlayer(const ClipPlayer& o);
    ClipPlayer& operator=(const ClipPlayer&) = delete;

    // Makes `clip` the only layer at full weight. When `name` is already the current clip and has
    // not finished it keeps its time; otherwise it starts at 0.
    void play(const std::string& name, ClipPtr clip, float speed, WrapMode wrap);
    // Fades `name` in over `seconds` while every other layer fades out over the same time. A clip
    // that is already the current one keeps its time and its fade; one that is fading out fades
    // back in from where it is (from time 0 when `restart`). seconds <= 0 is play().
    void crossFade(const std::string& name, ClipPtr clip, float speed, WrapMode wrap, float seconds,
                   bool restart = false);
    void stop();

    // The current clip's name (playing or being faded to); empty when none.
    const std::string& current() const;
    bool isPlaying(std::string_view name) const { return !name.empty() && current() == name; }
    bool isPlaying() const { return !current().empty(); }
    bool isFading() const;
    // Seconds into the current clip and that over its length (grows past 1 for loops); 0 when none.
    float time() const;
    float normalizedTime() const;
    // Changes the speed of the layer `name` (if present).
    void setLayerSpeed(std::string_view name, float speed);

    // Advances every layer by dt seconds times `speed` (wraps, ends, fades). Returns the weighted
    // root distance covered, in rig units.
    float advance(float dt, float speed);
    // The same advance, put off: the time is kept and the layers catch up when anything reads or
    // changes them (every call here does). For a frame whose pose is not written and whose root
    // motion nobody uses; the layers end where steps of every frame would have left them (to
    // rounding).
    void defer(float dt, float speed);
    // Writes the blended pose onto the bones under `owner`.
    void apply(GameObject& owner, float rigScale);
    // Forgets bound objects so the next apply finds them again by name (after the model was
    // rebuilt). Rest poses of bones already seen are kept.
    void rebind();

  private:
    // What advance() reads every frame first, the name (compared when playing) last.
    struct Layer {
        ClipPtr clip;
        float time = 0.0f;  // seconds into the current pass, 0 to length
        int loops = 0;      // whole passes completed (loops)
        float speed = 1.0f;
        WrapMode wrap = WrapMode::Loop;
        float weight = 1.0f;
        float fadeRate = 0.0f;        // weight per second, signed; 0 when steady
        bool done = false;            // a finished Once clip or a faded-out layer, dropped after advance
        std::vector<int> trackBones;  // per clip track, its index in bones_
        std::string name;
    };
    // What apply reads and writes per bone, kept small (a city poses thousands of bones a frame);
    // the names are apart in boneNames_, the blended offsets in a scratch shared by all players.
    // `transform` is the bound bone's (null when unbound or dead): a bone below the owner stays
    // alive while the owner's subtree loses nothing (tested through `object` when it did); one
    // that was taken out from under the owner is tested through `object` at every apply.
    struct Bone {
        Transform* transform = nullptr;
        glm::vec3 lastEuler{0.0f}, lastOffset{0.0f};
        bool outside = false;
        bool searched = false;
        bool hasRest = false;
        bool written = false;
        glm::vec3 restPosition{0.0f};
        glm::quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};
        Ref<GameObject> object;
    };
    float advanceNow(float dt, float speed);
    // The time put off, applied (a const call may do it: what it reads is as it would be).
    void catchUp() const {
        if (pendingDt_ > 0.0f) const_cast<ClipPlayer*>(this)->catchUpNow();
    }
    void catchUpNow();
    Layer* find(std::string_view name);
    const Layer* currentLayer() const;
    // Makes sure every bone of the layer's clip is known and maps its tracks to them.
    void noteBones(Layer& layer);
    int boneIndex(const std::string& name) const;

    std::vector<Layer> layers_;
    int current_ = -1;                              // index into layers_, -1 when none
    float pendingDt_ = 0.0f, pendingSpeed_ = 1.0f;  // put off by defer()
    float lastRigScale_ = 1.0f;
    bool searchPending_ = false;    // some bone has not been looked for under the owner yet
    std::uint32_t seenLosses_ = 0;  // the owner's subtreeLosses() when the bones were last tested
    std::vector<Bone> bones_;
    std::vector<std::string> boneNames_;  // per bone
};

}  // namespace engine
