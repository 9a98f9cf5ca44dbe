#include "engine/runtime/Scene.h"

#include <functional>

#include "engine/runtime/Internal.h"
#include "engine/runtime/Runtime.h"

namespace engine {

namespace {

void DestroyTree(SceneObject& o) {
    // children first, so a parent's hooks still find its subtree gone cleanly
    for (std::size_t i = 0; i < o.ChildCount(); ++i) DestroyTree(o.GetChild(i));
    for (auto& c : o.Components()) {
        c->StopAllTasks();
        ComponentAccess::Destroyed(*c);
    }
    ObjectAccess::KillObject(o);
}

void DisableTree(SceneObject& o) {
    if (!o.ActiveInHierarchy()) return;
    for (auto& c : o.Components()) ComponentAccess::Disable(*c);
    for (std::size_t i = 0; i < o.ChildCount(); ++i) DisableTree(o.GetChild(i));
}

}  // namespace

Scene::~Scene() {
    for (auto& r : roots_) DisableTree(*r);
    for (auto& r : roots_) DestroyTree(*r);
}

SceneObject& Scene::Create(std::string name, SceneObject* parent, bool rect) {
    auto obj = std::make_unique<SceneObject>(*this, std::move(name), rect);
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

SceneObject* FindObject(const std::string& name) { return Runtime::Current().ActiveScene().Find(name); }

namespace {

// Builds the copy inactive, so that no hook runs before the whole tree and
// all its components are in place.
SceneObject& CopyTree(const SceneObject& src, SceneObject* parent, Scene& scene,
                      std::vector<Component*>& attached) {
    SceneObject& dst = scene.Create(src.Name(), parent);
    dst.SetActive(false);
    auto& dstComps = ObjectAccess::Components(dst);
    auto& comps = src.Components();
    for (std::size_t i = 0; i < comps.size(); ++i) {
        auto& c = *comps[i];
        if (!c.IsAlive()) continue;
        std::unique_ptr<Component> copy;
        auto cloner = ComponentAccess::Cloner(c);
        if (i == 0)
            copy = static_cast<const Transform&>(c).CloneTransform();
        else if (cloner)
            copy = cloner(c);
        else
            continue;
        ComponentAccess::SetObject(*copy, &dst);
        ComponentAccess::SetCloner(*copy, cloner);
        attached.push_back(copy.get());
        if (i == 0)
            dstComps.front() = std::move(copy);
        else
            dstComps.push_back(std::move(copy));
    }
    for (std::size_t i = 0; i < src.ChildCount(); ++i) {
        SceneObject& child = CopyTree(src.GetChild(i), &dst, scene, attached);
        child.SetActive(src.GetChild(i).ActiveSelf());
    }
    return dst;
}

}  // namespace

SceneObject& Copy(const SceneObject& original, Transform* parent) {
    Scene& scene = Runtime::Current().ActiveScene();
    std::vector<Component*> attached;
    SceneObject* parentObj = parent ? &parent->Object() : nullptr;
    SceneObject& copy = CopyTree(original, parentObj, scene, attached);
    for (auto* c : attached) ComponentAccess::Attached(*c);
    copy.SetActive(original.ActiveSelf());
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
