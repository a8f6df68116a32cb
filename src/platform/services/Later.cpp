/*
 * Holds callbacks and runs them from a behaviour's update on a later frame. runLater() stamps each
 * with the current frame count and appends it to the queue on one object kept across scenes; that
 * object's update takes out and runs the entries with an older stamp.
 */
#include "platform/services/Later.h"

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace engine::services {

namespace {

class LaterCalls : public Cloneable<LaterCalls, Behaviour> {
  public:
    struct Call {
        long long frame;
        std::function<void()> fn;
    };
    std::vector<Call> calls;

  protected:
    void onUpdate() override {
        const long long now = Engine::current().frameCount();
        std::vector<Call> due;
        for (auto it = calls.begin(); it != calls.end();) {
            // A callback queued while the count is 10 stays put at 10 and is due at 11.
            if (it->frame < now) {
                due.push_back(std::move(*it));
                it = calls.erase(it);
            } else {
                ++it;
            }
        }
        // Runs after the scan because a callback may call runLater(), and growing `calls` mid-loop
        // would invalidate the iterator.
        for (Call& c : due) c.fn();
    }
};

}  // namespace

void runLater(std::function<void()> fn) {
    if (!Engine::exists()) {
        logWarning("services: an answer was dropped (no engine)");
        return;
    }
    LaterCalls* calls = nullptr;
    if (GameObject* o = GameObject::find("ServiceAnswers")) calls = o->getComponent<LaterCalls>();
    if (!calls) {
        GameObject* o = GameObject::create("ServiceAnswers");
        o->keepAcrossScenes();
        calls = o->addComponent<LaterCalls>();
    }
    calls->calls.push_back({Engine::current().frameCount(), std::move(fn)});
}

}  // namespace engine::services
