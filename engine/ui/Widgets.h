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

// Fills its rectangle with a colour, and stops the pointer there.
class Box : public Component {
public:
    using Requires = std::tuple<RectTransform>;
    Color color;
    float cornerRadius = 0;
};

// Shows a stream, or else a texture, in its rectangle.
class Picture : public Component {
public:
    using Requires = std::tuple<RectTransform>;
    std::shared_ptr<Texture> texture;
    Ref<LivePicture> stream;       // only shown: it goes when its owner lets go
    Color color;                   // tints it
    bool keepProportions = false;  // fitted into the rectangle instead of stretched over it
    bool smooth = true;            // off: its pixels stay square when it is enlarged

    RectTransform& Rect() const;
    // Upper anchor set equal to the lower one; size delta set to the
    // size in pixels of what it shows. Does nothing when it shows nothing.
    void SetNativeSize();
};

// UTF-8 text, broken into lines at its rectangle's width.
class Label : public Component {
public:
    enum class Flow {
        Centred,  // in smaller type when it would not fit
        Console,  // from the left; the last line at the bottom, the first ones cut off
    };

    using Requires = std::tuple<RectTransform>;
    std::string text;
    float size = 18;  // of the type
    bool bold = false;
    Color color;
    Flow flow = Flow::Centred;
};

enum class Key { None, Enter, Backspace };

// A click calls what the scene bound, in order; a failure in one is logged
// and the next still runs.
class Button : public Component {
public:
    using Requires = std::tuple<RectTransform>;
    Event<> onClick;
    bool interactable = true;
    Key key = Key::None;  // clicks it too
    void Click();
};

}  // namespace engine::ui
