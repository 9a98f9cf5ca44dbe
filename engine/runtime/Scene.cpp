#include "engine/runtime/Scene.h"

#include <functional>
#include <stdexcept>

#include "engine/runtime/Internal.h"
#include "engine/runtime/Runtime.h"

namespace engine {

namespace {

// Hooks called from these walks may add, move or destroy objects, so every
// walk goes over a snapshot and skips what has gone meanwhile.
void DestroyTree(SceneObject& o) {
    // children first, so a parent's hooks still find its subtree gone cleanly
    for (auto& child : ObjectAccess::ChildRefs(o))
        if (child) DestroyTree(*child);
    for (auto& c : ObjectAccess::ComponentRefs(o))
        if (c) ComponentAccess::Destroyed(*c);
    ObjectAccess::KillObject(o);
    // children a hook made under it meanwhile; nothing new can join a dead object
    for (auto& child : ObjectAccess::ChildRefs(o))
        if (child) DestroyTree(*child);
}

void DisableTree(SceneObject& o) {
    if (!o.ActiveInHierarchy()) return;
    for (auto& c : ObjectAccess::ComponentRefs(o))
        if (c) ComponentAccess::Disable(*c);
    for (auto& child : ObjectAccess::ChildRefs(o))
        if (child) DisableTree(*child);
}

std::vector<Ref<SceneObject>> RootRefs(const Scene& scene) {
    std::vector<Ref<SceneObject>> out;
    for (std::size_t i = 0; i < scene.RootCount(); ++i) out.emplace_back(scene.GetRoot(i));
    return out;
}

}  // namespace

Scene::~Scene() { TearDown(); }

void Scene::TearDown() {
    // Every component is disabled before the first one is destroyed. Hooks
    // still find this scene; what they make in it goes the same way, until a
    // round leaves nothing live behind.
    for (int round = 0; round < 16; ++round) {
        auto roots = RootRefs(*this);
        std::erase_if(roots, [](const Ref<SceneObject>& r) { return !r; });
        if (roots.empty()) return;
        for (auto& r : roots)
            if (r) DisableTree(*r);
        for (auto& r : roots)
            if (r) DestroyTree(*r);
    }
}

SceneObject& Scene::Add(std::string name, SceneObject* parent,
                        std::unique_ptr<Transform> transform) {
    if (parent && !parent->IsAlive())
        throw std::logic_error("can't create '" + name + "' under '" + parent->Name() +
                               "': it has been destroyed");
    auto obj = std::make_unique<SceneObject>(*this, std::move(name), std::move(transform));
    SceneObject& ref = *obj;
    obj->parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(std::move(obj));
    return ref;
}

SceneObject* Scene::Find(const std::string& name) const {
    std::function<SceneObject*(SceneObject&)> walk = [&](SceneObject& o) -> SceneObject* {
        if (!o.ActiveInHierarchy()) return nullptr;
        if (o.Name() == name) return &o;
        for (std::size_t i = 0; i < o.ChildCount(); ++i)
            if (auto* f = walk(o.GetChild(i))) return f;
        return nullptr;
    };
    for (auto& r : roots_)
        if (auto* f = walk(*r)) return f;
    return nullptr;
}

SceneObject* FindObject(const std::string& name) {
    return Runtime::Current().ActiveScene().Find(name);
}

namespace {

struct CopyJob {
    Scene& scene;
    detail::RefRemap remap;
    std::vector<Component*> attached;
    SceneObject* top = nullptr;
};

// Builds the copy inactive, so that no hook runs before the whole tree and
// all its components are in place.
SceneObject& CopyTree(const SceneObject& src, SceneObject* parent, CopyJob& job) {
    SceneObject& dst = job.scene.Create(src.Name(), parent);
    dst.SetActive(false);
    if (job.top == nullptr) job.top = &dst;
    job.remap.Add(src, dst);
    auto& dstComps = ObjectAccess::Components(dst);
    auto& comps = src.Components();
    for (std::size_t i = 0; i < comps.size(); ++i) {
        auto& c = *comps[i];
        if (!c.IsAlive()) continue;
        auto cloner = ComponentAccess::Cloner(c);
        if (i != 0 && !cloner) continue;
        std::unique_ptr<Component> copy;
        {
            detail::RefRemap::Scope noting(job.remap);
            if (i == 0)
                copy = static_cast<const Transform&>(c).CloneTransform();
            else
                copy = cloner(c);
        }
        ComponentAccess::SetObject(*copy, &dst);
        ComponentAccess::SetCloner(*copy, cloner);
        job.remap.Add(c, *copy);
        job.attached.push_back(copy.get());
        if (i == 0)
            dstComps.front() = std::move(copy);
        else
            dstComps.push_back(std::move(copy));
    }
    for (auto& child : ObjectAccess::ChildRefs(src)) {
        if (!child) continue;
        SceneObject& copied = CopyTree(*child, &dst, job);
        copied.SetActive(child->ActiveSelf());
    }
    return dst;
}

}  // namespace

SceneObject& Copy(const SceneObject& original, Transform* parent) {
    if (!original.IsAlive()) throw MissingReference("the object to copy has been destroyed");
    SceneObject* parentObj = parent ? &parent->Object() : nullptr;
    if (parentObj && !parentObj->IsAlive())
        throw std::logic_error("can't copy '" + original.Name() + "' under '" + parentObj->Name() +
                               "': it has been destroyed");
    Scene& scene = parentObj ? parentObj->GetScene() : Runtime::Current().ActiveScene();
    CopyJob job{scene, {}, {}};
    try {
        // made at the root first, then moved, so a copy into the original's
        // own subtree does not copy itself
        CopyTree(original, nullptr, job);
        job.remap.Apply();
        if (parentObj) job.top->SetParent(parentObj);
    } catch (...) {
        // a component that can't be copied: no half copy stays behind
        if (job.top) Destroy(*job.top);
        throw;
    }
    SceneObject& copy = *job.top;
    Ref<SceneObject> made(copy);
    for (auto* c : job.attached) ComponentAccess::Attached(*c);
    if (made) made->SetActive(original.ActiveSelf());
    return copy;
}

void Destroy(SceneObject& object) {
    if (!object.IsAlive()) return;
    DisableTree(object);
    DestroyTree(object);
    if (auto owned = ObjectAccess::Detach(object)) Runtime::Current().Bury(std::move(owned));
}

void LoadScene(const std::string& name) { Runtime::Current().LoadScene(name); }

}  // namespace engine
