/*
 * Holds an object's place in the tree and turns changes to it into component hooks. Whether an
 * object is active is worked out from its ancestors on demand; SetActive() and SetParent() run
 * hooks only when that result flips, and Attach() brings a new component up to its object's state.
 * Parents own their children and the scene owns its roots, so moving an object passes its owning
 * pointer from one list to another.
 */
#include "engine/runtime/SceneObject.h"

#include <stdexcept>
#include <typeinfo>

#include "engine/runtime/Internal.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Scene.h"

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string name, std::unique_ptr<Transform> transform)
    : scene_(&scene), name_(std::move(name)) {
    ComponentAccess::SetObject(*transform, this);
    // The transform stays at index 0; Attach() and the copying of objects rely on it.
    components_.push_back(std::move(transform));
}

SceneObject::~SceneObject() = default;

bool SceneObject::ActiveInHierarchy() const {
    // a dead ancestor counts: a hook may have made this object while it died
    for (auto* o = this; o; o = o->parent_)
        if (!o->active_ || !o->IsAlive()) return false;
    return true;
}

void SceneObject::SetActive(bool active) {
    if (active_ == active) return;
    // Under an inactive parent only the flag changes: the object was inactive before and still is,
    // and its hooks run when the parent comes alive.
    bool parentActive = parent_ == nullptr || parent_->ActiveInHierarchy();
    active_ = active;
    if (!parentActive || !IsAlive()) return;
    if (active)
        BecameActive();
    else
        BecameInactive();
}

void SceneObject::BecameActive() {
    if (scene_->building_) return;  // the scene's builder activates it when done
    // snapshots: a hook may add or destroy components or children
    for (auto& r : ObjectAccess::ComponentRefs(*this)) {
        // An earlier hook may have switched the object off again; the remaining components must
        // then stay down.
        if (!r || !ActiveInHierarchy()) continue;
        ComponentAccess::Create(*r);
        ComponentAccess::Enable(*r);
    }
    for (auto& k : ObjectAccess::ChildRefs(*this))
        if (k && k->active_ && ActiveInHierarchy()) k->BecameActive();
}

void SceneObject::BecameInactive() {
    for (auto& r : ObjectAccess::ComponentRefs(*this)) {
        if (!r || ActiveInHierarchy()) continue;
        ComponentAccess::Disable(*r);
        r->StopAllTasks();
    }
    for (auto& k : ObjectAccess::ChildRefs(*this))
        if (k && k->active_ && !ActiveInHierarchy()) k->BecameInactive();
}

SceneObject& SceneObject::GetChild(std::size_t index) const {
    if (index >= children_.size())
        throw std::out_of_range("object '" + name_ + "' has no child " + std::to_string(index));
    return *children_[index];
}

void SceneObject::SetParent(SceneObject* parent) {
    if (!IsAlive()) throw std::logic_error("can't move '" + name_ + "': it has been destroyed");
    if (parent && !parent->IsAlive())
        throw std::logic_error("can't move '" + name_ + "' under '" + parent->name_ +
                               "': it has been destroyed");
    if (parent == parent_) return;
    // Moving under itself or a descendant would cut the subtree off from the scene and make walks
    // up the parents endless.
    for (auto* p = parent; p; p = p->parent_)
        if (p == this) throw std::logic_error("an object can't be its own ancestor");
    bool wasActive = ActiveInHierarchy();
    auto& from = parent_ ? parent_->children_ : scene_->roots_;
    std::unique_ptr<SceneObject> self;
    for (auto it = from.begin(); it != from.end(); ++it) {
        if (it->get() == this) {
            // The list holds the owning pointer, so it is moved out before the erase, which would
            // otherwise delete this object.
            self = std::move(*it);
            from.erase(it);
            break;
        }
    }
    if (!self) throw std::logic_error("'" + name_ + "' is not in its parent's list");
    parent_ = parent;
    (parent ? parent->children_ : scene_->roots_).push_back(std::move(self));
    // Hooks run only once the object is in its new list, and not at all when both places are
    // equally active.
    bool nowActive = ActiveInHierarchy();
    if (wasActive && !nowActive) BecameInactive();
    if (!wasActive && nowActive) BecameActive();
}

Component& SceneObject::Attach(std::unique_ptr<Component> c,
                               std::unique_ptr<Component> (*cloner)(const Component&)) {
    Component& ref = *c;
    ComponentAccess::SetObject(ref, this);
    ComponentAccess::SetCloner(ref, cloner);
    if (auto* t = dynamic_cast<Transform*>(&ref)) {
        // a special kind of transform takes the place of a plain one; an object
        // never has two transforms
        auto& old = static_cast<Transform&>(*components_.front());
        // Only a plain transform can be replaced, and only by a derived kind: the first special
        // one is accepted, a second one throws.
        if (typeid(old) != typeid(Transform) || typeid(*t) == typeid(Transform))
            throw std::logic_error("can't add a second transform to '" + name_ + "'");
        t->localPosition = old.localPosition;
        t->localRotation = old.localRotation;
        t->localScale = old.localScale;
        t->localShear = old.localShear;
        ComponentAccess::Destroyed(old);
        // whoever still holds the old one may use it until the frame ends
        auto replaced = std::move(components_.front());
        components_.front() = std::move(c);
        if (auto* rt = Runtime::TryCurrent()) rt->Bury(std::move(replaced));
    } else {
        components_.push_back(std::move(c));
    }
    ComponentAccess::Attached(ref);
    // On an inactive object, or while the scene is being built, Create and Enable are left to a
    // later BecameActive().
    if (ActiveInHierarchy() && !scene_->building_) {
        ComponentAccess::Create(ref);
        ComponentAccess::Enable(ref);
    }
    return ref;
}

}  // namespace engine
