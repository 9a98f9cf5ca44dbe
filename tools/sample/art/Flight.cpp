/*
 * Paints a balloon flight over farmland, from the sky forward, each layer over the last. A small
 * perspective function lays out the fields, while Scatter places trees and houses, far ones first.
 * The fox is drawn between his balloon's envelope and its basket, all on one view, so that he
 * stands inside and moves with it.
 */
#include "tools/sample/art/Buildings.h"
#include "tools/sample/art/Characters.h"
#include "tools/sample/art/Nature.h"
#include "tools/sample/art/Scenes.h"
#include "tools/sample/art/Sky.h"

namespace tools::sample {

namespace {

constexpr float kHorizon = 800;

// A patchwork of ploughed fields, wider and taller towards the viewer.
void DrawFields(Stage& stage) {
    // Sideways distances double by a depth of 260, and the ground falls away to the sides: at x =
    // 500 it lies 50 units lower.
    const auto ground = [](float x, float depth) {
        return Point(kSheetWidth / 2 + x * (1 + depth / 260), kHorizon + depth + x * x / 5000);
    };
    // Strips deepen towards the viewer, ending at 34, 77.6, 138.6 and so on; the sixth passes 400.
    for (float far = 0, near = 34; far < 400; far = near, near = near * 1.4f + 30) {
        for (float left = -560, right; left < 560; left = right) {
            right = left + stage.Roll(70, 140);
            const Color crop =
                stage.Pick({0x86c45a, 0xf2c94c, 0x4f9a5a, 0xd98f4e, 0xb9dc6e, 0xb08ad0});
            // The extra 2 and 3 units tuck under the next field and strip, so that no gaps show.
            stage.canvas.Fill({ground(left, far), ground(right + 2, far),
                               ground(right + 2, near + 3), ground(left, near + 3)},
                              crop);
            const float furrow = stage.Roll(12, 26);
            for (float x = left + 9; x < right - 5; x += furrow)
                stage.canvas.Fill(Leaf(ground(x, far + 3), ground(x, near - 2), 5),
                                  Darker(crop, 0.3f));
        }
    }
}

}  // namespace

void DrawFlight(Stage& stage) {
    const Canvas& canvas = stage.canvas;
    // The sky reaches 60 units below the horizon, because the land sinks towards the edges.
    DrawSky(stage, kHorizon + 60, {0x9f9be8, 0xffdcc0}, {0x150f4a, 0xf08a5c});
    DrawClouds(stage, {0, 200, 1000, 520}, 5);
    DrawFields(stage);
    // Pines grow from a scale of 0.25 at y = 900 to 0.55 at 1140.
    for (const Point foot : Scatter(stage, {0, 900, 1000, 240}, 12))
        DrawPine(stage, canvas.At(foot, (foot.y - 700) / 800), 0x2c6b55, 0xb9dc6e);
    for (const Point foot : Scatter(stage, {60, 1030, 880, 90}, 4))
        DrawHouse(stage, canvas.At(foot, 0.42f), stage.Count(2, 3), 1);
    DrawBirds(stage, {40, 60, 920, 680}, 9);

    for (const Point spot : {Point(850, 690), {110, 770}}) {
        const Canvas far = canvas.At(stage.Near(spot, 30) - Point(0, 18 * stage.Swing()), 0.3f);
        DrawBalloon(stage, far);
        DrawBasket(far);
    }
    const Canvas ours = canvas.At(stage.Near({420, 810}, 25) + Point(0, 16 * stage.Swing()), 1.18f,
                                  0.03f * stage.Swing(0.25f));
    DrawBalloon(stage, ours);
    DrawFox(stage, ours.At({-4, 62}, 0.64f));
    DrawBasket(ours.Shining());
    DrawLittleStar(stage, canvas.At(stage.Near({820, 170}, 25), 1.45f));
}

}  // namespace tools::sample
