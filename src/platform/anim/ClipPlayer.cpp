/*
 * Blends several animation clips into one pose and writes it onto the bones below an owner object.
 * play and crossFade set up the layers, advance moves their times and weights and drops finished
 * ones, and apply sums the weighted curves into one offset per bone and sets rest plus offset.
 * Time put off by defer is paid in before layers are read or changed, which is why the public
 * calls open with catchUp. Layers refer to bones by index into bones_ and boneNames_, two parallel
 * lists that only grow, so the indices stay valid when layers come and go.
 */
#include "platform/anim/ClipPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"

namespace engine {

namespace {

// A missing clip or a length of zero or less counts as one second, so callers can divide by the
// result.
float clipLength(const ClipPtr& c) {
    return c && c->length > 0.0f ? c->length : 1.0f;
}

// Depth-first search that tests a child before its own children and returns the first match; with
// duplicate names the later ones are never bound. The root itself is not tested.
Transform* findDescendant(Transform& root, const std::string& name) {
    for (Transform* ch : root.children()) {
        if (ch->gameObject()->name() == name) return ch;
        if (Transform* t = findDescendant(*ch, name)) return t;
    }
    return nullptr;
}

bool nearlyEqual(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = glm::abs(a - b);
    return d.x < 1e-5f && d.y < 1e-5f && d.z < 1e-5f;
}

}  // namespace

// The new bones take over only the rest poses. Their order matches the copied boneNames_, so the
// trackBones indices inside the copied layers still point at the right entries, and searchPending_
// makes the first apply look the objects up under the new owner.
ClipPlayer::ClipPlayer(const ClipPlayer& o)
    : layers_(o.layers_), current_(o.current_), lastRigScale_(o.lastRigScale_), searchPending_(true) {
    bones_.reserve(o.bones_.size());
    boneNames_ = o.boneNames_;
    for (const Bone& b : o.bones_) {
        Bone nb;
        nb.hasRest = b.hasRest;
        nb.restPosition = b.restPosition;
        nb.restRotation = b.restRotation;
        bones_.push_back(std::move(nb));
    }
}

int ClipPlayer::boneIndex(const std::string& name) const {
    for (size_t i = 0; i < boneNames_.size(); ++i)
        if (boneNames_[i] == name) return static_cast<int>(i);
    return -1;
}

// Several tracks may drive one bone, so a name already known reuses its index. A new name grows
// both bone lists together and sets searchPending_, without which apply would never look for it.
void ClipPlayer::noteBones(Layer& layer) {
    layer.trackBones.clear();
    if (!layer.clip) return;
    for (const BoneTrack& t : layer.clip->tracks) {
        int i = boneIndex(t.bone);
        if (i < 0) {
            bones_.emplace_back();
            boneNames_.push_back(t.bone);
            searchPending_ = true;
            i = static_cast<int>(bones_.size()) - 1;
        }
        layer.trackBones.push_back(i);
    }
}

ClipPlayer::Layer* ClipPlayer::find(std::string_view name) {
    for (Layer& l : layers_)
        if (l.name == name) return &l;
    return nullptr;
}

// current_ is -1 once the current layer has finished and been dropped, even while other layers are
// still fading out.
const ClipPlayer::Layer* ClipPlayer::currentLayer() const {
    return current_ >= 0 && current_ < static_cast<int>(layers_.size()) ? &layers_[current_] : nullptr;
}

const std::string& ClipPlayer::current() const {
    catchUp();
    static const std::string kNone;
    const Layer* l = currentLayer();
    return l ? l->name : kNone;
}

bool ClipPlayer::isFading() const {
    catchUp();
    return std::any_of(layers_.begin(), layers_.end(), [](const Layer& l) { return l.fadeRate != 0.0f; });
}

float ClipPlayer::time() const {
    catchUp();
    const Layer* l = currentLayer();
    return l ? l->time : 0.0f;
}

// Whole passes plus the fraction of the present one: two loops done and 0.5 s into a 2 s clip
// gives 2.25.
float ClipPlayer::normalizedTime() const {
    catchUp();
    const Layer* l = currentLayer();
    return l ? static_cast<float>(l->loops) + l->time / clipLength(l->clip) : 0.0f;
}

// Catching up first makes the time already put off run at the old layer speed.
void ClipPlayer::setLayerSpeed(std::string_view name, float speed) {
    catchUp();
    if (Layer* l = find(name)) l->speed = speed;
}

void ClipPlayer::play(const std::string& name, ClipPtr clip, float speed, WrapMode wrap) {
    catchUp();
    Layer keep;
    const Layer* cur = currentLayer();
    // Both name and clip must match to keep the time; the same name with another clip starts from
    // 0. The layer is copied out because clearing layers_ below destroys the one cur points to.
    if (cur && cur->name == name && cur->clip == clip) {
        keep = *cur;
    } else {
        keep.name = name;
        keep.clip = std::move(clip);
        noteBones(keep);
    }
    keep.speed = speed;
    keep.wrap = wrap;
    keep.weight = 1.0f;
    keep.fadeRate = 0.0f;
    layers_.clear();
    layers_.push_back(std::move(keep));
    current_ = 0;
}

void ClipPlayer::crossFade(const std::string& name, ClipPtr clip, float speed, WrapMode wrap, float seconds,
                           bool restart) {
    catchUp();
    if (seconds <= 0.0f) {
        play(name, std::move(clip), speed, wrap);
        return;
    }
    // Fading to the clip that is already current changes nothing, not even its speed or wrap mode,
    // and restart is ignored.
    if (const Layer* cur = currentLayer(); cur && cur->name == name && cur->clip == clip) return;
    int target = -1;
    for (size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i].name == name && layers_[i].clip == clip) target = static_cast<int>(i);
    // A new layer enters at weight 0, so the pose does not jump when the fade begins.
    if (target < 0) {
        Layer l;
        l.name = name;
        l.clip = std::move(clip);
        l.weight = 0.0f;
        noteBones(l);
        layers_.push_back(std::move(l));
        target = static_cast<int>(layers_.size()) - 1;
    }
    for (size_t i = 0; i < layers_.size(); ++i) {
        Layer& l = layers_[i];
        if (static_cast<int>(i) == target) {
            if (restart) {
                l.time = 0.0f;
                l.loops = 0;
            }
            l.speed = speed;
            l.wrap = wrap;
            // Rates start from the weights of this moment, so an interrupted fade turns round
            // smoothly. With the target at 0.25, another layer at 0.75 and 0.5 s to go, the rates
            // are +1.5 and -1.5 per second and the sum stays at 1.
            l.fadeRate = (1.0f - l.weight) / seconds;
        } else {
            l.fadeRate = -l.weight / seconds;
        }
    }
    current_ = target;
}

