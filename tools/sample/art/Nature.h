#pragma once

#include <vector>

#include "tools/sample/art/Stage.h"

// Ground and plants. A plant stands on the origin of the view `at`.
namespace tools::sample {

// Rolling ground from about the height `top` to the foot of the sheet.
Shape Hill(Stage& stage, float top, float roll);
// Spots in `area`, the far ones first, so that near things are drawn over them.
std::vector<Point> Scatter(Stage& stage, Area area, int count);

void DrawGrass(Stage& stage, Area area, int tufts, Color color);
void DrawFlowers(Stage& stage, Area area, int count);
// Leaves strewn over a round patch, in shades of `color`.
void DrawFoliage(Stage& stage, const Canvas& at, float radius, Color color);
// 480 units tall.
void DrawTree(Stage& stage, const Canvas& at, Color leaves, int apples);
// 220 units tall; `trim` edges each tier, as snow or sunlight.
void DrawPine(Stage& stage, const Canvas& at, Color needles, Color trim);
void DrawMushroom(Stage& stage, const Canvas& at);
// A stalk with pairs of leaves, 150 units tall.
void DrawFern(Stage& stage, const Canvas& at, Color color);

}  // namespace tools::sample
