/*
 * Paints an autumn wood in layers: sky, pale pines, ground, birches, crowns and litter, then the
 * falling leaves, the characters and the plants in front. PickAutumn gives crowns, litter and
 * falling leaves one palette. The owl and its branch are placed from a single rolled point, so
 * they stay together wherever it lands.
 */
#include "tools/sample/art/Characters.h"
#include "tools/sample/art/Nature.h"
#include "tools/sample/art/Scenes.h"
#include "tools/sample/art/Sky.h"

namespace tools::sample {

namespace {

void DrawBirch(Stage& stage, Point foot, float width) {
    const Canvas birch = stage.canvas.At(foot, 1, stage.Roll(-0.05f, 0.05f));
    birch.Fill(Box({-width / 2, -1100, width, 1100}), 0xfffaf0, 0xe6d9c4);
    for (float y = -30; y > -1000; y -= stage.Roll(25, 70)) {
        const float edge = stage.Roll() < 0.5f ? -width / 2 : width / 2;
        // A negative factor carries the mark past the middle: on a trunk 40 wide it ends between
        // 14 and 30 units from its edge.
        const Point tip(edge * stage.Roll(-0.5f, 0.3f), y + 3);
        birch.Fill({{edge, y - 6}, tip, {edge, y + 8}}, 0x4a3a44);
    }
}

Color PickAutumn(Stage& stage) { return stage.Pick({0xe8892b, 0xd1503a, 0xf2b53c, 0xb8642e}); }

void DrawFallingLeaves(Stage& stage) {
    for (int i = 0; i < 34; ++i) {
        const float beat = stage.Roll();
        // One beat times the sway, the fall and the size, and differs from leaf to leaf, so that
        // they do not drop together.
        const Point at = stage.Spot({0, 150, kSheetWidth, 650}) +
                         Point(30 * stage.Swing(beat, 2), 300 * stage.Cycle(beat));
        // It grows out of nothing and dwindles again, so that the loop has no seam.
        const float size = std::min(1.f, 3 * std::sin(stage.Cycle(beat) * kTurn / 2));
        // One turn in the loop. Taking nine times the beat unties a leaf's angle from its height.
        const Canvas leaf = stage.canvas.Shining().At(at, size, kTurn * stage.Cycle(beat * 9));
        leaf.Fill(Leaf({-19, 0}, {19, 0}, 20), PickAutumn(stage));
        leaf.Fill(Box({-26, -1, 36, 2}), 0x6b4636);
    }
}

}  // namespace

void DrawForest(Stage& stage) {
    const Canvas& canvas = stage.canvas;
    DrawSky(stage, 800, {0xf7c66b, 0xfdeec8}, {0x141a4a, 0x2f8f9d});
    for (const Point foot : Scatter(stage, {0, 790, 1000, 30}, 11))
        DrawPine(stage, canvas.At(foot, stage.Roll(1.1f, 1.8f)), 0x7fa58a, 0xd9dfae);
    canvas.Fill(Hill(stage, 790, 22), 0xc99a48, 0x6f5434);
    for (const Point foot : Scatter(stage, {0, 830, 1000, 70}, 6))
        DrawBirch(stage, foot, stage.Roll(34, 60));
    // After the birches, to hide the tops of the trunks.
    for (const Point crown : Scatter(stage, {-40, -10, 1080, 170}, 11))
        DrawFoliage(stage, canvas.At(crown), 108, PickAutumn(stage));
    for (const Point leaf : Scatter(stage, {0, 860, 1000, 320}, 170))
        canvas.Fill(Leaf(leaf, stage.Near(leaf + Point(28, 0), 10), 12), PickAutumn(stage));
    DrawFallingLeaves(stage);

    const Point perch = stage.Near({700, 570}, 30);
    // Starts beyond the right edge and runs 10 units below the perch, so that the owl's feet rest
    // on the wood.
    canvas.Fill(
        Stroke({{1020, perch.y - 60}, perch + Point(0, 10), perch + Point(-210, -14)}, 46, 10),
        0x5a3a30);
    DrawOwl(stage, canvas.At(perch, 1.25f));
    // Mirrored, so that his tail points away from the star.
    DrawFox(stage, canvas.At(stage.Near({330, 1070}, 25), 1.1f).Stretched(-1));
    DrawLittleStar(stage, canvas.At(stage.Near({540, 850}, 20), 0.95f));
    for (const Point root : Scatter(stage, {0, 1150, 1000, 40}, 9))
        DrawFern(stage, canvas.At(root, stage.Roll(0.6f, 1)), 0x2c5f45);
    for (const Point root : Scatter(stage, {560, 980, 420, 140}, 4))
        DrawMushroom(stage, canvas.At(root, stage.Roll(0.8f, 1.4f)));
}

}  // namespace tools::sample
