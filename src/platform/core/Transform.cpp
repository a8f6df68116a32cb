#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace engine {
namespace {
std::uint64_t gVersionClock = 1;
std::vector<Transform*> gWatchedChanges;

float wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f - 1e-4f) r = 0.0f;
    return r;
}
}  // namespace

glm::quat quatFromEuler(const glm::vec3& d) {
    // About y, x and z in that product; an angle of zero is no turn (and most posed bones turn
    // about one axis), so only the others are made.
    const glm::vec3 r = glm::radians(d);
    glm::quat q(1.0f, 0.0f, 0.0f, 0.0f);
    if (r.y != 0.0f) q = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    if (r.x != 0.0f) q = q * glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    if (r.z != 0.0f) q = q * glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return q;
}

glm::vec3 eulerFromQuat(const glm::quat& qIn) {
    // R = Ry * Rx * Rz. Row/column picks follow from that product.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // m[col][row]
    const float sx = -m[2][1];
    float x, y, z;
    if (std::abs(sx) < 0.99999f) {
        x = std::asin(std::clamp(sx, -1.0f, 1.0f));
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {  // gimbal lock: fold z into y
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {wrap360(glm::degrees(x)), wrap360(glm::degrees(y)), wrap360(glm::degrees(z))};
}

glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const float len = glm::length(forward);
    if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
    const glm::vec3 f = forward / len;
    glm::vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Looking straight along up: any right vector will do; keep it stable.
        r = glm::cross(glm::vec3(0, 0, 1), f);
        if (glm::length(r) < 1e-6f) r = glm::vec3(1, 0, 0);
    }
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Transform::~Transform() {
    if (noted_) std::erase(gWatchedChanges, this);
}

// A transform whose world pose is out of date has its whole subtree out of date too (bringing a
// pose up to date brings its ancestors' first), and no one has read its version since it went out
// of date (reading a version brings the pose up to date). So a change stops at a transform that
// is out of date already: its version and those below it are new to every reader, and the
// watched ones among them were noted when they went out of date. Moving a character whose bones
// no one looked at since the last move touches the character and its children, not every bone.
void Transform::markDirty() {
    if (dirty_) return;
    version_ = ++gVersionClock;
    dirty_ = true;
    if (watcher_) noteWatched();
    for (Transform* c : children_) c->markDirty();
}

void Transform::setWatcher(void* record) {
    watcher_ = record;
    if (dirty_) noteWatched();  // changed since whatever the watcher saw
}

void Transform::noteWatched() {
    if (noted_ || !watcher_) return;
    noted_ = true;
    gWatchedChanges.push_back(this);
}

void Transform::takeWatchedChanges(std::vector<Transform*>& out) {
    out.clear();
    out.swap(gWatchedChanges);
    for (Transform* t : out) {
        t->noted_ = false;
        if (t->dirty_) t->refreshWorld();  // so that its next change notes it again
    }
}

void Transform::setLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    markDirty();
}
void Transform::setLocalRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
    markDirty();
}
void Transform::setLocalPose(const glm::vec3& p, const glm::quat& q) {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
    markDirty();
}
void Transform::setLocalScale(const glm::vec3& s) {
    localScale_ = s;
    markDirty();
}
glm::vec3 Transform::localEulerAngles() const {
    return eulerFromQuat(localRotation_);
}
void Transform::setLocalEulerAngles(const glm::vec3& d) {
    setLocalRotation(quatFromEuler(d));
}

