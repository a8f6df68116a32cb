/*
 * Runs the game loop and the life cycle of objects. Attaching, enabling or activating a component
 * runs its created and enabled hooks, or holds them while a build scope is open, and queues
 * behaviours for their started hook. Destruction is split: a request flags the target and queues
 * it, and the flush runs the last hooks, clears the lists that point to it, then frees it. Frame
 * hooks are dispatched through tables of raw pointers, so a behaviour must leave its slots before
 * its memory goes. Delayed calls, routines and scene loads all run off the clocks and frame count
 * that each frame advances first.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <chrono>

#include "platform/core/Assert.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Routine.h"

namespace engine {

namespace {
Engine* gCurrent = nullptr;
// A frame of the longest allowed length, 0.1 s at scale 1, holds five steps of 0.02 s. Higher time
// scales can ask for more, and then the cap applies.
constexpr int kMaxFixedStepsPerFrame = 5;
constexpr float kMaxFrameTime = 0.1f;
}  // namespace

// Held through unique_ptr, so an entry keeps its address when a resumed routine adds others and
// routines_ reallocates. The raw key is for comparing owners, while the Ref tells whether the
// owner still lives.
struct Engine::RoutineEntry {
    Ref<Behaviour> owner;
    const Behaviour* key;
    int id;
    Routine routine;
    // Frame in which the routine was last resumed; it keeps a routine from being resumed twice in
    // one frame.
    long long lastFrame;
    // Stopping just sets this flag, so the list doesn't shift under a running pass; runRoutines
    // erases flagged entries at its end.
    bool stopped = false;
};

// Uses the running engine's generator, so each engine brings its own random state. With no engine,
// current() aborts.
Random& Random::shared() {
    return Engine::current().random();
}

Engine::Engine() {
    DS_CHECK(gCurrent == nullptr, "only one Engine may exist at a time");
    gCurrent = this;
}

Engine::~Engine() {
    // Free everything with the usual hooks so behaviours can let go of what they hold.
    for (GameObject* o : objectList_)
        if (!o->transform().parent()) requestDestroy(o, 0.0f);
    // Must come before the systems are cleared, as the flush tells each system about the objects
    // that die. gCurrent is still set here, so hooks can call Engine::current().
    flushDestroyed();
    routines_.clear();
    timedDestroy_.clear();
    systems_.clear();
    if (gCurrent == this) gCurrent = nullptr;
}

// Never returns without an engine: it logs and aborts. Code that may run outside an engine's life
// has to ask exists() first.
Engine& Engine::current() {
    if (!gCurrent) {
        logError("Engine::current() called with no engine running");
        std::abort();
    }
    return *gCurrent;
}

bool Engine::exists() {
    return gCurrent != nullptr;
}

void Engine::setTimeScale(float s) {
    if (!DS_CHECK(s >= 0.0f, "time scale must not be negative")) return;
    timeScale_ = s;
}

void Engine::resumeTime() {
    if (!DS_CHECK(timeSuspensions_ > 0, "resumeTime without a matching suspendTime")) return;
    --timeSuspensions_;
}

// A size with a zero or negative side is ignored as a whole and the previous size stays, so the
// stored sides remain positive.
void Engine::setScreenSize(int w, int h) {
    if (w > 0 && h > 0) {
        screenW_ = w;
        screenH_ = h;
    }
}

// ---- build scopes -------------------------------------------------------------------------------

Engine::BuildScope::BuildScope(Engine& e) : e_(e) {
    ++e_.buildDepth_;
}
// The outermost scope alone releases the hooks. With two nested scopes the depth goes 2, 1, 0, and
// what the inner one made waits for the outer one to end.
Engine::BuildScope::~BuildScope() {
    if (--e_.buildDepth_ == 0) e_.releaseHeld();
}

void Engine::releaseHeld() {
    // Components in the order they were attached: per object, created then enabled, as a scene
    // load does it.
    std::vector<Component*> held;
    // Swapped out first, because the hooks below can open scopes of their own and add to held_
    // during the loop.
    held.swap(held_);
    for (Component* c : held) {
        GameObject* o = c->gameObject();
        // A component whose object is inactive by now is dropped from the held list;
        // activationChanged runs its hooks once the object becomes active.
        if (c->destroyRequested() || !o->activeInHierarchy()) continue;
        c->runCreated();
        if (c->isActiveAndEnabled()) {
            c->runEnabled();
            if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->started_) pendingStart_.push_back(b);
        }
    }
}

// ---- objects ------------------------------------------------------------------------------------

GameObject* Engine::newObject(std::string name, Transform* parent) {
    // The engine owns the object through owned_, and objectList_ is a plain list of the same
    // objects in creation order. Both must be swept together when an object dies.
    auto o = std::unique_ptr<GameObject>(new GameObject(this, std::move(name)));
    GameObject* raw = o.get();
    owned_.push_back(std::move(o));
    objectList_.push_back(raw);
    if (parent) {
        raw->transform().setParent(parent, false);  // also settles activeInHierarchy
    }
    return raw;
}

// Joins the hook tables at once, even on an inactive object, so table order is attach order. The
// created and enabled hooks wait for an active object and for any build scope to end.
void Engine::componentAttached(GameObject& o, Component& c) {
    if (auto* b = dynamic_cast<Behaviour*>(&c)) addBehaviour(*b);
    if (!o.activeInHierarchy()) return;
    if (buildDepth_ > 0) {
        held_.push_back(&c);
        return;
    }
    c.runCreated();
    if (c.isActiveAndEnabled()) {
        c.runEnabled();
        // The created and enabled hooks may have changed the component's state, so the started
        // hook is queued and checked again when its turn comes.
        if (auto* b = dynamic_cast<Behaviour*>(&c); b && !b->started_) pendingStart_.push_back(b);
    }
}

void Engine::componentEnableChanged(Component& c) {
    if (c.enabled()) {
        // A component not yet created gets nothing here; releaseHeld or activationChanged runs its
        // created hook first and then the enabled one, if it is enabled by then.
        if (!c.isActiveAndEnabled() || buildDepth_ > 0 || !c.created_) return;
        c.runEnabled();
        if (auto* b = dynamic_cast<Behaviour*>(&c); b && !b->started_) pendingStart_.push_back(b);
    } else {
        c.runDisabled();
    }
}

// Works out the objects whose effective state flips, then runs their hooks parent before child.
// The passed flag isn't used: the state comes from activeSelf_ and the parent.
void Engine::activationChanged(GameObject& root, bool nowActive) {
    // Settle every flag of the subtree first, then run hooks, so a hook sees a consistent tree.
    std::vector<GameObject*> changed;
    struct Walk {
        static void run(GameObject& o, bool parentActive, std::vector<GameObject*>& out) {
            // An object is active when its own flag and all its ancestors' flags are set.
            // Switching a parent on therefore leaves a child with activeSelf_ false, and
            // everything under that child, untouched.
            const bool now = o.activeSelf_ && parentActive;
            if (now == o.activeInHierarchy_) return;  // its subtree is unchanged too
            o.activeInHierarchy_ = now;
            out.push_back(&o);
            for (Transform* ch : o.transform().children()) run(*ch->gameObject(), now, out);
        }
    };
    const bool parentActive =
        !root.transform().parent() || root.transform().parent()->gameObject()->activeInHierarchy_;
    (void)nowActive;
    Walk::run(root, parentActive, changed);

    for (GameObject* o : changed) {
        // The flag is read again here and inside the loops, since a hook run for an earlier object
        // or component may have switched this one back.
        if (o->activeInHierarchy_) {
            // By index, with the size read each time, because a hook may attach components to this
            // object and reallocate the list.
            for (size_t i = 0; i < o->components_.size(); ++i) {
                Component* c = o->components_[i].get();
                if (!o->activeInHierarchy_ || c->destroyRequested()) break;
                if (buildDepth_ > 0) {
                    held_.push_back(c);
                    continue;
                }
                c->runCreated();
                if (c->isActiveAndEnabled()) {
                    c->runEnabled();
                    if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->started_) pendingStart_.push_back(b);
                }
            }
        } else {
            for (size_t i = 0; i < o->components_.size(); ++i) {
                Component* c = o->components_[i].get();
                if (o->activeInHierarchy_) break;
                c->runDisabled();
                // Deactivating an object ends its behaviours' routines for good, whereas its
                // delayed calls stay and wait in runDelayedCalls until it is active again.
                if (auto* b = dynamic_cast<Behaviour*>(c)) stopRoutines(b);
            }
        }
    }
}

// Without a delay the whole subtree is flagged now, so destroyRequested() is true at once, while
// the hooks and the freeing wait for flushDestroyed. With a delay nothing is flagged until the
// time comes, counted in scaled time, so a pause holds it back.
void Engine::requestDestroy(GameObject* o, float delay) {
    if (!o || o->destroyRequested()) return;
    if (delay > 0.0f) {
        queueTimedDestroy({.object = Ref<GameObject>(o), .due = time_ + delay});
        return;
    }
    struct Mark {
        static void run(GameObject& g) {
            g.markDestroyRequested();
            for (auto& c : g.components_) {
                c->markDestroyRequested();
                c->lifeStateChanged();
            }
            for (Transform* ch : g.transform().children()) run(*ch->gameObject());
        }
    };
    Mark::run(*o);
    pendingDestroy_.push_back(o);
}

void Engine::requestDestroy(Component* c, float delay) {
    if (!c || c->destroyRequested()) return;
    if (delay > 0.0f) {
        queueTimedDestroy({.component = Ref<Component>(c), .due = time_ + delay});
        return;
    }
    c->markDestroyRequested();
    c->lifeStateChanged();
    pendingComponentDestroy_.push_back(c);
}

// One entry per target: asking again moves the due time, earlier or later. A request for 5 s
// followed by one for 2 s destroys after 2 s.
void Engine::queueTimedDestroy(TimedDestroy entry) {
    for (TimedDestroy& t : timedDestroy_) {
        if (t.object.get() == entry.object.get() && t.component.get() == entry.component.get()) {
            t.due = entry.due;
            return;
        }
    }
    timedDestroy_.push_back(std::move(entry));
}

void Engine::runTimedDestroys() {
    if (timedDestroy_.empty()) return;
    // Due entries are collected first and acted on after the sweep, so that requestDestroy doesn't
    // run while timedDestroy_ is being rearranged.
    std::vector<TimedDestroy> due;
    std::erase_if(timedDestroy_, [&](const TimedDestroy& t) {
        if (!t.alive()) return true;
        if (t.due <= time_) {
            due.push_back(t);
            return true;
        }
        return false;
    });
    for (const TimedDestroy& t : due) {
        if (!t.alive()) continue;
        if (t.object)
            requestDestroy(t.object.get(), 0.0f);
        else
            requestDestroy(t.component.get(), 0.0f);
    }
}

void Engine::flushDestroyed() {
    // Repeats until both queues are empty, because the disabled and destroyed hooks may request
    // further destructions.
    while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        // Components first (their objects may live on).
        std::vector<Component*> comps;
        comps.swap(pendingComponentDestroy_);
        for (Component* c : comps) {
            GameObject* o = c->gameObject();
            if (o->destroyRequested()) continue;  // goes with its object below
            c->runDisabled();
            if (c->created_) c->onDestroyed();
            if (auto* b = dynamic_cast<Behaviour*>(c)) {
                // The component is freed a few lines below, so its calls, routines, table slots
                // and queued start all have to go first; several of these hold a raw pointer to
                // it.
                cancelCalls(b, {});
                stopRoutines(b);
                removeBehaviour(*b);
                std::erase(pendingStart_, b);
            }
            std::erase(held_, c);
            c->endLife();
            std::erase_if(o->components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }

        std::vector<GameObject*> roots;
        roots.swap(pendingDestroy_);
        std::vector<GameObject*> dying;
        struct Collect {
            static void run(GameObject& g, std::vector<GameObject*>& out) {
                out.push_back(&g);
                for (Transform* ch : g.transform().children()) run(*ch->gameObject(), out);
            }
        };
        for (GameObject* r : roots) Collect::run(*r, dying);
        // Only components were pending in this round; the loop condition picks up whatever their
        // hooks have queued.
        if (dying.empty()) continue;

        // All disabled hooks across the dying objects run before the first destroyed hook, so a
        // destroyed hook finds its neighbours disabled but still in memory.
        for (GameObject* g : dying)
            for (auto& c : g->components_) c->runDisabled();
        for (GameObject* g : dying)
            for (auto& c : g->components_) {
                if (c->created_) c->onDestroyed();
                if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                    cancelCalls(b, {});
                    stopRoutines(b);
                }
            }
        for (GameObject* g : dying) {
            // Systems hear of the object while it and its components still exist, and can drop
            // what they keep for it.
            for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->objectDestroyed(*g);
            for (auto& c : g->components_) c->endLife();
            g->endLife();
        }
        // Detach roots from surviving parents.
        for (GameObject* r : roots) {
            // A surviving parent would otherwise keep a child transform that is about to be freed.
            // Where the parent dies too, the link needs no cutting.
            if (Transform* p = r->transform().parent(); p && !p->gameObject()->destroyRequested()) {
                r->transform().setParent(nullptr, false);
            }
        }
        // The lists are swept by address and by the components' own flags (every component of a
        // dying object carries it, those added after the request too), so that a few objects
        // dying do not read every object and behaviour of the scene.
        for (GameObject* g : dying) {
            for (auto& c : g->components_) {
                if (!c->destroyRequested()) {
                    c->markDestroyRequested();
                    c->lifeStateChanged();
                }
                if (auto* b = dynamic_cast<Behaviour*>(c.get())) removeBehaviour(*b);
            }
        }
        // Sorted by address so that each lookup in the sweeps below is a binary search. From here
        // on the order of dying no longer follows the hierarchy.
        std::sort(dying.begin(), dying.end());
        auto isDying = [&dying](const GameObject* g) {
            return std::binary_search(dying.begin(), dying.end(), g);
        };
        // The raw lists are swept while the objects still exist, because the component test reads
        // flags inside them. Erasing from owned_ frees the memory and has to stay last.
        std::erase_if(objectList_, isDying);
        auto dyingComponent = [](const Component* c) { return c->destroyRequested(); };
        std::erase_if(pendingStart_, dyingComponent);
        std::erase_if(held_, dyingComponent);
        std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& r) { return !r->owner.alive(); });
        // Free children before parents would not matter: each GameObject owns only components.
        std::erase_if(owned_, [&isDying](const std::unique_ptr<GameObject>& g) { return isDying(g.get()); });
    }
    compactBehaviours();
}

// ---- scenes -------------------------------------------------------------------------------------

void Engine::registerScene(std::string name, int buildIndex, SceneBuilder build) {
    // Registering a known name replaces its entry in place, so positions in scenes_, such as a
    // pending load, keep their meaning.
    for (auto& s : scenes_) {
        if (s.name == name) {
            s.index = buildIndex;
            s.build = std::move(build);
            return;
        }
    }
    scenes_.push_back({std::move(name), buildIndex, std::move(build)});
}

// The pointer returned goes stale when registerScene grows the table, so callers turn it into a
// position or a copy before any scene code runs.
const Engine::SceneEntry* Engine::findScene(std::string_view name) const {
    for (const auto& s : scenes_)
        if (s.name == name) return &s;
    return nullptr;
}

bool Engine::hasScene(std::string_view name) const {
    return findScene(name) != nullptr;
}

float Engine::sceneLoadFraction(std::string_view name) const {
    return findScene(name) ? 1.0f : 0.0f;
}

void Engine::loadScene(std::string_view name) {
    const SceneEntry* s = findScene(name);
    if (!s) {
        logError(strCat("loadScene: no scene named \"", name, "\""));
        return;
    }
    // Just notes the request. A later request in the same frame overwrites it, so the last one
    // wins.
    pendingScene_ = static_cast<int>(s - scenes_.data());
}

void Engine::loadScene(int buildIndex) {
    for (size_t i = 0; i < scenes_.size(); ++i) {
        if (scenes_[i].index == buildIndex) {
            pendingScene_ = static_cast<int>(i);
            return;
        }
    }
    logError(strCat("loadScene: no scene at build position ", buildIndex));
}

void Engine::loadSceneNow(std::string_view name) {
    const SceneEntry* s = findScene(name);
    if (!s) {
        logError(strCat("loadScene: no scene named \"", name, "\""));
        return;
    }
    doLoadScene(*s);
}

void Engine::onSceneLoaded(std::function<void(const std::string&, int)> fn, Object* owner) {
    // The flag tells a listener registered without an owner, which stays for good, from one whose
    // owner has died and which must no longer be called.
    sceneListeners_.push_back({std::move(fn), owner != nullptr, Ref<Object>(owner)});
}

void Engine::doLoadScene(SceneEntry s) {
    const auto started = std::chrono::steady_clock::now();
    // Cleared before the builder and listeners run, so a load that one of them requests survives
    // and is carried out at the end of a later frame.
    pendingScene_ = -1;
    // Roots are enough, as requestDestroy takes their children along. Flushing before the build
    // means the old scene's last hooks have run before the first new object exists.
    for (GameObject* o : objectList_)
        if (!o->transform().parent() && !o->keptAcrossScenes()) requestDestroy(o, 0.0f);
    flushDestroyed();
    std::erase_if(timedDestroy_, [](const TimedDestroy& t) { return !t.alive(); });
    sceneName_ = s.name;
    sceneIndex_ = s.index;
    // Every scene starts its physics steps in step with its frames, whatever the scenes before it
    // left over: a level plays the same however long the way to it took.
    fixedAccumulator_ = 0.0;
    logInfo(strCat("scene \"", s.name, "\" loading"));
    {
        // When the scope closes, the created and enabled hooks of the new objects run, still
        // inside the measured load time. Their started hooks wait for the next runPendingStarts,
        // so the listeners below come before them.
        BuildScope scope(*this);
        if (s.build) s.build();
    }
    lastSceneLoadMs_ =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    std::erase_if(sceneListeners_, [](const Listener& l) { return l.owned && !l.owner.alive(); });
    // Iterates over a copy, since a listener may register another, which then waits for the next
    // load. Owners are checked again because an earlier listener may have ended one.
    auto listeners = sceneListeners_;
    for (auto& l : listeners)
        if (!l.owned || l.owner.alive()) l.fn(sceneName_, sceneIndex_);
}

// ---- delayed calls ------------------------------------------------------------------------------

void Engine::scheduleCall(Behaviour* owner, std::string_view method, float delay, float repeat) {
    const unsigned long long id = nextCallSeq_++;
    Call c{Ref<Behaviour>(owner),         owner,  std::string(method),
           time_ + std::max(0.0f, delay), repeat, frameCount_};
    callHeap_.push({c.due, id});
    calls_.emplace(id, std::move(c));
}

// Erases from calls_ alone. The heap entry stays behind and is thrown away when it reaches the top
// and its id is no longer found.
void Engine::cancelCalls(const Behaviour* owner, std::string_view method) {
    for (auto it = calls_.begin(); it != calls_.end();) {
        if (it->second.ownerKey == owner && (method.empty() || it->second.method == method)) {
            it = calls_.erase(it);
        } else {
            ++it;
        }
    }
}

bool Engine::hasCall(const Behaviour* owner, std::string_view method) const {
    for (const auto& [id, c] : calls_)
        if (c.ownerKey == owner && (method.empty() || c.method == method)) return true;
    return false;
}

void Engine::runDelayedCalls() {
    // While game time stands still no delayed call runs, not even one with zero delay.
    if (effectiveTimeScale() == 0.0f) return;
    std::vector<HeapEntry> later;
    while (!callHeap_.empty() && callHeap_.top().due <= time_) {
        const HeapEntry top = callHeap_.top();
        callHeap_.pop();
        auto it = calls_.find(top.seq);
        if (it == calls_.end() || it->second.due != top.due) continue;  // cancelled or moved
        Call& c = it->second;
        if (!c.owner.alive()) {
            calls_.erase(it);
            continue;
        }
        if (c.frameScheduled == frameCount_ || !c.owner->isActiveAndEnabled()) {
            // Set aside and pushed back after the loop; putting it back now would bring it
            // straight to the top again and the loop would not end. A call whose owner is inactive
            // keeps its due time and runs once the owner is active.
            later.push_back(top);  // a later frame
            continue;
        }
        Behaviour* b = c.owner.get();
        // Copied because the entry may be gone by the time of the call: erased just below, or
        // cancelled by the method itself.
        const std::string method = c.method;
        if (c.repeat >= 0.0f) {
            // Missed repeats aren't made up. With due 1.0, repeat 0.5 and time 1.7, the next due
            // is max(1.7, 1.5) = 1.7, and the call runs once in a following frame. A repeat of
            // zero is raised to 0.001 s, which in practice means about once a frame.
            c.due = std::max(time_, c.due + std::max(c.repeat, 0.001f));
            c.frameScheduled = frameCount_;
            later.push_back({c.due, top.seq});
        } else {
            calls_.erase(it);
        }
        b->callMethod(method);
    }
    for (const HeapEntry& h : later) callHeap_.push(h);
}

// ---- routines -----------------------------------------------------------------------------------

int Engine::addRoutine(Behaviour* owner, Routine routine) {
    if (!routine.valid()) return 0;
    const int id = nextRoutineId_++;
    routines_.push_back(std::make_unique<RoutineEntry>(
        RoutineEntry{Ref<Behaviour>(owner), owner, id, std::move(routine), frameCount_}));
    RoutineEntry* entry = routines_.back().get();
    // Runs up to the first wait right away, inside the caller. A routine that finishes here
    // returns 0, the same as an invalid one, so there is no id left to stop.
    entry->routine.resume();
    if (entry->routine.done()) {
        entry->stopped = true;
        return 0;
    }
    return id;
}

void Engine::stopRoutine(const Behaviour* owner, int id) {
    for (auto& r : routines_)
        if (r->key == owner && r->id == id) r->stopped = true;
}

void Engine::stopRoutines(const Behaviour* owner) {
    for (auto& r : routines_)
        if (r->key == owner) r->stopped = true;
}

void Engine::runRoutines() {
    // Routines added during the pass lie beyond this count and wait for a later frame.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry* r = routines_[i].get();
        if (r->stopped || r->lastFrame == frameCount_) continue;
        if (!r->owner.alive() || r->owner->destroyRequested()) {
            r->stopped = true;
            continue;
        }
        // Gets both clocks, scaled and unscaled, as the wait itself decides whether it is over.
        if (!r->routine.ready(time_, unscaledTime_)) continue;
        r->lastFrame = frameCount_;
        r->routine.resume();
        // routines_ may have grown: re-fetch by index.
        if (routines_[i]->routine.done()) routines_[i]->stopped = true;
    }
    std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& r) { return r->stopped; });
}

// ---- the frame ----------------------------------------------------------------------------------

void Engine::runPendingStarts() {
    // Loops because a started hook may create or enable further behaviours, which then start in
    // the same call.
    while (!pendingStart_.empty()) {
        std::vector<Behaviour*> list;
        list.swap(pendingStart_);
        for (Behaviour* b : list) {
            // An inactive behaviour is dropped from the queue and queued again when it is next
            // enabled. The started_ test also covers one queued twice, by being switched off and
            // on before its start.
            if (b->started_ || !b->isActiveAndEnabled()) continue;
            b->started_ = true;
            b->lifeStateChanged();
            b->onStarted();
        }
    }
}

namespace {
// The hook of each table, by the table's index.
constexpr unsigned char kTableHook[3] = {1, 2, 4};
}  // namespace

// Slot k of a behaviour is its index in table k, which lets it leave or update its byte without a
// search. Hooks already known to be unused get no slot.
void Engine::addBehaviour(Behaviour& b) {
    for (int k = 0; k < 3; ++k) {
        if (b.unusedHooks_ & kTableHook[k]) continue;
        HookTable& t = hookTables_[k];
        b.slots_[k] = static_cast<std::uint32_t>(t.behaviours.size());
        t.behaviours.push_back(&b);
        t.on.push_back(b.frameHooks_ & kTableHook[k]);
    }
}

// Leaves a null hole instead of erasing, so the other slots and the index of a running pass stay
// valid. The cleared byte is what keeps runHook from calling through the null.
void Engine::leaveHookTable(Behaviour& b, int k) {
    std::uint32_t& slot = b.slots_[k];
    if (slot == Behaviour::kNoSlot) return;
    HookTable& t = hookTables_[k];
    t.behaviours[slot] = nullptr;
    t.on[slot] = 0;
    slot = Behaviour::kNoSlot;
    ++t.holes;
}

void Engine::removeBehaviour(Behaviour& b) {
    for (int k = 0; k < 3; ++k) leaveHookTable(b, k);
}

void Engine::compactBehaviours() {
    // Between frames, once the holes are many: closing them touches every behaviour behind one.
    if (hookPasses_ > 0) return;
    for (int k = 0; k < 3; ++k) {
        HookTable& t = hookTables_[k];
        // Closes the gaps once at least an eighth of the table is holes: with 100 entries, 12
        // holes give 96 < 100 and wait, while 13 give 104 and are closed. The kept entries stay in
        // order.
        if (t.holes == 0 || t.holes * 8 < t.behaviours.size()) continue;
        size_t kept = 0;
        for (size_t i = 0; i < t.behaviours.size(); ++i) {
            Behaviour* b = t.behaviours[i];
            if (!b) continue;
            b->slots_[k] = static_cast<std::uint32_t>(kept);
            t.behaviours[kept] = b;
            t.on[kept] = t.on[i];
            ++kept;
        }
        t.behaviours.resize(kept);
        t.on.resize(kept);
        t.holes = 0;
    }
}

// Must follow each change of frameHooks_, because the frame loops read the byte in the table and
// not the behaviour itself.
void Behaviour::publishHooks() {
    for (int k = 0; k < 3; ++k)
        if (slots_[k] != kNoSlot)
            gameObject()->engine()->hookTables_[k].on[slots_[k]] = frameHooks_ & kTableHook[k];
}

// Gives up a hook for good: unusedHooks_ remembers it, the table slot is left, and the remaining
// hooks are published again.
void Behaviour::dropHook(unsigned char hook) {
    unusedHooks_ |= hook;
    frameHooks_ &= static_cast<unsigned char>(~hook);
    Engine* e = gameObject() ? gameObject()->engine() : nullptr;
    for (int k = 0; k < 3; ++k)
        if (kTableHook[k] == hook && e) e->leaveHookTable(*this, k);
    publishHooks();
}

// Walks the one table that belongs to Hook, with the mapping matching kTableHook. The pass count
// stops compactBehaviours from moving entries under the index, even if a hook leads to a flush.
template <unsigned char Hook, void (Behaviour::*Fn)()>
void Engine::runHook() {
    // By index, up to the size at the start: behaviours added during the pass wait for the next;
    // one whose hook is switched on during the pass (enabled by an earlier one) runs in it.
    HookTable& t = hookTables_[Hook == 1 ? 0 : Hook == 2 ? 1 : 2];
    ++hookPasses_;
    for (size_t i = 0, n = t.behaviours.size(); i < n; ++i)
        if (t.on[i]) (t.behaviours[i]->*Fn)();
    --hookPasses_;
}

void Engine::frame(float dt) {
    // A long stall is cut to 0.1 s, so both clocks fall behind real time rather than leap;
    // negative input counts as zero.
    dt = std::clamp(dt, 0.0f, kMaxFrameTime);
    unscaledDelta_ = dt;
    deltaTime_ = dt * effectiveTimeScale();
    time_ += deltaTime_;
    unscaledTime_ += dt;
    ++frameCount_;

    // By index: button handlers run here and may add a system (the tween helpers do).
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->beginFrame(dt);
    runPendingStarts();

    fixedAccumulator_ += deltaTime_;
    int steps = 0;
    constexpr double kFixed = fixedDeltaTime();
    // The small tolerance lets a step run when rounding leaves the sum a hair below 0.02.
    while (fixedAccumulator_ >= kFixed - 1e-9 && steps < kMaxFixedStepsPerFrame) {
        inFixedStep_ = true;
        // Behaviours made by the previous step's hooks get their started hook before their first
        // fixed update.
        runPendingStarts();
        runHook<Behaviour::kHookFixedUpdate, &Behaviour::onFixedUpdate>();
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->fixedStep(fixedDeltaTime());
        inFixedStep_ = false;
        fixedAccumulator_ -= kFixed;
        ++steps;
    }
    // Drops the backlog past one step. At scale 2 a 0.1 s frame adds 0.2 s: five steps use 0.1,
    // and the remaining 0.1 is cut to 0.02, so physics lags behind game time rather than piling up
    // work.
    if (steps == kMaxFixedStepsPerFrame && fixedAccumulator_ > kFixed) fixedAccumulator_ = kFixed;

    runPendingStarts();
    runHook<Behaviour::kHookUpdate, &Behaviour::onUpdate>();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->update(deltaTime_);

    runDelayedCalls();
    runRoutines();

    runTimedDestroys();

    runHook<Behaviour::kHookLateUpdate, &Behaviour::onLateUpdate>();

    // Destruction and scene loading wait until the hook passes, calls and routines above are over,
    // as those still hold pointers to the objects.
    flushDestroyed();
    if (pendingScene_ >= 0) doLoadScene(scenes_[static_cast<size_t>(pendingScene_)]);

    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->endFrame(dt);
    input_.endFrame();
}

void Engine::runFor(float seconds, float dt) {
    // The margin stops rounding from adding a frame: one second at 1/60 gives 60 frames, not 61.
    // dt must be above zero for the loop to end, and above 0.1 each frame is clamped, so the
    // engine's clocks advance by less than seconds.
    for (double t = 0; t < seconds - 1e-6; t += dt) frame(dt);
}

}  // namespace engine
