#pragma once

#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Transform.h"

namespace engine {

class Scene;

class SceneObject : public Live {
public:
    SceneObject(Scene& scene, std::string name, std::unique_ptr<Transform> transform);
    ~SceneObject() override;
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    bool ActiveSelf() const { return active_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    Scene& GetScene() const { return *scene_; }
    SceneObject* Parent() const { return parent_; }
    std::size_t ChildCount() const { return children_.size(); }
    // Throws std::out_of_range past the last child.
    SceneObject& GetChild(std::size_t index) const;
    // Moves this object under `parent` (nullptr: the scene's root), keeping
    // its local position, rotation and scale.
    void SetParent(SceneObject* parent);

    Transform& GetTransform() const { return *static_cast<Transform*>(components_.front().get()); }

    template <class T>
    T& AddComponent();
    template <class T>
    T* GetComponent() const;
    // For a component that must be there: throws MissingReference with
    // "object 'Video' has no " and `what` when it is not.
    template <class T>
    T& NeedComponent(const std::string& what) const {
        if (T* found = GetComponent<T>()) return *found;
        throw MissingReference("object '" + name_ + "' has no " + what);
    }
    // The first T on this object or, failing that, on its nearest ancestor
    // that has one; objects not active in the hierarchy (this one included)
    // are passed over.
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    friend class Scene;
    friend class Runtime;
    friend struct ObjectAccess;

    Component& Attach(std::unique_ptr<Component> c,
                      std::unique_ptr<Component> (*cloner)(const Component&));
    void BecameActive();    // this subtree became active in hierarchy
    void BecameInactive();  // this subtree stopped being active in hierarchy

    Scene* scene_;
    std::string name_;
    bool active_ = true;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<SceneObject>> children_;
};

namespace detail {
template <class T>
std::unique_ptr<Component> Clone(const Component& c) {
    if constexpr (std::is_copy_constructible_v<T>) {
        return std::make_unique<T>(static_cast<const T&>(c));
    } else {
        throw std::logic_error("this component cannot be copied");
    }
}

template <class T>
concept HasRequires = requires {
    typename T::Requires;
};

template <class Tuple, std::size_t... I>
void AddRequired(SceneObject& o, std::index_sequence<I...>);
}  // namespace detail

template <class T>
T& SceneObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    if constexpr (detail::HasRequires<T>) {
        using R = typename T::Requires;
        detail::AddRequired<R>(*this, std::make_index_sequence<std::tuple_size_v<R>>{});
    }
    return static_cast<T&>(Attach(std::make_unique<T>(), &detail::Clone<T>));
}

template <class T>
T* SceneObject::GetComponent() const {
    for (auto& c : components_) {
        if (c->IsAlive())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (auto* o = this; o; o = o->parent_) {
        if (!o->ActiveInHierarchy()) continue;
        if (auto* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

namespace detail {
template <class Tuple, std::size_t... I>
void AddRequired(SceneObject& o, std::index_sequence<I...>) {
    (
        [&] {
            using R = std::tuple_element_t<I, Tuple>;
            if (!o.GetComponent<R>()) o.AddComponent<R>();
        }(),
        ...);
}
}  // namespace detail

template <class T>
T* Component::GetComponent() const {
    return Object().GetComponent<T>();
}

template <class T>
T* Component::GetComponentInParent() const {
    return Object().GetComponentInParent<T>();
}

}  // namespace engine
