/*
 * Builds a winter scene from the sky forward: two ranges of peaks, snowy ground with pines and a
 * house, falling snow, then the fox and the star. The ground is painted after the peaks to hide
 * their feet, 700 units below the summits. The fox's seat is rolled before his tracks are drawn,
 * because the trail and the star are placed from it.
 */
#include "tools/sample/art/Buildings.h"
#include "tools/sample/art/Characters.h"
#include "tools/sample/art/Nature.h"
#include "tools/sample/art/Scenes.h"
#include "tools/sample/art/Sky.h"

namespace tools::sample {

namespace {

constexpr Color kSnow = 0xffffff;

void DrawPeak(Stage& stage, Point summit, Color rock) {
    const Canvas peak = stage.canvas.At(summit);
    const float slope = stage.Roll(0.62f, 0.85f), snowLine = stage.Roll(130, 190);
    // At a depth y the rock reaches slope * y to either side; the snow and the crags below rely on
    // that.
    peak.Fill({{0, 0}, {700 * slope, 700}, {-700 * slope, 700}}, rock, Lighter(rock, 0.4f));
    Shape cap = {{0, -2}};
    for (int i = -4; i <= 4; ++i) {
        // Odd points rise above the snow line and even ones hang at or below it, for a jagged hem.
        // The outermost, at i = -4 and 4, fall exactly on the flanks: with a slope of 0.7 and y =
        // 180, x is 126.
        const float y = snowLine + (i % 2 ? -stage.Roll(15, 45) : stage.Roll(0, 45));
        cap.push_back({slope * y * i / 4, y});
    }
    peak.Fill(cap, kSnow);
    for (int i = 0; i < 16; ++i) {
        // Snow reaches at most 45 below its line, so the crags start clear of it.
        const float y = stage.Roll(snowLine + 50, 480);
        const Point crag(slope * y * stage.Roll(-0.8f, 0.8f), y);
        peak.Fill({crag, crag + Point(16, 24), crag + Point(-18, 30)}, Darker(rock, 0.35f));
    }
    Shape shade = {{700 * slope, 700}, {0, 0}};
    // A ragged line down from the summit, drifting right by an eighth of the depth, bounds the
    // shaded side.
    for (float y = 70; y <= 700; y += 70) shade.push_back({stage.Roll(-10, 45) + y / 8, y});
    peak.Fill(shade, Faded(0x2f3570, 0.25f));
}

void DrawSnowfall(Stage& stage) {
    for (int i = 0; i < 90; ++i) {
        const float beat = stage.Roll(), fall = stage.Cycle(beat);
        const Point at = stage.Spot({0, -150, kSheetWidth, 1150}) +
                         Point(16 * stage.Swing(beat * 5, 2), 240 * fall);
        // The size is nothing at either end of the fall, so the jump back to the top is not seen.
        const float size = stage.Roll(6, 17) * std::sin(fall * kTurn / 2);
        stage.canvas.Shining().Fill(Star(at, size, 6, 0.45f), kSnow);
    }
}

}  // namespace

void DrawMountains(Stage& stage) {
    const Canvas& canvas = stage.canvas;
    DrawSky(stage, 640, {0x4f8fd9, 0xd9ecfa}, {0x081238, 0x1f5f80});
    DrawNorthernLights(stage, 200);
    DrawSunOrMoon(stage, stage.Near({160, 140}, 25));
    for (const Point summit : Scatter(stage, {150, 200, 900, 120}, 3))
        DrawPeak(stage, summit, 0x7f86bd);
    for (const Point summit : Scatter(stage, {-50, 390, 1100, 90}, 3))
        DrawPeak(stage, summit, 0x56639e);

    canvas.Fill(Hill(stage, 770, 30), 0xf4f8ff, 0x9fb8e0);
    for (const Point foot : Scatter(stage, {0, 790, 1000, 50}, 13))
        DrawPine(stage, canvas.At(foot, stage.Roll(0.45f, 0.8f)), 0x2f7570, kSnow);
    DrawHouse(stage, canvas.At(stage.Near({640, 875}, 20), 0.75f), 2, 1);
    canvas.Fill(Hill(stage, 920, 25), kSnow, 0xb4c8ea);
    for (const Point foot : Scatter(stage, {740, 1020, 280, 130}, 3))
        DrawPine(stage, canvas.At(foot, stage.Roll(1.1f, 1.5f)), 0x1f5f58, kSnow);
    DrawGrass(stage, {0, 980, 760, 170}, 20, 0x8a7060);
    DrawSnowfall(stage);

    const Point seat = stage.Near({330, 1060}, 25);
    // The tracks climb to the seat: with it at (330, 1060), they start near (30, 1110) and end
    // near (234, 1076).
    for (float x = 30; x < seat.x - 80; x += 34)
        canvas.Fill(Ellipse(stage.Near({x, seat.y + (seat.x - x) / 6}, 11), 11, 6), 0x7f93c4);
    DrawFox(stage, canvas.At(seat));
    DrawLittleStar(stage, canvas.At(seat + stage.Near({-170, -290}, 15), 0.9f));
}

}  // namespace tools::sample