void Transform::refreshWorld() const {
    // translate * rotate * scale, and the parent's matrix times that, written out without the
    // terms that are zero in matrices of that form (the other terms are summed in the same order).
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    const glm::vec4 c0(r[0] * localScale_.x, 0.0f), c1(r[1] * localScale_.y, 0.0f),
        c2(r[2] * localScale_.z, 0.0f);
    if (parent_) {
        const glm::mat4& p = parent_->localToWorld();  // refreshes the parent
        world_[0] = p[0] * c0.x + p[1] * c0.y + p[2] * c0.z;
        world_[1] = p[0] * c1.x + p[1] * c1.y + p[2] * c1.z;
        world_[2] = p[0] * c2.x + p[1] * c2.y + p[2] * c2.z;
        world_[3] = p[0] * localPosition_.x + p[1] * localPosition_.y + p[2] * localPosition_.z + p[3];
        worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
        worldScale_ = parent_->worldScale_ * localScale_;
    } else {
        world_ = glm::mat4(c0, c1, c2, glm::vec4(localPosition_, 1.0f));
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    dirty_ = false;
}

const glm::mat4& Transform::localToWorld() const {
    if (dirty_) refreshWorld();
    return world_;
}

const glm::mat4& Transform::worldToLocal() const {
    const std::uint64_t v = version();
    if (!inverse_) {
        inverse_ = std::make_unique<Inverse>(Inverse{glm::inverse(world_), v});
    } else if (inverse_->version != v) {
        inverse_->matrix = glm::inverse(world_);
        inverse_->version = v;
    }
    return inverse_->matrix;
}

glm::vec3 Transform::position() const {
    return glm::vec3(localToWorld()[3]);
}
void Transform::setPosition(const glm::vec3& p) {
    if (parent_) {
        setLocalPosition(glm::vec3(parent_->worldToLocal() * glm::vec4(p, 1.0f)));
    } else {
        setLocalPosition(p);
    }
}
void Transform::setPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    if (parent_) {
        setLocalPose(glm::vec3(parent_->worldToLocal() * glm::vec4(p, 1.0f)),
                     glm::inverse(parent_->rotation()) * q);
    } else {
        setLocalPose(p, q);
    }
}
glm::quat Transform::rotation() const {
    if (dirty_) refreshWorld();
    return worldRotation_;
}
void Transform::setRotation(const glm::quat& q) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}
glm::vec3 Transform::eulerAngles() const {
    return eulerFromQuat(rotation());
}
void Transform::setEulerAngles(const glm::vec3& d) {
    setRotation(quatFromEuler(d));
}
glm::vec3 Transform::lossyScale() const {
    if (dirty_) refreshWorld();
    return worldScale_;
}

glm::vec3 Transform::forward() const {
    return rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::right() const {
    return rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::up() const {
    return rotation() * glm::vec3(0, 1, 0);
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    const glm::vec3 d = target - position();
    if (glm::length(d) < 1e-6f) return;
    setRotation(lookRotation(d, worldUp));
}

void Transform::rotate(const glm::vec3& euler, Space space) {
    const glm::quat q = quatFromEuler(euler);
    if (space == Space::Self) {
        setLocalRotation(localRotation_ * q);
    } else {
        setRotation(q * rotation());
    }
}

void Transform::rotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    if (glm::length(axis) < 1e-6f) return;
    const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::translate(const glm::vec3& delta, Space space) {
    setPosition(position() + (space == Space::Self ? transformDirection(delta) : delta));
}

glm::vec3 Transform::transformDirection(const glm::vec3& d) const {
    return rotation() * d;
}
glm::vec3 Transform::inverseTransformDirection(const glm::vec3& d) const {
    return glm::inverse(rotation()) * d;
}
glm::vec3 Transform::transformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorld() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::inverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocal() * glm::vec4(p, 1.0f));
}

void Transform::setParent(Transform* newParent, bool worldPoseStays) {
    if (newParent == parent_) return;
    if (newParent && (newParent == this || newParent->isChildOf(this))) {
        logError("Transform::setParent: a transform cannot become a child of its own descendant");
        return;
    }
    glm::vec3 wp{}, ws{};
    glm::quat wr{};
    if (worldPoseStays) {
        wp = position();
        wr = rotation();
        ws = lossyScale();
    }
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
        for (Transform* a = parent_; a; a = a->parent_) ++a->subtreeLosses_;
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPoseStays) {
        if (parent_) {
            localPosition_ = glm::vec3(parent_->worldToLocal() * glm::vec4(wp, 1.0f));
            localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * wr);
            const glm::vec3 ps = parent_->lossyScale();
            localScale_ = glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                                    ps.z != 0 ? ws.z / ps.z : ws.z);
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    markDirty();
    if (gameObject_) gameObject_->parentChanged();
}

Transform* Transform::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

int Transform::siblingIndex() const {
    if (!parent_) return 0;
    const auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

Transform* Transform::find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_) {
            if (c->gameObject_ && c->gameObject_->name() == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return cur == this ? nullptr : const_cast<Transform*>(cur);
}

bool Transform::isChildOf(const Transform* ancestor) const {
    for (const Transform* p = parent_; p; p = p->parent_)
        if (p == ancestor) return true;
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

}  // namespace engine
