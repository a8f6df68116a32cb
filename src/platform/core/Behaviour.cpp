/*
 * Gives behaviours pooled memory, keeps each one's table of named methods, and hands delayed calls
 * and routines to the engine. Names registered with method() are what callMethod() runs and what
 * invokeRepeating() checks before it schedules. Scheduling and routines reach the engine through
 * gameObject(), so they need a behaviour that is on an object: without one, starting something is
 * reported as misuse, while cancelling or querying quietly does nothing.
 */
#include "platform/core/Behaviour.h"

#include "platform/core/Assert.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

#include <mutex>
#include <new>
#include <vector>

namespace engine {

namespace {

// Blocks of whole cache lines, handed out in order from 64 KiB slabs, one free list per size.
// The slabs live as long as the program. Under the address sanitizer every behaviour is its own
// allocation, so that use after free is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kLine = 64;
constexpr std::size_t kMaxLines = 16;  // bigger behaviours are allocated one by one
constexpr std::size_t kSlab = 64 * 1024;

class BehaviourPool {
public:
    // Reuses the most recently freed block of this size, else cuts the next one from the size's
    // current slab. lines indexes sizes_, so it must not exceed kMaxLines.
    void* take(std::size_t lines) {
        std::lock_guard lock(mutex_);
        Size& s = sizes_[lines];
        if (s.free) {
            Block* b = s.free;
            s.free = b->next;
            return b;
        }
        const std::size_t bytes = lines * kLine;
        // Also true on the first request, when left is 0. A tail too short for a block is
        // abandoned: blocks of 3 lines take 192 bytes, so a slab yields 341 and leaves 64 bytes
        // over.
        if (s.left < bytes) {
            s.next = static_cast<char*>(::operator new(kSlab, std::align_val_t{kLine}));
            s.left = kSlab;
            slabs_.push_back(s.next);
        }
        void* p = s.next;
        s.next += bytes;
        s.left -= bytes;
        return p;
    }
    void give(void* p, std::size_t lines) {
        std::lock_guard lock(mutex_);
        Size& s = sizes_[lines];
        // The link is written into the freed block itself, so the free list needs no memory of its
        // own.
        s.free = new (p) Block{s.free};
    }

private:
    struct Block {
        Block* next;
    };
    struct Size {
        Block* free = nullptr;
        char* next = nullptr;
        std::size_t left = 0;
    };
    std::mutex mutex_;
    Size sizes_[kMaxLines + 1];
    std::vector<char*> slabs_;
};

// Never destroyed: behaviours may be freed during the program's exit.
BehaviourPool& pool() {
    static BehaviourPool* p = new BehaviourPool;
    return *p;
}

// Rounds up to whole lines: 64 bytes give 1, 65 give 2, and 1025 give 17, which is past kMaxLines
// and so bypasses the pool.
std::size_t linesFor(std::size_t size) { return (size + kLine - 1) / kLine; }

}  // namespace

void* Behaviour::operator new(std::size_t size) {
    const std::size_t lines = linesFor(size);
    if (!kPooled || lines > kMaxLines) return ::operator new(size, std::align_val_t{kLine});
    return pool().take(lines);
}

// The virtual destructor makes size that of the most derived class, the same as operator new got,
// so the block returns by the route it came from.
void Behaviour::operator delete(void* p, std::size_t size) {
    if (!p) return;
    const std::size_t lines = linesFor(size);
    if (!kPooled || lines > kMaxLines) return ::operator delete(p, std::align_val_t{kLine});
    pool().give(p, lines);
}

Behaviour::~Behaviour() = default;

// Registering a name again replaces its function, so names in the table stay unique.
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
            // Leaves at once: the call may have grown the table, which would invalidate m and the
            // loop.
            return true;
        }
    }
    return false;
}

void Behaviour::invoke(std::string_view name, float delay) { invokeRepeating(name, delay, -1.0f); }

void Behaviour::invokeRepeating(std::string_view name, float delay, float repeat) {
    if (!DS_CHECK(gameObject(), "invoke on a behaviour that is not on an object")) return;
    // Checked when scheduling, so the method must already be registered by then.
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
    // An empty name stands for all of this behaviour's calls.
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
