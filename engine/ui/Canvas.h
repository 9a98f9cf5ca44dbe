#pragma once

#include <tuple>

#include "engine/runtime/Component.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

// The root of a tree of widgets. It covers the screen, whose shorter side
// always measures kShortSide units in it, so a layout that fits that square
// fits every window.
class Canvas : public Component {
public:
    using Requires = std::tuple<RectTransform>;
    static constexpr float kShortSide = 540;

    // Sizes and scales the canvas for a screen of that many pixels.
    void Cover(Vec2 screen);
};

}  // namespace engine::ui
