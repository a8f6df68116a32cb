#pragma once
// Handles to engine objects that can be destroyed.
//
// Every GameObject and Component derives from Object, which owns a life token. A Ref<T> keeps a
// weak view of that token: once the object has really been destroyed (at the end of the frame in
// which destroy() was asked for) the Ref tests false. Keep a Ref, never a raw pointer, to anything
// that may die before you do.
#include <cstdint>
#include <memory>
#include <type_traits>

namespace engine {

class Object {
  public:
    Object() : life_(std::make_shared<char>(0)) {}
    // A copy is a new object with a life of its own.
    Object(const Object&) : life_(std::make_shared<char>(0)) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { ++livesEnded_; }

    // Grows whenever any object's life ends (destroyed at the end of a frame, or freed). Objects
    // live on the main thread only.
    static std::uint64_t livesEnded() { return livesEnded_; }

    // True once destroy() was asked for; the object stays usable until the end of the frame.
    bool destroyRequested() const { return destroyRequested_; }
    std::weak_ptr<char> lifeToken() const { return life_; }

  protected:
    friend class Engine;
    friend class GameObject;
    void markDestroyRequested() { destroyRequested_ = true; }
    void endLife() {
        life_.reset();
        ++livesEnded_;
    }

  private:
    std::shared_ptr<char> life_;
    bool destroyRequested_ = false;
    static inline std::uint64_t livesEnded_ = 0;
};

template <typename T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) life_ = static_cast<const Object*>(p)->lifeToken();
    }
    template <typename U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : ptr_(other.ptr_), life_(other.life_), aliveAt_(other.aliveAt_) {}

    // The referenced object exists and has not been destroyed. The life token (a cache miss in
    // loops over many objects) is read only when some object's life ended since it was last
    // found alive.
    bool alive() const {
        if (!ptr_) return false;
        const std::uint64_t now = Object::livesEnded();
        if (aliveAt_ == now) return true;
        if (life_.expired()) return false;
        aliveAt_ = now;
        return true;
    }
    explicit operator bool() const { return alive(); }

    // Null once the object is dead.
    T* get() const { return alive() ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }

    void reset() {
        ptr_ = nullptr;
        life_.reset();
        aliveAt_ = kNever;
    }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

  private:
    template <typename U>
    friend class Ref;
    static constexpr std::uint64_t kNever = ~std::uint64_t{0};
    T* ptr_ = nullptr;
    std::weak_ptr<char> life_;
    mutable std::uint64_t aliveAt_ = kNever;  // Object::livesEnded() when last found alive
};

// A live pointer test that works for both raw pointers and Refs: the game's presence tests.
template <typename T>
bool isAlive(const Ref<T>& r) {
    return r.alive();
}

}  // namespace engine
