/*
 * Runs component hooks behind Guard and keeps the flags that decide which hook may run, so a
 * failing hook never stops its caller. A component goes through Attached, Create, Enable and
 * Start, then ticks while enabled, and ends with Destroyed. The object helpers give out snapshots
 * and move ownership between lists.
 */
#pragma once

// Runtime-internal access to component hooks and state.

#include <memory>
#include <vector>

#include "engine/runtime/Component.h"
#include "engine/runtime/Guard.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneObject.h"

namespace engine {

struct ComponentAccess {
    static void Create(Component& c) {
        if (c.created_) return;
        // Set before the hook runs, so a hook that leads back here is not run twice, and one that
        // throws is not tried again.
        c.created_ = true;
        Guard([&] { c.OnCreated(); });
    }
    static void Enable(Component& c) {
        if (c.liveEnabled_ || !c.enabled_ || c.destroyed_) return;
        // Also set first: if OnEnabled switches the component off, Disable finds the flag and runs
        // the matching OnDisabled.
        c.liveEnabled_ = true;
        Guard([&] { c.OnEnabled(); });
    }
    static void Disable(Component& c) {
        if (!c.liveEnabled_) return;
        c.liveEnabled_ = false;
        Guard([&] { c.OnDisabled(); });
    }
    static void Attached(Component& c) {
        Guard([&] { c.OnAttached(); });
    }
    static void Destroyed(Component& c) {
        if (c.destroyed_) return;
        Disable(c);
        // Set before the tasks are stopped, because StartTask refuses a destroyed component: no
        // new task can slip in afterwards, not even from OnDestroyed. Disable has to come earlier,
        // so that OnDisabled still sees a component not yet destroyed.
        c.destroyed_ = true;
        // a task must never outlive the component it belongs to
        c.StopAllTasks();
        // A component that never had OnCreated gets no OnDestroyed either.
        if (c.created_) Guard([&] { c.OnDestroyed(); });
        c.Kill();
    }
    // Start itself checks nothing, so ask this first. Nothing here resets started_: switching off
    // and on again does not bring a second OnStart.
    static bool NeedsStart(const Component& c) { return !c.started_ && c.liveEnabled_; }
    static void Start(Component& c) {
        c.started_ = true;
        Guard([&] { c.OnStart(); });
    }
    static bool Ticks(const Component& c) { return c.started_ && c.liveEnabled_; }
    static void Frame(Component& c) {
        Guard([&] { c.OnFrame(); });
    }
    static void FixedStep(Component& c) {
        Guard([&] { c.OnFixedStep(); });
    }
    static bool Live(const Component& c) { return c.created_ && !c.destroyed_; }
    static void Pause(Component& c, bool p) {
        Guard([&] { c.OnPause(p); });
    }
    static void Focus(Component& c, bool f) {
        Guard([&] { c.OnFocus(f); });
    }
    static void SetObject(Component& c, SceneObject* o) { c.object_ = o; }
    static void SetCloner(Component& c, std::unique_ptr<Component> (*cl)(const Component&)) {
        c.cloner_ = cl;
    }
    static auto Cloner(const Component& c) { return c.cloner_; }
};

struct ObjectAccess {
    static void KillObject(SceneObject& o) { o.Kill(); }
    static void Activate(SceneObject& o) { o.BecameActive(); }
    static bool Building(const SceneObject& o) { return o.scene_->building_; }
    // Snapshots, for walks during which hooks may add or remove things.
    static std::vector<Ref<Component>> ComponentRefs(const SceneObject& o) {
        std::vector<Ref<Component>> out;
        out.reserve(o.components_.size());
        for (auto& c : o.components_) out.emplace_back(c.get());
        return out;
    }
    static std::vector<Ref<SceneObject>> ChildRefs(const SceneObject& o) {
        std::vector<Ref<SceneObject>> out;
        out.reserve(o.children_.size());
        for (auto& k : o.children_) out.emplace_back(k.get());
        return out;
    }
    static std::vector<std::unique_ptr<Component>>& Components(SceneObject& o) {
        return o.components_;
    }
    // Takes the object out of its parent's (or the scene's) list.
    static std::unique_ptr<SceneObject> Detach(SceneObject& o) {
        // An object without a parent is looked for among its scene's roots.
        auto& from = o.parent_ ? o.parent_->children_ : o.scene_->roots_;
        for (auto it = from.begin(); it != from.end(); ++it) {
            if (it->get() == &o) {
                // Moved out before the erase, which would otherwise destroy the object. The caller
                // now owns it, and dropping the result destroys it; its parent_ still holds the
                // old value.
                auto owned = std::move(*it);
                from.erase(it);
                return owned;
            }
        }
        return nullptr;
    }
};

}  // namespace engine
