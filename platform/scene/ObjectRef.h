#pragma once
// Weak references to scene objects and components. They read as none from the moment
// the object is destroyed, even though its memory is freed only at the end of the frame.
#include <memory>

namespace eng {

class SceneObject;
class Component;

bool IsAlive(const SceneObject* object);
bool IsAlive(const Component* component);

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const std::shared_ptr<T>& p) : ptr(p), raw(p.get()) {}
    template <class U>
    Ref(const Ref<U>& other) : ptr(other.Weak()), raw(other.raw) {}

    // The object, or nullptr when it is gone or destroyed. Valid for the current frame. The
    // engine is single-threaded: while the weak reference has not expired the object is
    // there, so no shared pointer has to be made to look at it.
    T* Get() const { return !ptr.expired() && IsAlive(raw) ? raw : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() {
        ptr.reset();
        raw = nullptr;
    }
    const std::weak_ptr<T>& Weak() const { return ptr; }

    // Identity: two references are equal when they name the same object (alive or not).
    bool operator==(const Ref& other) const { return !ptr.owner_before(other.ptr) && !other.ptr.owner_before(ptr); }
    bool Is(const T* object) const { return object && Get() == object; }

private:
    template <class U>
    friend class Ref;
    std::weak_ptr<T> ptr;
    T* raw = nullptr;
};

using ObjectRef = Ref<SceneObject>;

}  // namespace eng
