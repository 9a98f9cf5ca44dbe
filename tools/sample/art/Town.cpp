#include "tools/sample/art/Buildings.h"
#include "tools/sample/art/Characters.h"
#include "tools/sample/art/Nature.h"
#include "tools/sample/art/Scenes.h"
#include "tools/sample/art/Sky.h"

namespace tools::sample {

namespace {

void DrawStreet(Stage& stage, float ground, float scale, int mostFloors) {
    for (float x = stage.Roll(-70, -10); x < kSheetWidth;) {
        const int columns = stage.Count(2, 3);
        const float width = (columns * 76 + 16) * scale;
        DrawHouse(stage, stage.canvas.At({x + width / 2, ground}, scale), columns,
                  stage.Count(2, mostFloors));
        x += width;
    }
}

void DrawCobbles(Stage& stage, float top) {
    stage.canvas.Fill(Box({0, top, kSheetWidth, kSheetHeight - top}), 0x77687f);
    for (float y = top + 16; y < kCaptionTop + 50; y += 30) {
        for (float x = stage.Roll(-40, 0); x < kSheetWidth;) {
            const float half = stage.Roll(18, 36);
            stage.canvas.Fill(Ellipse({x + half, y}, half - 2, 12),
                              stage.Pick({0xb9aab4, 0xd6c6bc, 0x9c8fa5}));
            x += 2 * half;
        }
    }
}

}  // namespace

void DrawTown(Stage& stage) {
    const Canvas& canvas = stage.canvas;
    DrawSky(stage, 600, {0x8fd6d0, 0xffe9cf}, {0x190f45, 0x8a3f94});
    DrawClouds(stage, {0, 150, 1000, 170}, 3);
    DrawFireworks(stage, {80, 90, 840, 230});
    DrawBirds(stage, {60, 190, 880, 130}, 5);
    canvas.Fill(Hill(stage, 560, 30), 0x8fbf8f, 0x4f8a6a);
    DrawStreet(stage, 650, 0.62f, 4);
    DrawStreet(stage, 960, 0.95f, 3);
    DrawCobbles(stage, 960);
    DrawBunting(stage, 30);
    DrawFox(stage, canvas.At(stage.Near({700, 1115}, 15), 0.95f));
    DrawLittleStar(stage, canvas.At(stage.Near({500, 1020}, 20), 0.9f));
}

}  // namespace tools::sample
