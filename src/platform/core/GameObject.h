#pragma once
// Scene objects. The engine owns every GameObject; a GameObject owns its Transform and components.
// Code that may outlive an object holds a Ref<GameObject>, never the raw pointer.
#include "platform/core/Component.h"
#include "platform/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Behaviour;
class Engine;

class GameObject : public Object {
public:
    // Creates an active object in the running engine, at the origin, under `parent` if given.
    static GameObject* create(std::string name, Transform* parent = nullptr);
    // Deep copy of an object, its components and its children, under `parent` (at the original's
    // local pose) or at the root (at the original's world pose). Copies of behaviours get their
    // lifecycle calls like any new component. References held in fields are copied as they are.
    static GameObject* instantiate(const GameObject& original, Transform* parent = nullptr);
    // Asks for destruction of the object (with its children), or the removal of one component,
    // at the end of this frame or after `delaySeconds` of game time. Both wait in one queue; a
    // later timed request for the same object or component replaces the earlier time.
    static void destroy(GameObject* object, float delaySeconds = 0.0f);
    static void destroy(Component* component, float delaySeconds = 0.0f);

    // Lookups over active objects, in creation order.
    static GameObject* find(std::string_view name);
    static std::vector<GameObject*> findAll(std::string_view name);
    static GameObject* findWithTag(std::string_view tag);
    static std::vector<GameObject*> findAllWithTag(std::string_view tag);
    template <typename T>
    static T* findObjectOfType();
    template <typename T>
    static std::vector<T*> findObjectsOfType();
    // Every live object of the running engine, in creation order.
    static const std::vector<GameObject*>& allObjects();

    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }  // 0 to 31
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Takes effect at once: enabled/disabled hooks of this object and its children run before it
    // returns.
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    // Objects marked so survive scene loads (the mark goes with the root of its hierarchy).
    void keepAcrossScenes();
    bool keptAcrossScenes() const { return keepAcrossScenes_; }

    template <typename T, typename... Args>
    T* addComponent(Args&&... args);
    template <typename T>
    T* getComponent() const;
    template <typename T>
    std::vector<T*> getComponents() const;
    // This object first, then its children depth-first.
    template <typename T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <typename T>
    T* getComponentInParent() const;
    // Attaches a component made elsewhere (a clone); its lifecycle starts afresh.
    Component* addComponentCopy(std::unique_ptr<Component> c);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls the named method on every active behaviour of this object that has it; false when
    // none had it.
    bool sendMessage(std::string_view method);

    Engine* engine() const { return engine_; }

private:
    friend class Engine;
    friend class Transform;
    GameObject(Engine* engine, std::string name);
    Component* attach(std::unique_ptr<Component> c);
    void parentChanged();
    void refreshActiveInHierarchy();
    template <typename T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool keepAcrossScenes_ = false;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

// ---- templates ----------------------------------------------------------------------------------

template <typename T, typename... Args>
T* GameObject::addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "addComponent needs a Component type");
    return static_cast<T*>(attach(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <typename T>
T* GameObject::getComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested()) return t;
    return nullptr;
}

template <typename T>
std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested()) out.push_back(t);
    return out;
}

template <typename T>
void GameObject::collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested()) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    for (Transform* ch : transform_.children()) {
        ch->gameObject()->collectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <typename T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <typename T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive, false);
    return out;
}

template <typename T>
T* GameObject::getComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (T* c = t->gameObject()->getComponent<T>()) return c;
    return nullptr;
}

}  // namespace engine

namespace engine {
template <typename T>
T* GameObject::findObjectOfType() {
    for (GameObject* o : allObjects())
        if (o->activeInHierarchy())
            if (T* t = o->getComponent<T>()) return t;
    return nullptr;
}
template <typename T>
std::vector<T*> GameObject::findObjectsOfType() {
    std::vector<T*> out;
    for (GameObject* o : allObjects())
        if (o->activeInHierarchy())
            for (T* t : o->getComponents<T>()) out.push_back(t);
    return out;
}
}  // namespace engine
