#pragma once
#include "platform/physics/Collider.h"

namespace engine {

// An axis-aligned box in the object's local space: `size` is the full edge lengths in metres.
class BoxCollider : public Collider {
public:
    explicit BoxCollider(const glm::vec3& size = glm::vec3(1.0f), const glm::vec3& center = glm::vec3(0.0f))
        : Collider(Kind::Box, center), size_(size) {}

    const glm::vec3& size() const { return size_; }
    void setSize(const glm::vec3& s) {
        size_ = s;
        shapeChanged();
    }

    std::unique_ptr<Component> clone() const override { return std::make_unique<BoxCollider>(*this); }

private:
    glm::vec3 size_;
};

}  // namespace engine
