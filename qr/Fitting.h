#pragma once

#include "engine/runtime/Math.h"
#include "engine/ui/Widgets.h"

// Sizing a picture so that all of it shows in a box, in its own proportions.
namespace qr {

// The largest size of that aspect (width / height) that lies inside the box. A
// picture that will be turned sideways has its width along the box's height.
engine::Vec2 FitInside(float aspect, engine::Vec2 box, bool sideways);

// Whether a turn by that many degrees is nearer to lying down than to standing.
bool IsSideways(float degrees);

// Sizes the widget to its texture's proportions inside its box, leaving the
// fraction `padding` free, and gives its size delta. The box is the first
// rectangle on an active object from the widget upwards: its own, when it is active.
engine::Vec2 FitWithParent(engine::ui::Picture& image, float padding = 0);

}  // namespace qr
