/*
 * Sizes a picture to its source and passes on button clicks.
 */
#include "engine/ui/Widgets.h"

#include "engine/runtime/SceneObject.h"

namespace engine::ui {

RectTransform& Picture::Rect() const { return Object().NeedComponent<RectTransform>("rectangle"); }

void Picture::SetNativeSize() {
    if (!stream && !texture) return;
    auto& rt = Rect();
    // With the anchors joined, the parent's size adds nothing, so the size delta is the whole
    // size. A stream takes precedence over a texture.
    rt.anchorMax = rt.anchorMin;
    rt.sizeDelta = stream ? Vec2{float(stream->Width()), float(stream->Height())}
                          : Vec2{float(texture->Width()), float(texture->Height())};
}

void Button::Click() {
    if (interactable && IsActiveAndEnabled()) onClick.Raise();
}

}  // namespace engine::ui
