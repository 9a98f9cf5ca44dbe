#include "engine/ui/Widgets.h"

#include "engine/runtime/Runtime.h"
#include "engine/runtime/SceneObject.h"

namespace engine::ui {

RectTransform& Picture::Rect() const {
    auto* rt = dynamic_cast<RectTransform*>(&GetTransform());
    if (rt == nullptr) throw MissingReference("MissingReference: the picture has no rectangle");
    return *rt;
}

void Picture::SetNativeSize() {
    if (!texture) return;
    auto& rt = Rect();
    rt.anchorMax = rt.anchorMin;
    rt.sizeDelta = {float(texture->Width()), float(texture->Height())};
}

void Button::Click() {
    if (!interactable || !IsActiveAndEnabled()) return;
    auto handlers = onClick;
    for (auto& h : handlers) Runtime::Guard(h);
}

}  // namespace engine::ui
