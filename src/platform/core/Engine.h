#pragma once
// The engine: owns the objects, the systems, time, input, randomness and the scenes, and runs the
// frame. One Engine exists at a time (tests make their own); Engine::current() finds it.
//
// One frame, Engine::frame(dt):
//   0. systems' beginFrame (the UI turns the frame's input into presses and axes)
//   1. pending started hooks
//   2. as many fixed steps as the accumulated game time needs (step 0.02 s, at most 5 a frame):
//      each runs fixedUpdate of every behaviour, then the systems' fixedStep (physics steps and
//      delivers contacts)
//   3. pending started hooks of behaviours that appeared in step 2, then update of every behaviour
//   4. systems' update (tweens, navigation agents, animation, audio)
//   5. due delayed calls, then routines whose wait is over
//   6. lateUpdate of every behaviour
//   7. deferred changes: destructions, then a requested scene load
//   8. systems' endFrame (drawing), then the input's per-frame edges are cleared
#include <functional>
#include <map>
#include <memory>
#include <queue>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/DesignScreen.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/System.h"
#include "platform/input/Input.h"

namespace engine {

class Behaviour;
class Routine;

class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static bool exists();

    // ---- the loop ---------------------------------------------------------------------------
    // Runs one frame of `unscaledDt` real seconds (clamped to 0.1 s).
    void frame(float unscaledDt);
    // Runs frames of `dt` until `seconds` of real time have passed.
    void runFor(float seconds, float dt = 1.0f / 60.0f);

