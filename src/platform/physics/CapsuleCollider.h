#pragma once
#include "platform/physics/Collider.h"

namespace engine {

// A capsule along the object's local y axis: `height` is the full height including both caps
// (so a height below 2 × radius is a sphere), in metres. The radius scales with the larger of the
// x and z scales, the height with the y scale.
class CapsuleCollider : public Collider {
public:
    explicit CapsuleCollider(float radius = 0.5f, float height = 2.0f, const glm::vec3& center = glm::vec3(0.0f))
        : Collider(Kind::Capsule, center), radius_(radius), height_(height) {}

    float radius() const { return radius_; }
    void setRadius(float r) {
        radius_ = r;
        shapeChanged();
    }
    float height() const { return height_; }
    void setHeight(float h) {
        height_ = h;
        shapeChanged();
    }

    std::unique_ptr<Component> clone() const override { return std::make_unique<CapsuleCollider>(*this); }

private:
    float radius_;
    float height_;
};

}  // namespace engine
