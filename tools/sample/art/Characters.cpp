/*
 * Paints the characters as stacks of flat shapes, back to front, so the order of the fills decides
 * what hides what. Paired parts come from loops over a side of -1 and 1, mostly drawn on a view
 * mirrored by Stretched. Rolls of the stage's dice settle a pose and its colours, and Swing and
 * Cycle add the movement. A roll added or moved shifts what later code gets from the same dice.
 */
#include "tools/sample/art/Characters.h"

namespace tools::sample {

namespace {

constexpr Color kFur = 0xf07f2e;
constexpr Color kSocks = 0x53302e;
constexpr Color kBlush = Faded(0xff7f7a, 0.6f);

// Closed, it is one stroke that sags in the middle. The highlight sits up and to the right, so
// pairs of eyes are placed with At rather than on a mirrored half, which would flip it in one of
// them.
void DrawEye(const Canvas& at, bool open) {
    if (!open) return at.Fill(Stroke({{-10, -1}, {0, 5}, {10, -1}}, 4, 4), kInk);
    at.Fill(Ellipse({0, 0}, 8, 10), kInk);
    at.Fill(Circle({2.5f, -3.5f}, 3), 0xffffff);
}

void DrawFoxTail(const Canvas& at) {
    // A point given twice makes the curve turn sharply there, here for the tip of the tail.
    const Shape tail = Blob({{-10, 22},
                             {70, 22},
                             {140, -28},
                             {162, -110},
                             {128, -200},
                             {128, -200},
                             {82, -145},
                             {60, -80},
                             {-10, -38}});
    at.Fill(tail, kFur, Darker(kFur, 0.25f));
    at.Fill(Band(tail, -210, -128), kCream);
    // Three teeth give the cream a ragged edge. They are 30 wide but 28 apart, and start 1 unit
    // inside the band, so that no fur shows between them.
    for (const float x : {89, 117, 145})
        at.Fill({{x - 15, -129}, {x + 15, -129}, {x - 2, -102}}, kCream);
}

void DrawFoxHead(const Canvas& at, bool eyesOpen) {
    for (const float side : {-1, 1}) {
        const Canvas half = at.Stretched(side);
        const Shape ear =
            Blob({{14, -50}, {40, -98}, {74, -128}, {74, -128}, {82, -74}, {66, -24}});
        // The ears go first, so that the head covers their roots.
        half.Fill(ear, kFur);
        half.Fill(Band(ear, -130, -102), kSocks);
        half.Fill(Leaf({48, -40}, {68, -98}, 28), kCream);
    }
    at.Fill(Blob({{-98, 12},
                  {-98, 12},
                  {-66, -44},
                  {0, -66},
                  {66, -44},
                  {98, 12},
                  {98, 12},
                  {48, 46},
                  {0, 60},
                  {-48, 46}}),
            Lighter(kFur, 0.1f), kFur);
    for (const float side : {-1, 1}) {
        const Canvas half = at.Stretched(side);
        // Each half reaches 2 units past the middle, so that no seam shows down the face, and 1
        // unit outside the head, at 99 against 98, so that no fur rims the cheek.
        half.Fill(
            Blob({{99, 12}, {99, 12}, {54, 0}, {22, 16}, {-2, 46}, {-2, 61}, {-2, 61}, {48, 47}}),
            kCream);
        half.Fill(Ellipse({54, 22}, 13, 8), kBlush);
        half.Fill(Ellipse({33, -27}, 8, 4.5f), kCream);
        DrawEye(at.At({35 * side, -3}), eyesOpen);
    }
    at.Fill(Blob({{-12, 33}, {0, 30}, {12, 33}, {0, 47}}), kInk);
}

void DrawScarf(const Canvas& at, float flutter) {
    constexpr Color kWool = 0x1f8f96;
    // The upper end stays put and the tip moves four times as far as the middle: a flutter of 1
    // takes the tip from -72 to -88 and the middle from -58 to -62.
    const Shape end = Stroke({{-30, 4}, {-58 - 4 * flutter, 36}, {-72 - 16 * flutter, 82}}, 24, 32);
    at.Fill(end, Darker(kWool, 0.15f));
    // Cut from the moving end itself, so the stripes keep within it however it flutters.
    for (const float y : {36, 58}) at.Fill(Band(end, y, y + 9), kCream);
    at.Fill(Blob({{-54, -16}, {0, -12}, {54, -16}, {50, 12}, {0, 26}, {-50, 12}}), kWool);
}

}  // namespace

void DrawFox(Stage& stage, const Canvas& at) {
    // He is never in the dark: the star is always near.
    const Canvas fox = at.Under(stage.Alive() ? 0xfff0dc : 0xffffff);
    // Before the body, which hides the root. The turn is in radians: a lean that stays fixed, plus
    // a wag twice in the loop.
    DrawFoxTail(fox.At({40, -26}, stage.Roll(0.85f, 1),
                       stage.Roll(-0.15f, 0.2f) + 0.16f * stage.Swing(0, 2)));
    fox.Fill(Blob({{-38, -180},
                   {38, -180},
                   {62, -100},
                   {82, -36},
                   {58, -2},
                   {-58, -2},
                   {-82, -36},
                   {-62, -100}}),
             kFur, Darker(kFur, 0.15f));
    fox.Fill(Leaf({0, -200}, {0, -46}, 70), kCream);
    for (const float side : {-1, 1}) {
        const Canvas half = fox.Stretched(side);
        const Shape leg = Stroke({{36, -104}, {27, -50}, {22, -4}}, 28, 20);
        half.Fill(leg, kFur);
        half.Fill(Band(leg, -44, 0), kSocks);
        half.Fill(Ellipse({24, -4}, 17, 10), kSocks);
        half.Fill(Ellipse({66, -5}, 22, 10), kSocks);
    }
    // The scarf spans -176 to -134 and covers the neck. The head follows, because its chin, down
    // to -154, rests on the scarf.
    DrawScarf(fox.At({0, -160}), stage.Swing(0, 3));
    // Cycle runs from 0 to 1 over the loop, so the eyes are shut for 4% of it.
    const bool blinking = stage.Cycle(0.4f) < 0.04f;
    DrawFoxHead(fox.At({0, -214}, 1, stage.Roll(-0.2f, 0.2f) + 0.1f * stage.Swing()), !blinking);
}

void DrawLittleStar(Stage& stage, const Canvas& at) {
    const Canvas star = at.Shining().At({0, -14 * stage.Swing(0, 2)}, 1,
                                        stage.Roll(-0.3f, 0.3f) + 0.25f * stage.Swing());
    if (stage.Alive()) star.Glow({0, 0}, 260 + 40 * stage.Swing(0, 2), 0xffe28a);
    // A larger, darker star beneath leaves a rim about 6 units wide.
    star.Fill(Blob(Star({0, 0}, 66, 5, 0.56f)), 0xe08f1f);
    star.Fill(Blob(Star({0, 0}, 60, 5, 0.54f)), Lighter(kGold, 0.5f), kGold);
    for (const float side : {-1, 1}) {
        DrawEye(star.At({14 * side, -3}, 0.65f), stage.Alive());
        star.Fill(Ellipse({23 * side, 9}, 7, 4.5f), kBlush);
    }
    star.Fill(Stroke({{-7, 11}, {0, 16}, {7, 11}}, 3, 3), kInk);
}

void DrawOwl(Stage& stage, const Canvas& at) {
    const Color feathers = stage.Pick({0x7a5a8c, 0x8a6248, 0x5c6f96});
    const Canvas owl = at.Shining();
    owl.Fill(Ellipse({0, -92}, 72, 92), feathers);
    owl.Fill(Ellipse({0, -58}, 48, 52), Lighter(feathers, 0.7f));
    for (int i = 0; i < 12; ++i) {
        const Point feather = stage.Near({0, -58}, 28);
        owl.Fill(Leaf(feather, feather + Point(0, 15), 8), feathers);
    }
    for (const float side : {-1, 1}) {
        const Canvas half = owl.Stretched(side);
        // The wing turns about the shoulder, at its own origin: folded at 0 in print, held out and
        // flapping around 0.7 radians when alive. The mirrored half makes both lift together.
        const float lift = stage.Alive() ? 0.7f + 0.6f * stage.Swing(0, 3) : 0;
        half.At({58, -112}, 1, -lift).Fill(Leaf({0, 0}, {12, 104}, 42), Darker(feathers, 0.35f));
        half.Fill(Leaf({30, -156}, {66, -206}, 32), feathers);
        half.Fill(Circle({30, -132}, 33), kCream);
        half.Fill(Circle({30, -132}, 21), kGold);
        DrawEye(owl.At({30 * side, -132}, 1.5f), stage.Alive());
        half.Fill(Ellipse({22, 0}, 15, 8), 0xf0a030);
    }
    owl.Fill({{-10, -116}, {10, -116}, {0, -92}}, 0xe9792b);
}

void DrawFish(Stage& stage, const Canvas& at) {
    const Color scales = stage.Pick({0xff8a5c, 0xffd447, 0xf76f8e, 0xb9f0e0});
    const float beat = stage.Roll();
    // Body and tail share one beat, so they stay in step, the tail beating four times for each
    // glide. Whole numbers of swings bring the fish back to its start when the loop ends.
    const Canvas fish = at.Shining().At({26 * stage.Swing(beat), 0});
    fish.At({-30, 0}, 1, 0.3f * stage.Swing(beat, 4))
        .Fill({{6, 0}, {-30, -22}, {-22, 0}, {-30, 22}}, Darker(scales, 0.2f));
    fish.Fill(Leaf({52, 0}, {-38, 0}, 48), scales);
    for (int stripe = stage.Count(1, 3); stripe > 0; --stripe) {
        // Stripes are added from the front: one stands at 13, two at 0 and 13, three at -13, 0 and
        // 13.
        const float x = 26 - 13.f * stripe;
        fish.Fill(Leaf({x, -19}, {x, 19}, 7), kCream);
    }
    DrawEye(fish.At({32, -4}, 0.5f), true);
}

void DrawButterfly(Stage& stage, const Canvas& at) {
    const Color wings = stage.Pick({0xf76f8e, 0xffb13c, 0x8f7be0});
    const float beat = stage.Roll();
    // Circles at 30 units once in the loop. The same beat sets where on the circle it starts and
    // how far it is turned, from -0.5 to 0.5 radians.
    const Canvas body = at.Shining().At(Polar(30, kTurn * stage.Cycle(beat)), 1, beat - 0.5f);
    for (const float side : {-1, 1}) {
        // The wings narrow and widen by 0.25 around 0.75, so they never shrink to nothing or flip
        // over to the other side.
        const Canvas half = body.Stretched(side * (0.75f + 0.25f * stage.Swing(0.25f, 10)));
        half.Fill(Blob({{0, 0}, {26, 6}, {22, 26}, {6, 20}}), Darker(wings, 0.2f));
        half.Fill(Blob({{0, 0}, {14, -28}, {38, -28}, {30, 0}}), wings);
        half.Fill(Circle({23, -16}, 6), kCream);
    }
    body.Fill(Ellipse({0, 0}, 4, 17), kInk);
}

void DrawBird(Stage& stage, const Canvas& at) {
    // Rolled once for both wings, so that they beat together. Only the tips move, by 16 either way
    // of -8.
    const float tip = -8 + 16 * stage.Swing(stage.Roll(), 4);
    for (const float side : {-1, 1})
        at.Stretched(side).Fill(Stroke({{-1, 2}, {16, -12}, {38, tip}}, 8, 1), 0x3d4a6b);
}

}  // namespace tools::sample