// Bones and their rest poses are kept, so with no layers left the next apply brings the bound
// bones back to rest.
void ClipPlayer::stop() {
    pendingDt_ = 0.0f;
    layers_.clear();
    current_ = -1;
}

void ClipPlayer::defer(float dt, float speed) {
    if (dt <= 0.0f || layers_.empty()) return;
    // Time put off can be added up only while the speed stays the same; a change of speed first
    // pays in what was gathered at the old one.
    if (pendingDt_ > 0.0f && speed != pendingSpeed_) catchUpNow();
    pendingDt_ += dt;
    pendingSpeed_ = speed;
}

void ClipPlayer::catchUpNow() {
    const float dt = pendingDt_;
    // Cleared before advancing so that the same time cannot be applied twice. The root distance of
    // this advance is discarded.
    pendingDt_ = 0.0f;
    advanceNow(dt, pendingSpeed_);
}

float ClipPlayer::advance(float dt, float speed) {
    catchUp();
    return advanceNow(dt, speed);
}

float ClipPlayer::advanceNow(float dt, float speed) {
    if (dt <= 0.0f || layers_.empty()) return 0.0f;
    float root = 0.0f;
    for (Layer& l : layers_) {
        const float len = clipLength(l.clip);
        const float step = dt * speed * std::max(0.0f, l.speed);
        const float before = l.time;
        l.time += step;
        const float rootSpeed = l.clip ? l.clip->rootSpeed : 0.0f;
        switch (l.wrap) {
            case WrapMode::Loop:
                // Root distance uses the weight from before this step's fade, and the full step
                // even across the loop point.
                root += rootSpeed * step * l.weight;
                if (l.time >= len) {
                    // A long step may cover several passes: 0.9 s plus a step of 1.3 s in a 1 s
                    // clip gives 2.2, so two loops are counted and 0.2 s remains.
                    const float whole = std::floor(l.time / len);
                    l.loops += static_cast<int>(whole);
                    l.time -= whole * len;
                }
                break;
            case WrapMode::Once:
            case WrapMode::Clamp:
                // Both ends are capped at the length, so root motion stops with the clip: going
                // from 0.9 s to 1.2 s in a 1 s clip counts only 0.1 s, and a clamped clip resting
                // at its end adds nothing.
                root += rootSpeed * (std::min(l.time, len) - std::min(before, len)) * l.weight;
                if (l.time >= len) {
                    l.time = len;
                    if (l.wrap == WrapMode::Once) l.done = true;
                }
                break;
        }
        if (l.fadeRate != 0.0f) {
            // Fades run on plain dt, not scaled by playback speed, so a fade lasts its given
            // seconds even when the clips run slow or fast.
            l.weight += l.fadeRate * dt;
            if (l.fadeRate > 0.0f && l.weight >= 1.0f) {
                l.weight = 1.0f;
                l.fadeRate = 0.0f;
            } else if (l.fadeRate < 0.0f && l.weight <= 0.0f) {
                l.weight = 0.0f;
                l.done = true;
            }
        }
    }
    // Drop finished layers; keep track of the current one by position.
    if (std::none_of(layers_.begin(), layers_.end(), [](const Layer& l) { return l.done; })) return root;
    // Compacts the kept layers towards the front in their order. If the current layer is itself
    // dropped, newCurrent stays -1 and nothing is current.
    int newCurrent = -1;
    size_t kept = 0;
    for (size_t i = 0; i < layers_.size(); ++i) {
        if (layers_[i].done) continue;
        if (static_cast<int>(i) == current_) newCurrent = static_cast<int>(kept);
        if (kept != i) layers_[kept] = std::move(layers_[i]);
        ++kept;
    }
    layers_.erase(layers_.begin() + static_cast<std::ptrdiff_t>(kept), layers_.end());
    current_ = newCurrent;
    return root;
}

