/*
 * Paints what hangs above the ground, and settles day or night for the whole picture. DrawSky goes
 * first, since at night it replaces the stage's canvas with a moonlit one that later drawing
 * inherits. Effects that need dice but appear only when the stage is alive roll on a copy of it.
 * The caller's dice then stand the same in print and alive, and the rest of the picture keeps its
 * layout.
 */
#include "tools/sample/art/Sky.h"

#include "tools/sample/art/Characters.h"

namespace tools::sample {

namespace {

constexpr Color kMoonlight = 0x8088c8;

// Takes the stage by value, to roll a copy of its dice.
void DrawStars(Stage stage, float horizon) {
    for (int i = 0; i < 110; ++i) {
        const Point at = stage.Spot({0, 0, kSheetWidth, horizon * 0.85f});
        // Every fifth star is a large one, 22 of the 110.
        const float size = i % 5 == 0 ? stage.Roll(10, 17) : stage.Roll(3, 7);
        const float twinkle = 1 + 0.4f * stage.Swing(stage.Roll(), 2);
        stage.canvas.Fill(Star(at, size * twinkle, 4, 0.36f), stage.Pick({kCream, kGold}));
    }
}

}  // namespace

void DrawSky(Stage& stage, float horizon, SkyColors day, SkyColors night) {
    const SkyColors sky = stage.Alive() ? night : day;
    // Starts 10 units high, under the sky painted next, so that no gap opens where the two meet.
    stage.canvas.Fill(Box({0, horizon - 10, kSheetWidth, kSheetHeight}), sky.horizon);
    stage.canvas.Fill(Box({0, 0, kSheetWidth, horizon}), sky.zenith, sky.horizon);
    if (!stage.Alive()) return;
    DrawStars(stage, horizon);
    // After the sky and stars, which keep their own colours. A canvas copied from the stage before
    // this call does not get the tint.
    stage.canvas = stage.canvas.Under(kMoonlight);
}

void DrawSunOrMoon(Stage& stage, Point centre) {
    const Canvas at = stage.canvas.Shining().At(centre);
    const int rays = stage.Count(11, 17);
    at.Glow({0, 0}, 240, Faded(kCream, 0.8f));
    for (int i = 0; i < rays; ++i) {
        // The length is rolled at night too, though no ray is drawn then, so that later rolls
        // match those by day.
        const float angle = kTurn * i / rays, length = stage.Roll(104, 136);
        if (!stage.Alive()) at.Fill(Leaf(Polar(74, angle), Polar(length, angle), 17), 0xf5a02e);
    }
    at.Fill(Circle({0, 0}, 66), stage.Alive() ? kCream : kGold,
            stage.Alive() ? 0xf0dfae : 0xffb938);
    for (const float side : {-1, 1}) {
        at.Stretched(side).Fill(Stroke({{13, -6}, {24, -14}, {35, -6}}, 4, 4), 0x9a5a2a);
        at.Fill(Circle({38 * side, 14}, 10), Faded(0xff7f6a, 0.5f));
    }
    at.Fill(Stroke({{-17, 18}, {0, 29}, {17, 18}}, 4, 4), 0x9a5a2a);
}

void DrawClouds(Stage& stage, Area area, int count) {
    for (int i = 0; i < count; ++i) {
        // Each cloud is centred in its own column, before it drifts: two in an area from 60 to 620
        // get 60 to 340 and 340 to 620.
        const Area share(area.x + area.width * i / count, area.y, area.width / count, area.height);
        const Point drift(26 * stage.Swing(stage.Roll()), 0);
        const Point centre = stage.Spot(share) + drift;
        std::vector<Shape> puffs;
        for (const float x : {-80, -40, 10, 55, 90}) {
            // Outer puffs are smaller: at 90 the radius loses 27, leaving 17 to 39.
            const float radius = stage.Roll(44, 66) - std::abs(x) * 0.3f;
            // The circle sinks 0.4 of its radius below 0 and is cut there, for a flat base. The
            // limit of -200 cuts nothing, as the tallest puff is about 101 units high.
            puffs.push_back(Band(Circle({x, -radius * 0.6f}, radius), -200, 0));
        }
        stage.canvas.At(centre, stage.Roll(0.65f, 1.1f)).FillOutlines(puffs, 0xffffff, 0xf6eef2);
    }
}

void DrawBirds(Stage& stage, Area area, int count) {
    for (int i = 0; i < count; ++i) {
        const Point at = stage.Spot(area);
        const float size = stage.Roll(0.6f, 1);
        DrawBird(stage, stage.canvas.At(at, size, stage.Roll(-0.3f, 0.3f)));
    }
}

void DrawFireflies(const Stage& stage, Area area) {
    if (!stage.Alive()) return;
    Stage own = stage;
    for (int i = 0; i < 36; ++i) {
        const float beat = own.Roll();
        // Sideways once and up and down twice in the loop, for a winding path.
        const Point at = own.Spot(area) + Point(36 * own.Swing(beat), 20 * own.Swing(beat * 3, 2));
        own.canvas.Glow(at, 38 + 14 * own.Swing(beat, 3), 0xf4ff8a);
        own.canvas.Shining().Fill(Circle(at, 4), 0xffffe0);
    }
}

void DrawFireworks(const Stage& stage, Area area) {
    if (!stage.Alive()) return;
    constexpr int kBursts = 7, kSparks = 22;
    Stage own = stage;
    for (int burst = 0; burst < kBursts; ++burst) {
        const Canvas at = own.canvas.Shining().At(own.Spot(area));
        // Bursts start a seventh of a cycle apart, and each goes off twice in the loop.
        const float age = own.Cycle(float(burst) / kBursts, 2);
        // The cube keeps the colour strong for long, still 0.875 at half the age, then drops it to
        // 0.
        const Color color = Faded(own.Pick({kGold, 0xff7fb0, 0x7ff0e0}), 1 - age * age * age);
        // Sparks shoot out and then slow down: a quarter of the age already brings half the reach,
        // 85.
        const float reach = 170 * std::sqrt(age);
        at.Glow({0, 0}, 200, Faded(color, 0.5f * std::sin(age * kTurn / 2)));
        for (int spark = 0; spark < kSparks; ++spark) {
            // Alternate sparks stop at 0.7 of the reach, for an inner and an outer ring.
            const Point tip = Polar(spark % 2 ? reach : reach * 0.7f, kTurn * spark / kSparks);
            at.Fill(Leaf(tip, tip * 0.45f, 8), color);
        }
    }
}

void DrawNorthernLights(const Stage& stage, float height) {
    if (!stage.Alive()) return;
    constexpr float kStep = 4;
    // Nothing is rolled here, so the stage serves without a copy.
    const Canvas sky = stage.canvas.Shining();
    for (const int veil : {0, 1}) {
        const Color color = Faded(veil ? 0x62ffb8 : 0xe07bff, 0.6f);
        for (float x = 0; x < kSheetWidth; x += kStep) {
            // The phase moves on with x, which makes the hem a travelling wave. The second veil
            // hangs 130 lower and 0.4 of a cycle apart.
            const float hem = height + 130 * veil + 60 * stage.Swing(x / 700 + 0.4f * veil);
            // The negative count sends these shorter ripples the other way.
            const float length = 240 + 50 * stage.Swing(x / 130, -2);
            sky.Fill(Box({x, hem - length, kStep, length}), Faded(color, 0), color);
        }
    }
}

}  // namespace tools::sample
