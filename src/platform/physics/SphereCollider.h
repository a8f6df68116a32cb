#pragma once
#include "platform/physics/Collider.h"

namespace engine {

// A sphere of `radius` metres around `center`; scaled by the largest axis of the lossy scale.
class SphereCollider : public Collider {
public:
    explicit SphereCollider(float radius = 0.5f, const glm::vec3& center = glm::vec3(0.0f))
        : Collider(Kind::Sphere, center), radius_(radius) {}

    float radius() const { return radius_; }
    void setRadius(float r) {
        radius_ = r;
        shapeChanged();
    }

    std::unique_ptr<Component> clone() const override { return std::make_unique<SphereCollider>(*this); }

private:
    float radius_;
};

}  // namespace engine
