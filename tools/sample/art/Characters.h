#pragma once

#include "tools/sample/art/Stage.h"

// The story's cast. Each is drawn about the origin of the view `at`.
namespace tools::sample {

// Sits on the origin, 340 units tall, his tail to the right.
void DrawFox(Stage& stage, const Canvas& at);
// Centred on the origin, 60 units in radius; asleep in print, beaming when alive.
void DrawLittleStar(Stage& stage, const Canvas& at);
// Perches on the origin, 200 units tall.
void DrawOwl(Stage& stage, const Canvas& at);
// Centred on the origin, 100 units long, swimming to the right.
void DrawFish(Stage& stage, const Canvas& at);
void DrawButterfly(Stage& stage, const Canvas& at);
void DrawBird(Stage& stage, const Canvas& at);

}  // namespace tools::sample
