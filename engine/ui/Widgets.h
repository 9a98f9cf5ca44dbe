#pragma once

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/runtime/Component.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

// Fades and switches a whole panel: its alpha, whether its controls take
// input, and whether it stops pointer input from reaching what lies behind.
class PanelGroup : public Component {
public:
    using Requires = std::tuple<RectTransform>;
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// Shows a texture in its rectangle.
class Picture : public Component {
public:
    using Requires = std::tuple<RectTransform>;
    std::shared_ptr<Texture> texture;

    RectTransform& Rect() const;
    // Upper anchor set equal to the lower one; size delta set to the
    // texture's size in pixels. Does nothing without a texture.
    void SetNativeSize();
};

class Label : public Component {
public:
    using Requires = std::tuple<RectTransform>;
    std::string text;
};

// A click calls what the scene bound, in order; a failure in one is logged
// and the next still runs.
class Button : public Component {
public:
    using Requires = std::tuple<RectTransform>;
    std::vector<std::function<void()>> onClick;
    bool interactable = true;
    void Click();
};

}  // namespace engine::ui
