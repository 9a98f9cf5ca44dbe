#pragma once

#include <cstddef>
#include <memory>

#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"

namespace engine {

// Place of a scene object relative to its parent. Every object has exactly
// one, as its first component (a RectTransform on canvas objects).
class Transform : public Component {
public:
    Vec3 localPosition{0, 0, 0};
    Quat localRotation{};
    Vec3 localScale{1, 1, 1};
    // x grows by this much for each unit of z, after the scale and before the
    // rotation. A flat thing seen through an uncalibrated camera needs it.
    float localShear = 0;

    Vec3 LocalEulerAngles() const { return localRotation.ToEuler(); }
    void SetLocalEulerAngles(Vec3 degrees) { localRotation = Quat::Euler(degrees); }
    // Turns by Euler angles in the transform's own space.
    void Rotate(Vec3 degrees) { localRotation = localRotation * Quat::Euler(degrees); }

    Quat Rotation() const;  // in world space
    Vec3 EulerAngles() const { return Rotation().ToEuler(); }

    // A point of this transform's own space, in world space.
    Vec3 TransformPoint(Vec3 point) const;

    Transform* Parent() const;
    std::size_t ChildCount() const;
    Transform& GetChild(std::size_t index) const;

    // A detached copy of the same kind, for copying objects.
    virtual std::unique_ptr<Transform> CloneTransform() const {
        return std::make_unique<Transform>(*this);
    }
};

}  // namespace engine
