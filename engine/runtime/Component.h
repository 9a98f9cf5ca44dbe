#pragma once

#include <functional>
#include <memory>
#include <string>
#include <tuple>

#include "engine/runtime/Ref.h"
#include "engine/runtime/Task.h"

namespace engine {

class SceneObject;
class Transform;
class Runtime;

// Base of everything that sits on a scene object. The runtime calls the hooks;
// a failure thrown from a hook is logged and goes no further.
//
// A component class that needs another on its object says so with
//     using Requires = std::tuple<Other>;
// and AddComponent adds the other first.
class Component : public Live {
public:
    Component() = default;
    // A copy is a fresh, unattached component with the same field values.
    Component(const Component& other) : Live(other), enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    SceneObject& Object() const;
    Transform& GetTransform() const;
    const std::string& Name() const;
    // Naming a component names its scene object.
    void SetName(std::string name);

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool Started() const { return started_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInParent() const;

    // Runs the task's first step now, inside this call; the task belongs to
    // this component from then on.
    TaskRef StartTask(Task task);
    void StopAllTasks();

protected:
    // When the component is put on an object (added or copied), before any
    // other hook; the object's other components are already there.
    virtual void OnAttached() {}
    virtual void OnCreated() {}
    virtual void OnEnabled() {}
    virtual void OnStart() {}
    virtual void OnFrame() {}
    virtual void OnFixedStep() {}
    virtual void OnPause(bool paused) { (void)paused; }
    virtual void OnFocus(bool focused) { (void)focused; }
    virtual void OnDisabled() {}
    virtual void OnDestroyed() {}

private:
    friend class SceneObject;
    friend class Runtime;
    friend struct ComponentAccess;

    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;      // OnCreated has run
    bool liveEnabled_ = false;  // OnEnabled has run without a matching OnDisabled
    bool started_ = false;
    bool destroyed_ = false;
    std::unique_ptr<Component> (*cloner_)(const Component&) = nullptr;
};

}  // namespace engine
