#pragma once

#include "engine/ui/Layout.h"
#include "engine/ui/Widgets.h"

namespace engine::ui {

// The button that a click on that pixel would press, if any. Boxes and buttons
// stop the pointer unless a panel group lets it through; a button takes the
// click only when it and its panel groups are interactable.
Button* ButtonAt(const Layout& layout, Vec2 pixel);

// The button that has that key and could be clicked, if any.
Button* ButtonFor(const Layout& layout, Key key);

}  // namespace engine::ui
