#include "platform/core/Behaviour.h"

#include "platform/core/Assert.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace engine {

Behaviour::~Behaviour() = default;

void Behaviour::method(std::string name, MethodFn fn) {
    if (!methods_) methods_ = std::make_unique<MethodTable>();
    for (auto& [n, f] : *methods_) {
        if (n == name) {
            f = std::move(fn);
            return;
        }
    }
    methods_->emplace_back(std::move(name), std::move(fn));
}

bool Behaviour::hasMethod(std::string_view name) const {
    if (!methods_) return false;
    for (const auto& m : *methods_)
        if (m.first == name) return true;
    return false;
}

bool Behaviour::callMethod(std::string_view name) {
    if (!methods_) return false;
    for (auto& m : *methods_) {
        if (m.first == name) {
            // Copy: the method may register or replace methods while it runs.
            MethodFn fn = m.second;
            fn(*this);
            return true;
        }
    }
    return false;
}

void Behaviour::invoke(std::string_view name, float delay) { invokeRepeating(name, delay, -1.0f); }

void Behaviour::invokeRepeating(std::string_view name, float delay, float repeat) {
    if (!DS_CHECK(gameObject(), "invoke on a behaviour that is not on an object")) return;
    if (!hasMethod(name)) {
        logWarning(strCat("invoke: ", gameObject()->name(), " has no method \"", name, "\""));
        return;
    }
    gameObject()->engine()->scheduleCall(this, name, delay, repeat);
}

void Behaviour::cancelInvoke(std::string_view name) {
    if (gameObject()) gameObject()->engine()->cancelCalls(this, name);
}
void Behaviour::cancelInvoke() {
    if (gameObject()) gameObject()->engine()->cancelCalls(this, {});
}
bool Behaviour::isInvoking(std::string_view name) const {
    return gameObject() && gameObject()->engine()->hasCall(this, name);
}
bool Behaviour::isInvoking() const { return gameObject() && gameObject()->engine()->hasCall(this, {}); }

int Behaviour::startRoutine(Routine routine) {
    if (!DS_CHECK(gameObject(), "startRoutine on a behaviour that is not on an object")) return 0;
    return gameObject()->engine()->addRoutine(this, std::move(routine));
}
void Behaviour::stopRoutine(int id) {
    if (gameObject()) gameObject()->engine()->stopRoutine(this, id);
}
void Behaviour::stopAllRoutines() {
    if (gameObject()) gameObject()->engine()->stopRoutines(this);
}

}  // namespace engine
