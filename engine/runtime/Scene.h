#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/Ref.h"
#include "engine/runtime/SceneObject.h"

namespace engine {

class Runtime;

// The showing scene: its root objects, in order.
class Scene {
public:
    Scene(Runtime& runtime, std::string name) : runtime_(&runtime), name_(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    Runtime& GetRuntime() const { return *runtime_; }

    // A new active object under `parent` (nullptr: at the root), with that kind of transform.
    template <class TransformKind = Transform>
    SceneObject& Create(std::string name, SceneObject* parent = nullptr) {
        return Add(std::move(name), parent, std::make_unique<TransformKind>());
    }

    std::size_t RootCount() const { return roots_.size(); }
    SceneObject& GetRoot(std::size_t i) const { return *roots_.at(i); }

    // The first object of that name that is active in the hierarchy,
    // depth first in scene order.
    SceneObject* Find(const std::string& name) const;

    // Calls f for every object, depth first, parents before children.
    template <class F>
    void ForEach(F&& f) const {
        for (std::size_t i = 0; i < roots_.size(); ++i) Walk(*roots_[i], f);
    }

    // The first T that is active and enabled, in the same order.
    template <class T>
    T* FindComponent() const {
        T* found = nullptr;
        ForEach([&](SceneObject& o) {
            if (found != nullptr) return;
            if (T* c = o.GetComponent<T>(); c && c->IsActiveAndEnabled()) found = c;
        });
        return found;
    }

private:
    friend class SceneObject;
    friend class Runtime;
    friend struct ObjectAccess;

    SceneObject& Add(std::string name, SceneObject* parent, std::unique_ptr<Transform> transform);
    // Disables, then destroys, every object; the scene stays the running one
    // meanwhile, so hooks can still find its objects.
    void TearDown();

    template <class F>
    static void Walk(SceneObject& o, F& f) {
        f(o);
        for (std::size_t i = 0; i < o.ChildCount(); ++i) Walk(o.GetChild(i), f);
    }

    Runtime* runtime_;
    std::string name_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    // While its builder runs, objects collect their components and fields;
    // the hooks run once the builder has returned.
    bool building_ = false;
};

// Free functions that work on the running runtime's scene.
SceneObject* FindObject(const std::string& name);
// Deep copy of `original` (its children and components) placed under
// `parent`, keeping local position, rotation, scale and the active flag.
SceneObject& Copy(const SceneObject& original, Transform* parent);
// Destroys the object and its subtree at once: components are disabled and
// destroyed, tasks end, every Ref to them turns false.
void Destroy(SceneObject& object);
void LoadScene(const std::string& name);

}  // namespace engine
