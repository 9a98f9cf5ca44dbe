#pragma once

#include "tools/sample/art/Stage.h"

// Things that people built. Each stands on the origin of the view `at`, and has
// its lamps lit when alive.
namespace tools::sample {

// 76 units wide for each column of windows, 84 tall for each floor, and a roof.
void DrawHouse(Stage& stage, const Canvas& at, int columns, int floors);
// 400 units tall.
void DrawLighthouse(Stage& stage, const Canvas& at);
// A string of flags across the sheet, hung at about the height `y`.
void DrawBunting(Stage& stage, float y);
// The envelope, 200 units in radius, and its ropes; the origin is the basket's rim.
void DrawBalloon(Stage& stage, const Canvas& at);
// Apart from its balloon, so that a passenger can be drawn between the two.
void DrawBasket(const Canvas& at);

}  // namespace tools::sample
