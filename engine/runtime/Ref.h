#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace engine {

// Thrown when a scene reference is unset or its target is gone.
class MissingReference : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Liveness token of an engine thing. A copy is a new thing with a token of
// its own; Kill() makes every Ref to it false at once.
class Live {
public:
    Live() : token_(std::make_shared<char>(0)) {}
    Live(const Live&) : Live() {}
    Live& operator=(const Live&) { return *this; }
    virtual ~Live() = default;

    bool IsAlive() const { return token_ != nullptr; }
    std::weak_ptr<const void> Token() const { return token_; }

protected:
    void Kill() { token_.reset(); }

private:
    std::shared_ptr<char> token_;
};

// A scene reference: false when unset or when its target was destroyed;
// dereferencing it then throws MissingReference.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) token_ = static_cast<const Live*>(p)->Token();
    }
    Ref(T& p) : Ref(&p) {}
    template <class U>
        requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
    Ref(const Ref<U>& other) : ptr_(other.Raw()), token_(other.TokenOf()) {}

    explicit operator bool() const { return ptr_ != nullptr && !token_.expired(); }
    T* Get() const { return *this ? ptr_ : nullptr; }
    T& operator*() const { return *Checked(); }
    T* operator->() const { return Checked(); }
    void Reset() { *this = Ref(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }

    // For conversions between Ref types only.
    T* Raw() const { return ptr_; }
    const std::weak_ptr<const void>& TokenOf() const { return token_; }

private:
    T* Checked() const {
        if (ptr_ == nullptr) throw MissingReference("UnassignedReference: a scene reference is not set");
        if (token_.expired())
            throw MissingReference("MissingReference: the referenced object has been destroyed");
        return ptr_;
    }

    T* ptr_ = nullptr;
    std::weak_ptr<const void> token_;
};

}  // namespace engine
