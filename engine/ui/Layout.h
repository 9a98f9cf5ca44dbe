#pragma once

#include <vector>

#include "engine/runtime/Scene.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

// Where a widget's object lies on the screen, in pixels from the top-left
// corner, and what the panel groups over it make of it.
struct Placed {
    SceneObject* object = nullptr;
    Rect rect{};                  // in the object's own units, around its pivot
    Vec2 pivot{};                 // on the screen
    Vec2 right{1, 0}, up{0, -1};  // one of its units along each axis, on the screen
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    Vec2 ToScreen(Vec2 own) const { return pivot + right * own.x + up * own.y; }
    float PixelsPerUnit() const { return std::sqrt(right.SqrMagnitude()); }
    bool Contains(Vec2 pixel) const;

    // The object's widget of that kind, unless it is switched off.
    template <class Widget>
    Widget* Find() const {
        auto* widget = object->GetComponent<Widget>();
        return widget && widget->Enabled() ? widget : nullptr;
    }
};

// Fits the scene's canvases to the screen and places every active object in
// them, back to front. Good until the scene next changes.
using Layout = std::vector<Placed>;
Layout LayOut(const Scene& scene, Vec2 screen);

}  // namespace engine::ui
