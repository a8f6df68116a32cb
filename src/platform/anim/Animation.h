#pragma once
// Animation: a clip player component. It holds named clips and plays one of them, or cross-fades
// between them, posing the object's named child transforms (see AnimationClip.h and ClipLibrary.h).
//
//   auto* anim = model->addComponent<engine::Animation>();
//   engine::addStandardClips(*anim, engine::Rig::Quadruped, {{"WalkNew", "walk"}, {"DieNew", "die"}});
//   anim->crossFade("WalkNew");      // every frame is fine: an ongoing fade is not restarted
//   anim->play("DieNew");            // at once, no fade
//
// Time: advanced by the AnimationSystem's update with the scaled frame time, so time scale 0
// freezes every pose. Without an AnimationSystem the component logs once; play and cross-fade
// still record what plays (current(), isPlaying()) but nothing moves.
// A disabled component (or inactive object) keeps its clips and pose and does not advance.
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/core/Component.h"

namespace engine {

class AnimationSystem;

class Animation : public Cloneable<Animation, Component> {
  public:
    Animation() = default;
    // Copies the clips, settings and what plays; binds its own bones by name.
    Animation(const Animation& o);
    Animation& operator=(const Animation&) = delete;
    ~Animation() override;

    // ---- clips -----------------------------------------------------------------------------
    // Adds (or replaces) the clip under `name`, which may differ from the clip's own name. The
    // clip's wrap mode and speed 1 are the entry's settings until changed below.
    void addClip(std::string name, ClipPtr clip);
    bool hasClip(std::string_view name) const;
    ClipPtr clip(std::string_view name) const;  // null when absent
    int clipCount() const { return static_cast<int>(clips_.size()); }
    // Per-entry settings; they take effect the next time the clip is played or faded to (speed
    // also at once on a playing layer). Unknown names are logged and ignored.
    void setClipSpeed(std::string_view name, float speed);
    void setWrapMode(std::string_view name, WrapMode mode);

    // ---- playing ---------------------------------------------------------------------------
    // Plays the clip alone at full weight, at once. Already the current clip (and not finished):
    // keeps its time. False, with a log line, for an unknown name.
    bool play(std::string_view name);
    // Fades the clip in over `seconds` (others fade out). Already the current clip: nothing
    // changes, so calling it every frame is fine. False, with a log line, for an unknown name.
    bool crossFade(std::string_view name, float seconds = 0.3f);
    // Stops everything at once; bones go back to rest at the next update.
    void stop();
    // True for the clip playing or being faded in (not for clips fading out). A finished Once
    // clip is no longer playing; a finished Clamp clip still is.
    bool isPlaying(std::string_view name) const { return player_.isPlaying(name); }
    bool isPlaying() const { return player_.isPlaying(); }
    // The clip playing or being faded to; empty when none.
    const std::string& current() const { return player_.current(); }
    // Seconds into the current clip, and that divided by its length.
    float time() const { return player_.time(); }
    float normalizedTime() const { return player_.normalizedTime(); }

    // Playback speed multiplier for every clip (default 1; negative is treated as 0).
    float speed() const { return speed_; }
    void setSpeed(float s);
    // Metres per rig unit for the clips' position offsets: the model's hip height (default 1).
    float rigScale() const { return rigScale_; }
    void setRigScale(float metres);
    // Clip played whenever the component becomes active with nothing playing (empty: none).
    const std::string& defaultClip() const { return defaultClip_; }
    void setDefaultClip(std::string name) { defaultClip_ = std::move(name); }

    // Finds the bones again by name (after children were added or replaced).
    void rebind() { player_.rebind(); }

    // Called by the AnimationSystem: advance by dt seconds of game time and pose the bones.
    // Advances the clips; writes the pose only when `pose` is true.
    void step(float dt, bool pose = true);

  protected:
    void onEnabled() override;
    void onDisabled() override;

  private:
    struct Entry {
        std::string name;
        ClipPtr clip;
        float speed = 1.0f;
        WrapMode wrap = WrapMode::Loop;
    };
    const Entry* entry(std::string_view name) const;
    Entry* entry(std::string_view name);
    void attach();

    // What every frame's step reads comes first, next to the component's own fields.
    float speed_ = 1.0f;
    float rigScale_ = 1.0f;
    ClipPlayer player_;
    std::vector<Entry> clips_;
    std::string defaultClip_;
    AnimationSystem* system_ = nullptr;
    bool missingLogged_ = false;
};

}  // namespace engine
