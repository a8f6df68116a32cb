#pragma once
// Behaviours: the game's code attached to objects.
//
// Lifecycle, in this order, for every component (Behaviours additionally get the per-frame calls):
//   created   once, when the object is first active in the hierarchy (a component added to an
//             active object outside a build scope gets it at once; inside a scene build or an
//             Engine::BuildScope it is held until the scope ends, so fields can be set first)
//   enabled   every time the component becomes active and enabled, after created
//   started   once, before the first fixed update or update the behaviour gets
//   per frame fixedUpdate (per physics step, before the step) → contacts (after the step) →
//             update → delayed calls and routines → lateUpdate
//   disabled  every time it stops being active and enabled (also before destroyed)
//   destroyed once, at the end of the frame in which destruction was asked for
// Inactive or disabled behaviours get no per-frame calls, no contacts, and their due delayed
// calls wait until they are active again. Routines stop when the object is deactivated.
//
// Delayed calls name a method that the behaviour registered with `method("Name", fn)`; the same
// table serves GameObject::sendMessage. They run on game time (frozen at time scale 0), die with
// the behaviour, and a call scheduled during a frame runs at the earliest on the next frame.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Routine.h"

namespace engine {

// What a behaviour learns when its object's body begins to touch another one.
struct Contact {
    GameObject* other = nullptr;  // the touched object (alive during the call)
    Transform* otherTransform = nullptr;
    glm::vec3 point{0.0f};   // a world point of the contact
    glm::vec3 normal{0.0f};  // from the other body toward this one
    glm::vec3 relativeVelocity{0.0f};
};

class Behaviour : public Component {
  public:
    ~Behaviour() override;

    // ---- methods by name ------------------------------------------------------------------
    bool hasMethod(std::string_view name) const;
    // Runs the named method now; false when this behaviour has no such method.
    bool callMethod(std::string_view name);

    // ---- delayed calls ---------------------------------------------------------------------
    void invoke(std::string_view method, float delaySeconds);
    void invokeRepeating(std::string_view method, float delaySeconds, float repeatSeconds);
    void cancelInvoke(std::string_view method);
    void cancelInvoke();  // all of this behaviour's calls
    bool isInvoking(std::string_view method) const;
    bool isInvoking() const;

    // ---- routines ---------------------------------------------------------------------------
    // Runs the routine at once up to its first wait; it then resumes from the engine's loop.
    // Returns an id for stopRoutine (0 when the routine finished at once).
    int startRoutine(Routine routine);
    void stopRoutine(int id);
    void stopAllRoutines();

    // Per-frame hooks. The base versions do nothing and tell the engine the behaviour does not
    // use that hook, so it is skipped from then on: never call them from an override.
    virtual void onStarted() {}
    virtual void onUpdate() { dropHook(kHookUpdate); }
    virtual void onFixedUpdate() { dropHook(kHookFixedUpdate); }
    virtual void onLateUpdate() { dropHook(kHookLateUpdate); }
    virtual void onContact(const Contact&) {}

  protected:
    Behaviour() = default;
    // A copy keeps the method table (its entries take the behaviour they run on); delayed calls
    // and routines are not copied.
    Behaviour(const Behaviour& o)
        : Component(o), methods_(o.methods_ ? std::make_unique<MethodTable>(*o.methods_) : nullptr) {}

    using MethodFn = std::function<void(Behaviour&)>;
    // Registers a method that delayed calls and messages can name. Call it from the constructor:
    //   method("LevelUpPopup", &PlayArea::LevelUpPopup);
    void method(std::string name, MethodFn fn);
    template <typename T>
    void method(std::string name, void (T::*fn)()) {
        method(std::move(name), [fn](Behaviour& b) { (static_cast<T&>(b).*fn)(); });
    }

  private:
    friend class Engine;
    friend class GameObject;
    static constexpr unsigned char kHookUpdate = 1, kHookFixedUpdate = 2, kHookLateUpdate = 4;
    static constexpr unsigned char kAllHooks = kHookUpdate | kHookFixedUpdate | kHookLateUpdate;
    // frameHooks_: the per-frame hooks the engine calls now, kept up to date on every change of
    // what decides it (started, enabled, destroy asked for, a hook found unused), so the frame
    // loops read one byte per behaviour.
    void lifeStateChanged() override {
        frameHooks_ = started_ && enabledCalled() && !destroyRequested()
                          ? static_cast<unsigned char>(kAllHooks & ~unusedHooks_)
                          : 0;
        publishHooks();
    }
    void dropHook(unsigned char hook);
    // Copies frameHooks_ to the engine's tables of them, which its frame loops walk.
    void publishHooks();
    // The engine's per-frame loops read the flags and the vtable pointer of every behaviour, and
    // its hook usually reads its own first fields: all of that is in the object's first cache
    // line, which the object starts (see operator new), and the base stays small (the method
    // table, rarely read, is held by a pointer).
    bool started_ = false;
    unsigned char unusedHooks_ = 0;
    unsigned char frameHooks_ = 0;
    static constexpr std::uint32_t kNoSlot = ~std::uint32_t{0};
    // This behaviour's place in the engine's table of each hook (update, fixed update, late
    // update; kNoSlot: not in it).
    std::uint32_t slots_[3] = {kNoSlot, kNoSlot, kNoSlot};
    using MethodTable = std::vector<std::pair<std::string, MethodFn>>;
    std::unique_ptr<MethodTable> methods_;

  public:
    // From pools of cache-line-aligned blocks, one per size: behaviours made one after another
    // lie next to each other, and the frame loops walk them much as they would an array.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);
};

}  // namespace engine
