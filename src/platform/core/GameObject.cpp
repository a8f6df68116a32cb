/*
 * Builds, copies, finds and retires scene objects, and keeps their active state in step with their
 * parents. Creation, destruction and activation end in calls on the engine, whose object list the
 * lookups scan. A copy is made depth-first: each object gets its own state, then clones of its
 * components through addComponentCopy and attach, then its children. setActive and a change of
 * parent both lead to refreshActiveInHierarchy, which decides whether the effective state has
 * changed.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Assert.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"

namespace engine {

GameObject::GameObject(Engine* engine, std::string name)
    : engine_(engine), name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() = default;

GameObject* GameObject::create(std::string name, Transform* parent) {
    return Engine::current().newObject(std::move(name), parent);
}

namespace {
GameObject* copyTree(const GameObject& src, Transform* parent) {
    GameObject* o = GameObject::create(src.name(), parent);
    o->setTag(src.tag());
    o->setLayer(src.layer());
    o->transform().setLocalPosition(src.transform().localPosition());
    o->transform().setLocalRotation(src.transform().localRotation());
    o->transform().setLocalScale(src.transform().localScale());
    // Comes before the component loop, so clones are attached to a copy whose own active flag is
    // already cleared.
    if (!src.activeSelf()) o->setActive(false);
    for (const auto& c : src.components()) {
        if (c->destroyRequested()) continue;
        auto copy = c->clone();
        if (copy) o->addComponentCopy(std::move(copy));
    }
    for (Transform* ch : src.transform().children()) {
        if (!ch->gameObject()->destroyRequested()) copyTree(*ch->gameObject(), &o->transform());
    }
    return o;
}
}  // namespace

GameObject* GameObject::instantiate(const GameObject& original, Transform* parent) {
    Engine& e = Engine::current();
    GameObject* o = nullptr;
    {
        Engine::BuildScope scope(e);
        o = copyTree(original, parent);
        if (!parent) {
            // copyTree left the source's local pose, which would be read as a world pose on a
            // root. The accumulated scale goes in as well: a source scaled 3 under a parent scaled
            // 2 gives a copy scaled 6.
            o->transform().setPosition(original.transform().position());
            o->transform().setRotation(original.transform().rotation());
            o->transform().setLocalScale(original.transform().lossyScale());
        }
    }
    return o;
}

void GameObject::destroy(GameObject* object, float delaySeconds) {
    if (!object) return;
    object->engine_->requestDestroy(object, delaySeconds);
}

void GameObject::destroy(Component* component, float delaySeconds) {
    // The engine is reached through the owning object, so a request for an unattached component is
    // dropped.
    if (!component || !component->gameObject()) return;
    component->gameObject()->engine_->requestDestroy(component, delaySeconds);
}

const std::vector<GameObject*>& GameObject::allObjects() { return Engine::current().objects(); }

GameObject* GameObject::find(std::string_view name) {
    for (GameObject* o : Engine::current().objects())
        if (o->activeInHierarchy_ && !o->destroyRequested() && o->name_ == name) return o;
    return nullptr;
}

std::vector<GameObject*> GameObject::findAll(std::string_view name) {
    std::vector<GameObject*> out;
    for (GameObject* o : Engine::current().objects())
        if (o->activeInHierarchy_ && !o->destroyRequested() && o->name_ == name) out.push_back(o);
    return out;
}

GameObject* GameObject::findWithTag(std::string_view tag) {
    for (GameObject* o : Engine::current().objects())
        if (o->activeInHierarchy_ && !o->destroyRequested() && o->tag_ == tag) return o;
    return nullptr;
}

std::vector<GameObject*> GameObject::findAllWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (GameObject* o : Engine::current().objects())
        if (o->activeInHierarchy_ && !o->destroyRequested() && o->tag_ == tag) out.push_back(o);
    return out;
}

void GameObject::setLayer(int layer) {
    if (!DS_CHECK(layer >= 0 && layer < 32, "layers are 0 to 31")) return;
    if (layer == layer_) return;
    layer_ = layer;
    // A layer change leaves the pose alone, so markDirty never runs for it and the note is made
    // directly.
    transform_.noteWatched();  // the physics world filters by layer
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActiveInHierarchy();
}

void GameObject::refreshActiveInHierarchy() {
    const bool parentActive = !transform_.parent() || transform_.parent()->gameObject()->activeInHierarchy_;
    const bool now = activeSelf_ && parentActive;
    // A root counts as having an active parent. Under an inactive parent, setActive(true) flips
    // activeSelf_ but gives true && false, so the effective state stays false and the engine is
    // not told.
    if (now == activeInHierarchy_) return;
    engine_->activationChanged(*this, now);
}

void GameObject::parentChanged() { refreshActiveInHierarchy(); }

void GameObject::keepAcrossScenes() {
    GameObject* root = transform_.root()->gameObject();
    // Only the root's flag is set, so keptAcrossScenes() asked of a child does not show it.
    root->keepAcrossScenes_ = true;
}

Component* GameObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The owner is set before the engine hears of the component, so gameObject() already works
    // inside componentAttached.
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    engine_->componentAttached(*this, *raw);
    return raw;
}

Component* GameObject::addComponentCopy(std::unique_ptr<Component> c) {
    // A clone may carry its source's lifecycle flags; they are cleared before attach hands it to
    // the engine as new.
    c->created_ = false;
    c->enabledCalled_ = false;
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
        b->started_ = false;
        b->lifeStateChanged();
    }
    return attach(std::move(c));
}

bool GameObject::sendMessage(std::string_view method) {
    bool any = false;
    // Index loop: a method may add components.
    for (size_t i = 0; i < components_.size(); ++i) {
        // The size is read again on each pass, so a behaviour added by an earlier call can get the
        // message too.
        auto* b = dynamic_cast<Behaviour*>(components_[i].get());
        if (b && b->isActiveAndEnabled() && b->hasMethod(method)) {
            b->callMethod(method);
            any = true;
        }
    }
    return any;
}

}  // namespace engine
