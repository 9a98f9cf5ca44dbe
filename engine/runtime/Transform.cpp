/*
 * Walks from a transform up through its parents to turn local values into world-space ones.
 * Nothing is cached, so the cost grows with depth.
 */
#include "engine/runtime/Transform.h"

#include "engine/runtime/SceneObject.h"

namespace engine {

Quat Transform::Rotation() const {
    Quat q = localRotation;
    // The parent goes on the left, so the child's own turn is applied first.
    for (auto* p = Parent(); p; p = p->Parent()) q = p->localRotation * q;
    return q;
}

Vec3 Transform::TransformPoint(Vec3 point) const {
    for (auto* t = this; t; t = t->Parent()) {
        Vec3 scaled{point.x * t->localScale.x, point.y * t->localScale.y,
                    point.z * t->localScale.z};
        // Uses the scaled z: z 2, scale 3 and shear 0.5 add 3 to x.
        scaled.x += t->localShear * scaled.z;
        point = t->localRotation.Rotate(scaled) + t->localPosition;
    }
    return point;
}

Transform* Transform::Parent() const {
    auto* p = Object().Parent();
    return p ? &p->GetTransform() : nullptr;
}

std::size_t Transform::ChildCount() const { return Object().ChildCount(); }

Transform& Transform::GetChild(std::size_t index) const {
    return Object().GetChild(index).GetTransform();
}

}  // namespace engine
