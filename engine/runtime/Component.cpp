/*
 * Joins a component's own switch to its object's state and decides when the hooks run. A switch
 * flipped while the object is inactive or its scene is being built changes only the flag. Whatever
 * goes through Object() throws as long as the component is unattached.
 */
#include "engine/runtime/Component.h"

#include "engine/runtime/Internal.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/SceneObject.h"

namespace engine {

SceneObject& Component::Object() const {
    if (object_ == nullptr) throw MissingReference("the component is not on an object");
    return *object_;
}

Transform& Component::GetTransform() const { return Object().GetTransform(); }

const std::string& Component::Name() const { return Object().Name(); }

void Component::SetName(std::string name) { Object().SetName(std::move(name)); }

bool Component::IsActiveAndEnabled() const {
    return IsAlive() && enabled_ && object_ != nullptr && object_->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (object_ == nullptr || !object_->ActiveInHierarchy() || destroyed_) return;
    if (ObjectAccess::Building(*object_)) return;  // its hooks run when the build ends
    if (enabled) {
        // A component that was off until now may not have had OnCreated yet, and it has to come
        // before OnEnabled. If it has run, this does nothing.
        ComponentAccess::Create(*this);
        ComponentAccess::Enable(*this);
    } else {
        ComponentAccess::Disable(*this);
    }
}

TaskRef Component::StartTask(Task task) {
    // Enabled() is not asked: a switched-off component on an active object may still start tasks.
    if (object_ == nullptr || !object_->ActiveInHierarchy() || !IsAlive())
        throw std::logic_error("a task can't be started on a component whose object is inactive");
    // it would outlive its owner
    if (destroyed_) throw std::logic_error("a task can't be started on a destroyed component");
    return Object().GetScene().GetRuntime().Tasks().Start(*this, std::move(task));
}

void Component::StopAllTasks() {
    if (auto* rt = Runtime::TryCurrent()) rt->Tasks().StopTasksOf(*this);
}

}  // namespace engine
