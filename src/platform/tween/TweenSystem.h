#pragma once
// The engine system that runs tweens (see Tween.h for the contracts). Install it with
// engine.addSystem<TweenSystem>(), or let the first Tween:: helper call add it. It advances every
// tween in its update hook, after the behaviours' updates of a frame.
#include "platform/core/System.h"
#include "platform/tween/Tween.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

class TweenSystem : public System {
public:
    TweenSystem() = default;
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    TweenHandle value(GameObject* owner, float from, float to, float duration,
                      std::function<void(float)> onUpdate = {});
    TweenHandle value(GameObject* owner, const glm::vec3& from, const glm::vec3& to, float duration,
                      std::function<void(const glm::vec3&)> onUpdate = {});
    TweenHandle move(GameObject* obj, const glm::vec3& to, float duration);
    TweenHandle moveFrom(GameObject* obj, const glm::vec3& from, float duration);
    TweenHandle moveLocal(GameObject* obj, const glm::vec3& to, float duration);
    TweenHandle moveLocalFrom(GameObject* obj, const glm::vec3& from, float duration);
    TweenHandle scale(GameObject* obj, const glm::vec3& to, float duration);
    TweenHandle scaleFrom(GameObject* obj, const glm::vec3& from, float duration);

    // Stops the object's tweens (as target or owner) without their complete callbacks.
    void stop(const GameObject* obj);
    void stopAll();
    bool isTweening(const GameObject* obj) const;
    // Tweens waiting or running.
    std::size_t activeCount() const;

    void update(float dt) override;
    void objectDestroyed(GameObject& obj) override;

private:
    using StatePtr = std::shared_ptr<detail::TweenState>;
    StatePtr make(int kind, GameObject* obj, float duration);
    TweenHandle transformTo(int kind, GameObject* obj, const glm::vec3& to, float duration);
    TweenHandle transformFrom(int kind, GameObject* obj, const glm::vec3& from, float duration);
    bool advance(detail::TweenState& s, float scaledDt, float unscaledDt);
    void compact();

    std::vector<StatePtr> tweens_;
    bool updating_ = false;
};

}  // namespace engine
