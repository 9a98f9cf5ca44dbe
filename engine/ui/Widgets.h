#pragma once

#include <memory>
#include <string>
#include <tuple>

#include "engine/render/LivePicture.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Event.h"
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

// Shows a stream, or else a texture, in its rectangle.
class Picture : public Component {
public:
    using Requires = std::tuple<RectTransform>;
    std::shared_ptr<Texture> texture;
    Ref<LivePicture> stream;  // only shown: it goes when its owner lets go

    RectTransform& Rect() const;
    // Upper anchor set equal to the lower one; size delta set to the
    // size in pixels of what it shows. Does nothing when it shows nothing.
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
    Event<> onClick;
    bool interactable = true;
    void Click();
};

}  // namespace engine::ui
