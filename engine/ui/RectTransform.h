#pragma once

#include "engine/runtime/Transform.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

enum class Axis { Horizontal = 0, Vertical = 1 };

// The transform of a canvas object: a rectangle placed by anchors (fractions
// of the parent's rectangle), a pivot, a size delta and an anchored position.
// An object whose parent has no rectangle measures its parent as 0 x 0, so
// its rectangle is its size delta (root canvases set it to the screen).
class RectTransform : public Transform {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    Vec2 anchoredPosition{0, 0};

    Rect GetRect() const;
    // Lower-left corner's offset from the lower anchor; upper-right from the upper.
    Vec2 OffsetMin() const;
    Vec2 OffsetMax() const;
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);
    // Sets the rectangle's size along one axis, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    RectTransform* ParentRect() const;

    std::unique_ptr<Transform> CloneTransform() const override {
        return std::make_unique<RectTransform>(*this);
    }

private:
    Vec2 ParentSize() const;
};

}  // namespace engine::ui
