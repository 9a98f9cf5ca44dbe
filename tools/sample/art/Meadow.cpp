/*
 * Stacks three hills from far to near, setting trees, a house and plants on them as it goes, so
 * that each hill covers what lies behind it. The lowest a crest point can roll is no lower than
 * the trees and house planted on that hill: 540 + 45 is 585, and the pines start at 590.
 */
#include "tools/sample/art/Buildings.h"
#include "tools/sample/art/Characters.h"
#include "tools/sample/art/Nature.h"
#include "tools/sample/art/Scenes.h"
#include "tools/sample/art/Sky.h"

namespace tools::sample {

void DrawMeadow(Stage& stage) {
    // A reference, not a copy: at night DrawSky swaps the stage's canvas for a moonlit one, and
    // what is drawn here must follow it.
    const Canvas& canvas = stage.canvas;
    DrawSky(stage, 620, {0x6fc0e8, 0xeaf7e4}, {0x1d1b54, 0xe0709a});
    DrawSunOrMoon(stage, stage.Near({810, 160}, 30));
    DrawClouds(stage, {60, 110, 560, 130}, 2);
    DrawBirds(stage, {420, 230, 520, 140}, 5);

    canvas.Fill(Hill(stage, 540, 45), 0xa5d3a0, 0x6fb58a);
    for (const Point foot : Scatter(stage, {380, 590, 620, 30}, 9))
        DrawPine(stage, canvas.At(foot, stage.Roll(0.4f, 0.6f)), 0x3f8f78, 0xc9e8b0);
    canvas.Fill(Hill(stage, 660, 25), 0xb9dc6e, 0x5fae55);
    DrawHouse(stage, canvas.At(stage.Near({770, 730}, 25), 0.95f), 3, stage.Count(1, 2));
    DrawGrass(stage, {0, 740, 1000, 90}, 36, 0x4f9a4a);
    canvas.Fill(Hill(stage, 830, 30), 0x86c45a, 0x2f8450);
    DrawTree(stage, canvas.At(stage.Near({190, 880}, 20), 1.3f), 0x3f9a52, 11);
    DrawGrass(stage, {0, 880, 1000, 280}, 80, 0x2c7444);
    DrawFlowers(stage, {0, 890, 1000, 80}, 14);
    DrawFireflies(stage, {0, 480, 1000, 620});

    DrawFox(stage, canvas.At(stage.Near({590, 1060}, 20), 1.15f));
    DrawLittleStar(stage, canvas.At(stage.Near({330, 975}, 20), 1.2f));
    // Rooted below the fox's feet, so painted after him.
    DrawFlowers(stage, {0, 1120, 1000, 60}, 20);
    for (const Point at : Scatter(stage, {420, 400, 520, 110}, 3))
        DrawButterfly(stage, canvas.At(at));
}

}  // namespace tools::sample
