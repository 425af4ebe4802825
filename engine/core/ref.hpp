#pragma once
#include <memory>
#include <type_traits>

namespace fl {

// Anything a safe reference can point at: objects and components. The token dies with the
// thing, so every Ref to it reads as empty from that moment on.
class Lived {
public:
    Lived() : life_(std::make_shared<char>(0)) {}
    Lived(const Lived&) = delete;
    Lived& operator=(const Lived&) = delete;
    virtual ~Lived() = default;

    std::weak_ptr<char> lifeToken() const { return life_; }
    bool alive() const { return life_ != nullptr; }

protected:
    void endLife() { life_.reset(); }

private:
    std::shared_ptr<char> life_;
};

// A safe handle: never dangles. Game code keeps these across frames instead of raw pointers.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) life_ = static_cast<const Lived*>(p)->lifeToken();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

    T* get() const { return (ptr_ && !life_.expired()) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<char> life_;
};

}  // namespace fl
