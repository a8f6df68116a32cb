#pragma once
// Position, rotation and scale of a GameObject in its parent's space, and the hierarchy.
//
// Conventions: metres and degrees; y is up; an object looks along its local +z ("forward") with
// +x to its right. Euler angles apply z, then x, then y (yaw last), so a positive x angle pitches
// the nose down and a positive y angle turns forward (+z) toward +x.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

enum class Space { World, Self };

class Transform {
  public:
    explicit Transform(GameObject* owner) : gameObject_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;
    ~Transform();

    GameObject* gameObject() const { return gameObject_; }

    // ---- local pose -------------------------------------------------------------------------
    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalPosition(const glm::vec3& p);
    void setLocalRotation(const glm::quat& q);
    void setLocalScale(const glm::vec3& s);
    // Both at once (one change for the children and the systems instead of two).
    void setLocalPose(const glm::vec3& position, const glm::quat& rotation);
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(const glm::vec3& degrees);

    // ---- world pose -------------------------------------------------------------------------
    glm::vec3 position() const;
    void setPosition(const glm::vec3& p);
    glm::quat rotation() const;
    void setRotation(const glm::quat& q);
    // Both at once, in world space (one change for the children and the systems instead of two).
    void setPositionAndRotation(const glm::vec3& p, const glm::quat& q);
    glm::vec3 eulerAngles() const;  // degrees, each in [0, 360)
    void setEulerAngles(const glm::vec3& degrees);
    glm::vec3 lossyScale() const;
    const glm::mat4& localToWorld() const;
    const glm::mat4& worldToLocal() const;

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;

    // ---- operations -------------------------------------------------------------------------
    // Turns so that forward points at the target, keeping the up vector as close to worldUp as
    // the direction allows. Does nothing when the target is at the object's own position.
    void lookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});
    void rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    void rotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
    void translate(const glm::vec3& delta, Space space = Space::Self);
    glm::vec3 transformDirection(const glm::vec3& d) const;         // rotation only
    glm::vec3 inverseTransformDirection(const glm::vec3& d) const;  // rotation only
    glm::vec3 transformPoint(const glm::vec3& p) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& p) const;

    // ---- hierarchy --------------------------------------------------------------------------
    Transform* parent() const { return parent_; }
    // worldPoseStays true keeps the world pose, false keeps the local values.
    void setParent(Transform* parent, bool worldPoseStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int index) const;  // null when out of range
    const std::vector<Transform*>& children() const { return children_; }
    int siblingIndex() const;
    // Direct child by name, or a path "a/b/c" through children. Null when not found.
    Transform* find(std::string_view nameOrPath) const;
    bool isChildOf(const Transform* ancestor) const;
    Transform* root();

    // Increases whenever this transform's world pose may have changed (its own or an ancestor's
    // change). Systems that mirror transforms (physics, rendering) compare it to what they saw.
    // Reading it brings the world pose up to date (see markDirty).
    std::uint64_t version() const {
        if (dirty_) refreshWorld();
        return version_;
    }

    // ---- watching ---------------------------------------------------------------------------
    // For the one system that mirrors a few transforms among many (physics): a transform given a
    // watcher (the system's own record, kept here for it) is put on the list of watched changes
    // whenever its world pose or its object's layer changes, once until the list is taken, so
    // the system looks at what changed instead of at everything it watches.
    void setWatcher(void* record);
    void* watcher() const { return watcher_; }
    // Moves the list of watched changes into `out` (their poses brought up to date); a transform
    // destroyed meanwhile is not on it.
    static void takeWatchedChanges(std::vector<Transform*>& out);

    // Grows whenever a transform leaves this one's subtree (taken to another parent, or
    // destroyed: a destroyed object is first taken from its surviving parent). While it stays the
    // same, every transform found below this one is still there and alive, so a component that
    // keeps plain pointers to its object's descendants need test them only when it moved.
    std::uint32_t subtreeLosses() const { return subtreeLosses_; }

  private:
    friend class GameObject;
    void markDirty();
    void noteWatched();
    // What a change reads and writes (a posed bone, a walker moved) comes first, together.
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0.0f};
    mutable bool dirty_ = true;  // the world pose below is out of date
    bool noted_ = false;         // on the list of watched changes
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    std::uint64_t version_ = 1;
    glm::vec3 localScale_{1.0f};
    GameObject* gameObject_;
    void* watcher_ = nullptr;
    std::uint32_t subtreeLosses_ = 0;
    // World pose, made again when dirty: the matrix, and the rotation and scale as the parent
    // chain composes them (asked for far more often than they change).
    void refreshWorld() const;
    mutable glm::mat4 world_{1.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 worldScale_{1.0f};
    // The inverse of the world matrix, made when first asked and kept while the version stays
    // (a parent of many moving children, such as a group of walkers, rarely moves itself).
    struct Inverse {
        glm::mat4 matrix;
        std::uint64_t version;
    };
    mutable std::unique_ptr<Inverse> inverse_;
};

// Euler helpers in the same z-x-y convention.
glm::quat quatFromEuler(const glm::vec3& degrees);
glm::vec3 eulerFromQuat(const glm::quat& q);  // degrees, each in [0, 360)
// A rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up = {0, 1, 0});

}  // namespace engine
