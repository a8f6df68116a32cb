#pragma once
// Components are owned by their GameObject. The engine calls the hooks below; see Behaviour.h for
// the full lifecycle order, which applies to every component.
#include "platform/core/Ref.h"

#include <memory>

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
public:
    ~Component() override = default;

    GameObject* gameObject() const { return gameObject_; }
    Transform& transform() const;

    // The component's own switch. A disabled component keeps its state but gets no calls
    // (created still runs once the object is active, as for any component).
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    // onEnabled has run and onDisabled has not: the component is created, enabled and on an
    // active object.
    bool enabledCalled() const { return enabledCalled_; }

    // A copy for GameObject::instantiate. Cloneable (below) copies the fields;
    // components that hold engine resources override it.
    virtual std::unique_ptr<Component> clone() const = 0;

protected:
    Component() = default;
    Component(const Component& o) : Object(o), enabled_(o.enabled_) {}

    // Lifecycle hooks; every one is optional.
    virtual void onCreated() {}
    virtual void onEnabled() {}
    virtual void onDisabled() {}
    virtual void onDestroyed() {}

private:
    // Called after enabledCalled() or destroyRequested() changed (Behaviour keeps a summary).
    virtual void lifeStateChanged() {}
    friend class GameObject;
    friend class Engine;
    // The flags first: they share a cache line with Object's and the vtable pointer, which the
    // engine's per-frame loops read for every behaviour.
    bool enabled_ = true;
    bool created_ = false;
    bool enabledCalled_ = false;  // onEnabled ran and onDisabled has not
    GameObject* gameObject_ = nullptr;
    // Called by the engine; they keep the once-only and pairing rules in one place.
    void runCreated();
    void runEnabled();
    void runDisabled();
};

// CRTP helper: `class Foo : public Cloneable<Foo, Behaviour>` gets clone() from Foo's copy
// constructor.
template <typename Derived, typename Base>
class Cloneable : public Base {
public:
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }

protected:
    using Base::Base;
};

}  // namespace engine
