/*
 * Builds ground and plants from rolls of the dice, so that copies differ. Hill and Scatter only
 * return geometry, an outline and a list of spots, while the others draw at once. Scatter places
 * the grass, the flowers, the apples and the mushroom's dots. Flowers and ferns stand in a view
 * from InTheWind, which turns about the root, so their feet stay put while the tops sway.
 */
#include "tools/sample/art/Nature.h"

#include <algorithm>

namespace tools::sample {

namespace {

constexpr Color kBark = 0x6b4636;

// A view that leans a little and sways in the wind.
Canvas InTheWind(Stage& stage, const Canvas& at) {
    // The lean is fixed for the plant, and a roll of its own starts the sway, so that neighbours
    // do not move in step.
    const float lean = stage.Roll(-0.25f, 0.25f);
    return at.At({0, 0}, 1, lean + 0.1f * stage.Swing(stage.Roll(), 2));
}

void DrawFlower(Stage& stage, const Canvas& at) {
    constexpr Color kStalk = 0x2c6b45;
    const Canvas flower = InTheWind(stage, at);
    const Point head(0, -stage.Roll(45, 85));
    flower.Fill(Stroke({{0, 0}, {4, head.y / 2}, head}, 5, 3), kStalk);
    flower.Fill(Leaf({2, -10}, stage.Near({26, -34}, 6), 12), kStalk);
    flower.Fill(Leaf({2, -6}, stage.Near({-24, -28}, 6), 12), kStalk);
    const Color color = stage.Pick({0xffffff, 0xf2545b, 0xffd447, 0xf9a8c9, 0x8f7be0});
    const int petals = stage.Count(5, 8);
    // More petals are thinner, 8.8 at five and 5.5 at eight, so that the ring looks equally full.
    for (int i = 0; i < petals; ++i)
        flower.At(head, 1, kTurn * i / petals).Fill(Ellipse({13, 0}, 11, 44.f / petals), color);
    flower.Fill(Circle(head, 7), stage.Pick({0xe9892b, kInk}));
}

}  // namespace

Shape Hill(Stage& stage, float top, float roll) {
    Shape crest;
    // Starts and ends off the sheet, so that the ends of the curve are not seen.
    for (float x = -100; x <= kSheetWidth + 100; x += 240)
        crest.push_back({x, top + stage.Roll(-roll, roll)});
    Shape hill = Curve(crest);
    // Added after the curve is made, to keep the bottom corners square.
    hill.insert(hill.end(), {{kSheetWidth + 100, kSheetHeight}, {-100, kSheetHeight}});
    return hill;
}

std::vector<Point> Scatter(Stage& stage, Area area, int count) {
    // One to a column, so that they neither clump nor leave gaps.
    const float column = area.width / count;
    std::vector<Point> spots;
    // Four spots over 880 units get columns of 220, with each spot anywhere inside its own.
    for (int i = 0; i < count; ++i)
        spots.push_back(stage.Spot({area.x + i * column, area.y, column, area.height}));
    // Sorting by y undoes the order of the columns, so callers cannot count on x.
    std::ranges::sort(spots, {}, &Point::y);
    return spots;
}

void DrawGrass(Stage& stage, Area area, int tufts, Color color) {
    for (const Point root : Scatter(stage, area, tufts)) {
        for (const float lean : {-12, 0, 12})
            stage.canvas.Fill(Leaf(root, stage.Near(root + Point(lean, -21), 6), 5), color);
    }
}

void DrawFlowers(Stage& stage, Area area, int count) {
    for (const Point root : Scatter(stage, area, count))
        DrawFlower(stage, stage.canvas.At(root, stage.Roll(0.7f, 1.15f)));
}

void DrawFoliage(Stage& stage, const Canvas& at, float radius, Color color) {
    at.Fill(Circle({0, 0}, radius), color, Darker(color, 0.25f));
    // The number follows the area, for an even cover: 45 leaves at a radius of 88, 68 at 108.
    for (int i = 0; i < int(radius * radius / 170); ++i) {
        // The square root spreads leaves evenly over the disc: a roll of 0.25 gives half the
        // radius, which holds a quarter of the area. Without it they would crowd the middle.
        const float distance = radius * std::sqrt(stage.Roll());
        const Point base = Polar(distance, stage.Roll(0, kTurn));
        const float beat = stage.Roll();
        // One beat sets both the direction and the timing of the flutter, so leaves pointing
        // different ways move at different moments.
        const Point tip = base + Polar(34, kTurn * beat + 0.3f * stage.Swing(beat, 2));
        at.Fill(Leaf(base, tip, 16),
                stage.Pick({Lighter(color, 0.4f), Lighter(color, 0.15f), Darker(color, 0.35f)}));
    }
}

void DrawTree(Stage& stage, const Canvas& at, Color leaves, int apples) {
    at.Fill(Stroke({{0, 0}, stage.Near({0, -130}, 14), {0, -300}}, 52, 24), kBark);
    for (const float side : {-1, 1})
        at.Fill(Stroke({{0, -130}, {50 * side, -190}, {80 * side, -280}}, 22, 12), kBark);
    // The clumps hide the ends of the trunk and branches.
    for (const Point clump : {Point(0, -385), {-90, -300}, {90, -305}, {0, -295}})
        DrawFoliage(stage, at.At(stage.Near(clump, 14)), 88, leaves);
    for (const Point apple : Scatter(stage, {-130, -400, 260, 160}, apples)) {
        at.Fill(Circle(apple, 14), 0xf2545b, 0xc9303f);
        at.Fill(Circle(apple + Point(-4, -5), 4), kCream);
    }
}

void DrawPine(Stage& stage, const Canvas& at, Color needles, Color trim) {
    at.Fill(Box({-9, -40, 18, 40}), kBark);
    for (int tier = 0; tier < 4; ++tier) {
        // Hems rise by 42 from tier to tier while the tip is 80 above its hem, so a tier covers
        // the tip of the one below. Each is about 13 narrower to a side.
        const float hem = -28 - 42.f * tier, half = stage.Roll(62, 74) - 13 * tier;
        Shape boughs = {{0, hem - 80}};
        // Even points are lifted by 7 to 15, which leaves the odd ones, the corners among them,
        // hanging as tips.
        for (int i = -3; i <= 3; ++i)
            boughs.push_back({half * i / 3, hem - (i % 2 ? 0 : stage.Roll(7, 15))});
        // The same boughs 8 units lower, painted first, so that only a strip of trim shows under
        // the hem.
        at.At({0, 8}).Fill(boughs, trim);
        at.Fill(boughs, Lighter(needles, 0.1f), Darker(needles, 0.2f));
    }
}

void DrawMushroom(Stage& stage, const Canvas& at) {
    const Canvas mushroom = at.Shining().At({0, 0}, 1, stage.Roll(-0.2f, 0.2f));
    // Red is listed twice to come up twice as often.
    const Color cap = stage.Pick({0xe0413f, 0xe0413f, 0xf08a3c});
    if (stage.Alive()) mushroom.Glow({0, -55}, 120 + 25 * stage.Swing(0, 2), 0xffb48a);
    mushroom.Fill(Arch({0, 0}, 26, 64), 0xe2c9a4, kCream);
    mushroom.Fill(Blob({{-50, -46}, {-32, -82}, {0, -94}, {32, -82}, {50, -46}, {0, -42}}), cap,
                  Darker(cap, 0.15f));
    for (const Point dot : Scatter(stage, {-34, -78, 68, 26}, 4))
        mushroom.Fill(Circle(dot, stage.Roll(4, 7.5f)), kCream);
}

void DrawFern(Stage& stage, const Canvas& at, Color color) {
    const Canvas fern = InTheWind(stage, at);
    fern.Fill(Stroke({{0, 0}, {0, -130}}, 5, 2), color);
    fern.Fill(Leaf({0, -120}, {0, -154}, 12), color);
    for (float y = -22; y > -125; y -= stage.Roll(16, 24)) {
        // Leaves shorten towards the top, from 43.6 sideways at y = -22 to about 23 near -125.
        for (const float side : {-1, 1})
            fern.Fill(Leaf({0, y}, {side * (48 + y / 5), y - 24}, 13), color);
    }
}

}  // namespace tools::sample