    // ---- time -------------------------------------------------------------------------------
    float deltaTime() const { return deltaTime_; }  // scaled frame time
    float unscaledDeltaTime() const { return unscaledDelta_; }
    static constexpr float fixedDeltaTime() { return 0.02f; }
    double time() const { return time_; }  // scaled seconds since start
    double unscaledTime() const { return unscaledTime_; }
    // The time scale the game set (pausing sets 0). Game time advances by the effective scale:
    // this one, or 0 while time is suspended.
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s);
    // Suspension of game time by an overlay (an advert, a system sheet) that must not touch the
    // scale the game set: while at least one suspension is held, game time stands still; when
    // the last is released the game's own scale applies again, unchanged. Calls nest.
    void suspendTime() { ++timeSuspensions_; }
    void resumeTime();
    bool timeSuspended() const { return timeSuspensions_ > 0; }
    float effectiveTimeScale() const { return timeSuspensions_ > 0 ? 0.0f : timeScale_; }
    long long frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }

    // ---- screen -----------------------------------------------------------------------------
    int screenWidth() const { return screenW_; }
    int screenHeight() const { return screenH_; }
    void setScreenSize(int w, int h);

    // ---- objects ----------------------------------------------------------------------------
    // Live objects in creation order (including those asked to be destroyed this frame).
    const std::vector<GameObject*>& objects() const { return objectList_; }
    size_t objectCount() const { return objectList_.size(); }

    // Holds created/enabled hooks of everything made inside the scope until it ends, so that
    // fields can be set first. Scopes nest; scene builders run inside one.
    class BuildScope {
      public:
        explicit BuildScope(Engine& e);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

      private:
        Engine& e_;
    };

    // ---- scenes -----------------------------------------------------------------------------
    using SceneBuilder = std::function<void()>;
    void registerScene(std::string name, int buildIndex, SceneBuilder build);
    // Loads at the end of this frame: destroys every object not kept across scenes, builds the
    // new scene, then tells the scene-loaded listeners. Unknown names are logged and ignored.
    void loadScene(std::string_view name);
    void loadScene(int buildIndex);
    // Loads now (use outside a frame, e.g. at start-up or in tests).
    void loadSceneNow(std::string_view name);
    const std::string& sceneName() const { return sceneName_; }
    // Wall-clock milliseconds the last scene load took (old objects gone, new ones built).
    double lastSceneLoadMs() const { return lastSceneLoadMs_; }
    int sceneBuildIndex() const { return sceneIndex_; }
    // Fraction of the scene available for loading: 1 for every scene shipped with the game, 0
    // for an unknown name.
    float sceneLoadFraction(std::string_view name) const;
    bool hasScene(std::string_view name) const;
    // Listener for "a scene was loaded" (name, build index); dies with `owner` when given.
    void onSceneLoaded(std::function<void(const std::string&, int)> fn, Object* owner = nullptr);

    // ---- systems ----------------------------------------------------------------------------
    // Allowed at any time, also from inside another system's hook (a first tween started from a
    // contact adds the tween system): the frame's system loops go by position.
    template <typename T, typename... Args>
    T& addSystem(Args&&... args) {
        auto p = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *p;
        systemIndex_[std::type_index(typeid(T))] = p.get();
        systems_.push_back(std::move(p));
        return ref;
    }
    template <typename T>
    T* system() const {
        auto it = systemIndex_.find(std::type_index(typeid(T)));
        return it == systemIndex_.end() ? nullptr : static_cast<T*>(it->second);
    }

    Input& input() { return input_; }
    Random& random() { return random_; }

    // ---- scheduler (used through Behaviour) -------------------------------------------------
    void scheduleCall(Behaviour* owner, std::string_view method, float delay, float repeat);
    void cancelCalls(const Behaviour* owner, std::string_view method);  // empty name: all
    bool hasCall(const Behaviour* owner, std::string_view method) const;
    size_t pendingCallCount() const { return calls_.size(); }
    int addRoutine(Behaviour* owner, Routine routine);
    void stopRoutine(const Behaviour* owner, int id);
    void stopRoutines(const Behaviour* owner);

    // ---- used by GameObject / Component -----------------------------------------------------
    GameObject* newObject(std::string name, Transform* parent);
    void requestDestroy(GameObject* o, float delay);
    void requestDestroy(Component* c, float delay);
    void componentAttached(GameObject& o, Component& c);
    void activationChanged(GameObject& o, bool nowActive);
    void componentEnableChanged(Component& c);
    bool lifecycleHeld() const { return buildDepth_ > 0; }

  private:
    struct SceneEntry {
        std::string name;
        int index;
        SceneBuilder build;
    };
    struct Call {
        Ref<Behaviour> owner;
        const Behaviour* ownerKey;
        std::string method;
        double due;
        float repeat;  // < 0: once
        long long frameScheduled;
        bool cancelled = false;
    };
    struct HeapEntry {
        double due;
        unsigned long long seq;
        bool operator>(const HeapEntry& o) const { return due != o.due ? due > o.due : seq > o.seq; }
    };
    struct RoutineEntry;
    // A timed destruction: of `object`, or of `component` when the object is empty.
    struct TimedDestroy {
        Ref<GameObject> object;
        Ref<Component> component;
        double due;
        bool alive() const { return object ? object.alive() : component.alive(); }
    };
    struct Listener {
        std::function<void(const std::string&, int)> fn;
        bool owned;
        Ref<Object> owner;
    };

    void runPendingStarts();
    // A template, so the loop makes a plain virtual call rather than one through a member pointer.
    template <unsigned char Hook, void (Behaviour::*Fn)()>
    void runHook();
    // The tables of behaviours the frame loops walk (see hookTables_).
    void addBehaviour(Behaviour& b);
    void removeBehaviour(Behaviour& b);
    void leaveHookTable(Behaviour& b, int table);
    void compactBehaviours();
    void runDelayedCalls();
    void runRoutines();
    void flushDestroyed();
    void queueTimedDestroy(TimedDestroy entry);
    void runTimedDestroys();
    void doLoadScene(SceneEntry s);  // a copy: the builder may register scenes while it runs
    void releaseHeld();
    const SceneEntry* findScene(std::string_view name) const;

    // Per hook (update, fixed update, late update), the behaviours attached, in the order
    // attached, that have not shown they leave that hook unused (null where one left, until the
    // holes are closed between frames), and beside each whether the hook runs now (its bit of
    // frameHooks_): a frame loop reads the bytes and touches only the behaviours it calls.
    // Declared before the objects, which publish into them while they are freed.
    struct HookTable {
        std::vector<Behaviour*> behaviours;
        std::vector<unsigned char> on;
        size_t holes = 0;
    };
    HookTable hookTables_[3];
    int hookPasses_ = 0;  // frame loops running (the tables are not compacted under them)
    friend class Behaviour;

    std::vector<std::unique_ptr<GameObject>> owned_;
    std::vector<GameObject*> objectList_;
    std::vector<Behaviour*> pendingStart_;
    std::vector<GameObject*> pendingDestroy_;
    std::vector<Component*> pendingComponentDestroy_;
    std::vector<TimedDestroy> timedDestroy_;
    std::vector<Component*> held_;  // created/enabled held by a build scope
    int buildDepth_ = 0;
    bool behavioursDirty_ = false;
    int timeSuspensions_ = 0;
    double lastSceneLoadMs_ = 0.0;

    std::vector<std::unique_ptr<System>> systems_;
    std::unordered_map<std::type_index, System*> systemIndex_;

    std::unordered_map<unsigned long long, Call> calls_;
    std::priority_queue<HeapEntry, std::vector<HeapEntry>, std::greater<>> callHeap_;
    unsigned long long nextCallSeq_ = 1;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    int nextRoutineId_ = 1;

    std::vector<SceneEntry> scenes_;
    std::string sceneName_;
    int sceneIndex_ = -1;
    // Position in scenes_ of the load asked for this frame, -1 for none. A position, not a
    // pointer: registering a scene may grow the table (entries are never removed).
    int pendingScene_ = -1;
    std::vector<Listener> sceneListeners_;

    Input input_;
    Random random_;

    float deltaTime_ = 0.0f, unscaledDelta_ = 0.0f, timeScale_ = 1.0f;
    double time_ = 0.0, unscaledTime_ = 0.0, fixedAccumulator_ = 0.0;
    long long frameCount_ = 0;
    bool inFixedStep_ = false;
    int screenW_ = kDesignScreenWidth, screenH_ = kDesignScreenHeight;
};

// Short static accessors for game code.
struct Time {
    static float deltaTime() { return Engine::current().deltaTime(); }
    static float unscaledDeltaTime() { return Engine::current().unscaledDeltaTime(); }
    static float fixedDeltaTime() { return Engine::fixedDeltaTime(); }
    static float time() { return static_cast<float>(Engine::current().time()); }
    static float unscaledTime() { return static_cast<float>(Engine::current().unscaledTime()); }
    static float timeScale() { return Engine::current().timeScale(); }
    static void setTimeScale(float s) { Engine::current().setTimeScale(s); }
    static long long frameCount() { return Engine::current().frameCount(); }
};

struct Screen {
    static int width() { return Engine::current().screenWidth(); }
    static int height() { return Engine::current().screenHeight(); }
};

struct SceneManager {
    static void loadScene(std::string_view name) { Engine::current().loadScene(name); }
    static void loadScene(int index) { Engine::current().loadScene(index); }
    static const std::string& activeSceneName() { return Engine::current().sceneName(); }
    static int activeSceneBuildIndex() { return Engine::current().sceneBuildIndex(); }
};

}  // namespace engine
