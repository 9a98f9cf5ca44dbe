#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>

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

namespace detail {

// Copying a template must leave the copy's references into the copied tree
// pointing at the copies, as a scene author expects. While a component is
// being copied, every Ref made is noted here; once the whole tree is copied,
// Apply() points the surviving ones at the copies of their targets.
class RefRemap {
public:
    using Retarget = void (*)(void* ref, const RefRemap& map);
    struct Target {
        const Live* original;
        const Live* copy;
        std::weak_ptr<const void> token;
    };

    // The remap that notes Refs being made right now, if any.
    static inline RefRemap* active = nullptr;

    void Note(void* ref, Retarget retarget) { notes_[ref] = retarget; }
    void Forget(void* ref) { notes_.erase(ref); }
    void Add(const Live& original, const Live& copy) {
        targets_[original.Token()] = Target{&original, &copy, copy.Token()};
    }
    const Target* Find(const std::weak_ptr<const void>& token) const {
        auto it = targets_.find(token);
        return it == targets_.end() ? nullptr : &it->second;
    }
    void Apply() const {
        for (auto& [ref, retarget] : notes_) retarget(ref, *this);
    }

    // Notes the Refs made while it lives.
    class Scope {
    public:
        explicit Scope(RefRemap& remap) : previous_(active) { active = &remap; }
        ~Scope() { active = previous_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        RefRemap* previous_;
    };

private:
    std::unordered_map<void*, Retarget> notes_;
    std::map<std::weak_ptr<const void>, Target, std::owner_less<>> targets_;
};

}  // namespace detail

// A scene reference: false when unset or when its target was destroyed;
// dereferencing it then throws MissingReference.
template <class T>
class Ref {
public:
    Ref() { Note(); }
    Ref(std::nullptr_t) { Note(); }
    Ref(T* p) : ptr_(p) {
        if (p) token_ = static_cast<const Live*>(p)->Token();
        Note();
    }
    Ref(T& p) : Ref(&p) {}
    Ref(const Ref& other) : ptr_(other.ptr_), token_(other.token_) { Note(); }
    Ref(Ref&& other) noexcept : ptr_(other.ptr_), token_(std::move(other.token_)) { Note(); }
    template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>) Ref(const Ref<U>& other)
        : ptr_(other.Raw()), token_(other.TokenOf()) {
        Note();
    }
    Ref& operator=(const Ref&) = default;
    Ref& operator=(Ref&&) noexcept = default;
    ~Ref() {
        if (auto* remap = detail::RefRemap::active) remap->Forget(this);
    }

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
        if (ptr_ == nullptr) throw MissingReference("a scene reference is not set");
        if (token_.expired())
            throw MissingReference("a scene reference points at something that has been destroyed");
        return ptr_;
    }

    void Note() {
        if (auto* remap = detail::RefRemap::active) remap->Note(this, &Ref::Retarget);
    }

    // The copy has the same type as its original, so the target's place
    // inside its copy is the same as inside the original.
    static void Retarget(void* self, const detail::RefRemap& map) {
        auto& ref = *static_cast<Ref*>(self);
        if (ref.ptr_ == nullptr) return;
        const auto* target = map.Find(ref.token_);
        if (target == nullptr) return;
        auto offset = reinterpret_cast<const char*>(ref.ptr_) -
                      reinterpret_cast<const char*>(target->original);
        ref.ptr_ = reinterpret_cast<T*>(
            const_cast<char*>(reinterpret_cast<const char*>(target->copy) + offset));
        ref.token_ = target->token;
    }

    T* ptr_ = nullptr;
    std::weak_ptr<const void> token_;
};

}  // namespace engine