// hasRest is left set on purpose: the next apply binds the new objects but keeps the first rest
// pose instead of capturing one in mid-animation.
void ClipPlayer::rebind() {
    searchPending_ = true;
    for (Bone& b : bones_) {
        b.searched = false;
        b.object.reset();
        b.transform = nullptr;
        b.written = false;
    }
}

void ClipPlayer::apply(GameObject& owner, float rigScale) {
    catchUp();
    for (size_t i = 0; searchPending_ && i < bones_.size(); ++i) {
        Bone& b = bones_[i];
        if (b.searched) continue;
        // Marked even when nothing is found, so a model lacking this bone pays for one search and
        // not one per apply, until rebind clears the mark.
        b.searched = true;
        if (Transform* t = findDescendant(owner.transform(), boneNames_[i])) {
            b.object = t->gameObject();
            b.transform = t;
            b.outside = false;
            if (!b.hasRest) {
                b.restPosition = t->localPosition();
                b.restRotation = t->localRotation();
                b.hasRest = true;
            }
            b.written = false;
        }
    }
    searchPending_ = false;
    // A bone dies with its character as a rule, but game code can destroy one alone or take it
    // elsewhere (where it may die later).
    if (const std::uint32_t losses = owner.transform().subtreeLosses(); losses != seenLosses_) {
        seenLosses_ = losses;
        for (Bone& b : bones_) {
            if (!b.transform) continue;
            // Liveness has to be tested before b.transform is used, since the pointer dangles once
            // its object is gone.
            if (!b.object.alive()) {
                b.transform = nullptr;
            } else if (!b.transform->isChildOf(&owner.transform())) {
                b.outside = true;
            }
        }
    }
    // Per bone, the blended rotation offset (degrees) and position offset (rig units).
    struct Offset {
        glm::vec3 euler{0.0f}, position{0.0f};
    };
    thread_local std::vector<Offset> offsets;
    offsets.assign(bones_.size(), Offset{});

    float total = 0.0f;
    for (const Layer& l : layers_) total += l.weight;
    // Weights are scaled down only when they exceed 1: 1.0 and 0.5 become about 0.67 and 0.33. A
    // total of 0.4 is left alone, and the missing 0.6 shows as rest pose.
    const float norm = total > 1.0f ? 1.0f / total : 1.0f;

    for (const Layer& l : layers_) {
        if (!l.clip || l.weight <= 0.0f) continue;
        const float w = l.weight * norm;
        const std::vector<BoneTrack>& tracks = l.clip->tracks;
        for (size_t k = 0; k < tracks.size() && k < l.trackBones.size(); ++k) {
            const BoneTrack& tr = tracks[k];
            Offset& o = offsets[static_cast<size_t>(l.trackBones[k])];
            const float v = tr.curve.evaluate(l.time) * w;
            switch (tr.channel) {
                case Channel::RotX:
                    o.euler.x += v;
                    break;
                case Channel::RotY:
                    o.euler.y += v;
                    break;
                case Channel::RotZ:
                    o.euler.z += v;
                    break;
                case Channel::PosX:
                    o.position.x += v;
                    break;
                case Channel::PosY:
                    o.position.y += v;
                    break;
                case Channel::PosZ:
                    o.position.z += v;
                    break;
            }
        }
    }

    // lastOffset is stored in rig units, so a new scale would go unnoticed by the comparison below
    // and must force a write.
    const bool scaleChanged = rigScale != lastRigScale_;
    lastRigScale_ = rigScale;
    for (size_t i = 0; i < bones_.size(); ++i) {
        Bone& b = bones_[i];
        const Offset& o = offsets[i];
        // The comparison is with the values last written, not those of the previous apply, so a
        // slow drift adds up until it is written.
        if (b.written && !scaleChanged && nearlyEqual(o.euler, b.lastEuler) &&
            nearlyEqual(o.position, b.lastOffset))
            continue;
        if (!b.transform) continue;
        if (b.outside && !b.object.alive()) {
            b.transform = nullptr;
            continue;
        }
        // The position offset is added in the parent's space, while the rotation offset is applied
        // within the bone's rest orientation.
        b.transform->setLocalPose(b.restPosition + o.position * rigScale,
                                  b.restRotation * quatFromEuler(o.euler));
        b.lastEuler = o.euler;
        b.lastOffset = o.position;
        b.written = true;
    }
}

}  // namespace engine
