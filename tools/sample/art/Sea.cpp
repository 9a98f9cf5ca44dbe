/*
 * Layers five rows of waves with things set between them, so that a row hides the foot of what
 * stands just behind it. The lighthouse and its rocks come before the second row, and the boat
 * floats between the third and the fourth. Fronds, bubbles and fish are painted last, over the
 * water of the nearest rows.
 */
#include "tools/sample/art/Buildings.h"
#include "tools/sample/art/Characters.h"
#include "tools/sample/art/Nature.h"
#include "tools/sample/art/Scenes.h"
#include "tools/sample/art/Sky.h"

namespace tools::sample {

namespace {

// One row of waves, with the water under it down to the next rows.
void DrawWaves(Stage& stage, float y, Color water) {
    const float length = stage.Roll(90, 140), beat = stage.Roll();
    Shape crests;
    for (float x = -200 + 30 * stage.Swing(beat); x < kSheetWidth + 200; x += length) {
        // The row slides sideways by 30 and rises by 7, a quarter of a cycle apart, so its crests
        // go round in flat loops.
        const Point crest(x, y - stage.Roll(16, 34) + 7 * stage.Swing(beat + 0.25f));
        // The doubled point gives a peaked crest; the single one after it, a rounded trough.
        crests.insert(crests.end(), {crest, crest, {x + length / 2, y + 8}});
    }
    Shape waves = Curve(crests);
    waves.insert(waves.end(), {{kSheetWidth + 200, y + 330}, {-200, y + 330}});
    // The same outline 7 units higher, painted first, leaves a thin line of foam along the crests.
    stage.canvas.Shining().At({0, -7}).Fill(Band(waves, 0, y + 30), 0xe8fbff);
    stage.canvas.Fill(waves, water, Darker(water, 0.35f));
}

void DrawBoat(Stage& stage, const Canvas& at) {
    const Canvas boat = at.Under(stage.Alive() ? 0xe8dce8 : 0xffffff);
    const Shape sail =
        Blob({{10, -470}, {10, -470}, {150, -300}, {205, -95}, {205, -95}, {10, -95}, {10, -95}});
    boat.Fill(sail, kCream);
    const Color stripes = stage.Pick({0xdb4a45, 0x1f8f96, 0xf08a3c});
    const float stripe = stage.Roll(28, 46);
    // Stripes and gaps are equally tall, and each stripe is cut from the sail, so it ends at the
    // curved edge.
    for (float y = -410; y < -110; y += 2 * stripe) boat.Fill(Band(sail, y, y + stripe), stripes);
    boat.Fill(Box({-5, -510, 10, 480}), 0x53302e);
    boat.Fill({{5, -510}, {80, -492 + 8 * stage.Swing(0, 4)}, {5, -474}}, kGold);
    // Before the hull, which hides his feet.
    DrawFox(stage, boat.At({-105, -20}, 0.8f).Stretched(-1));
    const Shape hull =
        Blob({{-240, -62}, {-240, -62}, {0, -48}, {250, -70}, {250, -70}, {160, 46}, {-160, 46}});
    boat.Fill(hull, 0xa9503a, 0x6b3430);
    boat.Fill(Band(hull, -34, -24), kCream);
    for (const float x : {-100, 0, 100}) boat.Fill(Circle({x, -2}, 12), kGold);
    DrawLittleStar(stage, boat.At({-110, -400}, 0.85f));
}

}  // namespace

void DrawSea(Stage& stage) {
    const Canvas& canvas = stage.canvas;
    DrawSky(stage, 620, {0xf9b9a0, 0xfff3d0}, {0x0c1745, 0x3f6fc0});
    DrawClouds(stage, {0, 100, 1000, 150}, 3);
    DrawBirds(stage, {40, 40, 920, 300}, 9);
    DrawWaves(stage, 620, 0x7fd0d8);

    const Point island = stage.Near({830, 620}, 25);
    // Set 20 units up, so that the rocks drawn next can cover its foot.
    DrawLighthouse(stage, canvas.At(island - Point(0, 20)));
    for (const Point rock : Scatter(stage, {island.x - 140, island.y, 280, 40}, 8))
        canvas.Fill(Ellipse(rock, 52, stage.Roll(28, 44)), 0x9c8fa5, 0x4f4663);
    DrawWaves(stage, 690, 0x56b9d0);
    DrawWaves(stage, 760, 0x3aa0c8);
    // Rising and rocking are a quarter of a cycle apart. The keel, near y = 838, dips behind the
    // next row, whose crests stand at about 811 to 829.
    DrawBoat(stage, canvas.At(stage.Near({370, 790}, 15) + Point(0, 10 * stage.Swing(0.25f)), 1.05f,
                              0.08f * stage.Swing()));
    DrawWaves(stage, 845, 0x2b88bd);
    DrawWaves(stage, 915, 0x216fae);

    for (const Point root : Scatter(stage, {0, 1160, 1000, 30}, 12))
        DrawFern(stage, canvas.At(root, stage.Roll(0.6f, 1.2f)), stage.Pick({0x4fc9a0, 0xf78f8a}));
    for (int i = 0; i < 30; ++i) {
        const Point bubble = stage.Spot({0, 970, kSheetWidth, 170});
        // A bubble grows from 3 to 8 and fades out as it rises 40, so it has vanished by the time
        // it starts again.
        const float rise = stage.Cycle(stage.Roll());
        canvas.Shining().Fill(Circle(bubble - Point(0, 40 * rise), 3 + 5 * rise),
                              Faded(0xe8fbff, 1 - rise));
    }
    // Fish in the upper half of the band swim right, those in the lower half left.
    for (const Point at : Scatter(stage, {30, 970, 940, 120}, 7))
        DrawFish(stage, canvas.At(at, stage.Roll(0.7f, 1.1f)).Stretched(at.y < 1030 ? 1 : -1));
}

}  // namespace tools::sample
