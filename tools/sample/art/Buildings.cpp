/*
 * Draws buildings and balloon parts in layers, back to front, around an origin that the caller
 * places with Canvas::At. Y grows downwards, so what stands above the origin has negative y. The
 * stage supplies both the random choices and the motion of the loop. Random rolls stay outside the
 * Alive() branches, so that the printed and the live form of a page make the same choices and
 * match.
 */
#include "tools/sample/art/Buildings.h"

namespace tools::sample {

namespace {

constexpr Color kRed = 0xdb4a45;
constexpr Color kWicker = 0xc48a4e;

Color PickFestive(Stage& stage) {
    return stage.Pick({kRed, kGold, 0x1f8f96, 0xf08a3c, 0x7d68c9, 0xf78fb0});
}

void DrawWindow(Stage& stage, const Canvas& at, bool arched) {
    // Arch takes the middle of its foot and Box its top left corner; both panes end up centred on
    // the origin.
    const auto pane = [arched](float width, float height) {
        return arched ? Arch({0, height / 2}, width, height)
                      : Box({-width / 2, -height / 2, width, height});
    };
    // A random offset for each window keeps them from flickering in step. It is rolled for printed
    // pages too, or everything rolled later would differ from the live page.
    const float flicker = stage.Swing(stage.Roll());
    at.Fill(pane(44, 56), kCream);
    if (stage.Alive()) {
        at.Glow({0, 0}, 70, Faded(kGold, 0.55f + 0.25f * flicker));
        // Glow and pane follow the same flicker: at 1 the glow's strength is 0.8 and the mix 0, at
        // -1 they are 0.3 and 1.
        at.Shining().Fill(pane(34, 46), Mix(0xffe98f, 0xffab3c, 0.5f - flicker / 2));
    } else {
        at.Fill(pane(34, 46), 0x2f4468, 0x4f7499);
    }
    at.Fill(Box({-2, -24, 4, 48}), kCream);
    at.Fill(Box({-18, -4, 36, 4}), kCream);
    // Only the flower box follows, so a low roll leaves the window without one.
    if (stage.Roll() < 0.6f) return;
    at.Fill(Box({-25, 24, 50, 11}), 0x6b4636);
    for (const float x : {-17, -6, 6, 17}) at.Fill(Circle({x, 21}, 6), PickFestive(stage));
}

// The origin is the middle of the eaves and `half` is half their width.
void DrawRoof(Stage& stage, const Canvas& at, float half) {
    const Color tiles = stage.Pick({0xb8433c, 0x44517a, 0x8a4a3c, 0x2f6f73});
    // A ridge of 0 gives a pointed gable, a larger one a flat top up to 0.6 of the eaves' width.
    const float height = stage.Roll(80, 125), ridge = half * stage.Roll(0, 0.6f);
    const float chimney = half * stage.Roll(-0.5f, 0.5f);
    // Four puffs spread over the cycle make a steady plume. As its age goes from 0 to 1, a puff
    // rises by 90, grows from radius 8 to 22 and fades to nothing, so its jump back to the chimney
    // isn't seen.
    for (const float offset : {0.1f, 0.35f, 0.6f, 0.85f}) {
        const float age = stage.Cycle(offset);
        at.Fill(Circle({chimney + 40 * age * age, -height - 18 - 90 * age}, 8 + 14 * age),
                Faded(0xffffff, 0.8f * (1 - age)));
    }
    // The chimney reaches down to 12 above the eaves; the tiles painted next hide all but its top.
    at.Fill(Box({chimney - 11, -height - 12, 22, height}), Darker(tiles, 0.4f));
    at.Fill({{-half, 0}, {-ridge, -height}, {ridge, -height}, {half, 0}}, tiles);
    for (float y = 16; y < height - 8; y += 19) {
        // Half the roof's width at this height, less a margin for the tile's radius of 9. With
        // half 90, ridge 30 and height 100, the row at 16 reaches 80.4 - 14 = 66.4. Near a pointed
        // top it turns negative and the row stays empty.
        const float reach = std::lerp(half, ridge, y / height) - 14;
        for (float x = -reach; x < reach; x += 21)
            at.Fill(Band(Circle({x, -y}, 9), -y, 0), Lighter(tiles, stage.Roll(0.05f, 0.4f)));
    }
}

}  // namespace

void DrawHouse(Stage& stage, const Canvas& at, int columns, int floors) {
    constexpr float kColumn = 76, kFloor = 84;
    // Three columns and two floors give a wall 240 wide and 178 high.
    const float half = columns * kColumn / 2 + 6, height = floors * kFloor + 10;
    const Color wall = stage.Pick({0xf7c873, 0xf29a8a, 0x9fd0c7, 0xf5dfb8, 0xbfa8dc, 0xee8f55});
    at.Fill(Box({-half, -height, 2 * half, height}), wall, Darker(wall, 0.12f));
    // The area is smaller than the wall by a brick's size, so no brick sticks out at the right or
    // the bottom.
    for (int brick = 0; brick < 4 * columns * floors; ++brick)
        at.Fill(Box({stage.Spot({-half, -height, 2 * half - 18, height - 8}), cv::Size2f(18, 7)}),
                Darker(wall, 0.2f));
    // The roof starts at the wall's top and overhangs it by 14 on each side.
    DrawRoof(stage, at.At({0, -height}), half + 14);

    const bool arched = stage.Roll() < 0.5f;
    const int doorColumn = stage.Count(0, columns - 1);
    for (int floor = 0; floor < floors; ++floor) {
        for (int column = 0; column < columns; ++column) {
            // Centres the columns on the origin: three of them stand at -76, 0 and 76.
            const float x = (column - (columns - 1) / 2.f) * kColumn;
            if (floor == 0 && column == doorColumn) {
                at.Fill(Arch({x, 0}, 46, 76), Darker(PickFestive(stage), 0.4f));
                at.Fill(Circle({x + 12, -34}, 4), kGold);
            } else {
                DrawWindow(stage, at.At({x, -52 - floor * kFloor}), arched);
            }
        }
    }
}

void DrawLighthouse(Stage& stage, const Canvas& at) {
    const Shape tower = {{-62, 0}, {-36, -300}, {36, -300}, {62, 0}};
    const float stripe = stage.Roll(36, 60);
    at.Fill(tower, kCream);
    // Red bands alternate with the cream beneath. They are cut from the tower's own shape, so they
    // follow its taper, and the top one ends with it: at a stripe of 36 the last starts at 288 and
    // stops at 300.
    for (float y = 0; y < 300; y += 2 * stripe) at.Fill(Band(tower, -y - stripe, -y), kRed);
    at.Fill(Arch({0, 0}, 34, 56), kInk);
    for (const float y : {-130, -225}) DrawWindow(stage, at.At({0, y}, 0.6f), true);

    const Canvas lamp = at.Shining().At({0, -332});
    if (stage.Alive()) {
        // The beam's far end moves with the swing, so the beam shortens, and a negative reach
        // points it to the other side, as if the lamp turned.
        const float reach = 1100 * stage.Swing(0.6f);
        lamp.Fill({{0, 0}, {reach, -110}, {reach, 110}}, Faded(0xfff0a0, 0.4f));
        lamp.Glow({0, 0}, 190, 0xfff0a0);
    }
    lamp.Fill(Box({-28, -28, 56, 56}), kCream, kGold);
    // The railing comes after the lamp room, so that it stands in front of its foot.
    for (float x = -48; x <= 48; x += 16) at.Fill(Box({x - 2, -326, 4, 26}), kInk);
    for (const float y : {-328, -304}) at.Fill(Box({-52, y, 104, 6}), kInk);
    at.Fill({{-44, -358}, {0, -404}, {44, -358}}, kRed);
}

void DrawBunting(Stage& stage, float y) {
    const Shape string = Curve({stage.Near({-60, y}, 40), stage.Near({330, y + 80}, 25),
                                stage.Near({670, y + 80}, 25), stage.Near({1060, y}, 40)});
    stage.canvas.Fill(Stroke(string, 3, 3), kInk);
    // Each pair of neighbouring points on the string carries one flag, hence the start at 1. The
    // offset i / 7 delays each flag a little against the last, so a ripple runs along.
    for (std::size_t i = 1; i < string.size(); ++i) {
        const Point left = string[i - 1], right = string[i];
        const Point tip = (left + right) / 2 + Point(9 * stage.Swing(i / 7.f, 3), 52);
        stage.canvas.Shining().Fill({left, right, tip}, PickFestive(stage));
    }
}

void DrawBalloon(Stage& stage, const Canvas& at) {
    // The ropes join the envelope's mouth at -190 to y = 0, where DrawBasket has its rim when
    // given the same canvas.
    for (const float x : {-1.f, -0.4f, 0.4f, 1.f})
        at.Fill(Stroke({{84 * x, 0}, {56 * x, -190}}, 4, 4), 0x53302e);
    const Canvas cloth = at.Shining();
    const Shape envelope = Blob({{-56, -190},
                                 {-56, -190},
                                 {-150, -300},
                                 {-204, -430},
                                 {-146, -570},
                                 {0, -626},
                                 {146, -570},
                                 {204, -430},
                                 {150, -300},
                                 {56, -190},
                                 {56, -190}});
    const Color color = PickFestive(stage);
    bool plain = false;
    // Each pass paints the whole envelope again, only narrower, and leaves a stripe of the
    // previous colour on both sides. Widths of 1, 0.75, 0.5 and 0.25 give colour, cream, colour,
    // cream towards the middle.
    for (float width = 1; width > 0.1f; width -= stage.Roll(0.14f, 0.34f)) {
        const Color gore = plain ? kCream : color;
        cloth.Stretched(width).Fill(envelope, gore, Darker(gore, 0.12f));
        plain = !plain;
    }
    const float belt = stage.Roll(-480, -390);
    // Cut from the envelope, so the belt's ends follow its outline at whatever height was rolled.
    cloth.Fill(Band(envelope, belt - 26, belt + 26), 0x2f4468);
    // Steps of at least 42, twice the largest star's radius of 21, keep neighbours from
    // overlapping.
    for (float x = stage.Roll(-170, -150); x < 170; x += stage.Roll(42, 64))
        cloth.Fill(Star({x, belt}, stage.Roll(13, 21), stage.Count(4, 7)), kGold);
    cloth.Fill(Band(envelope, -212, -190), 0x2f4468);
    if (stage.Alive()) cloth.Glow({0, -250}, 240, Faded(kGold, 0.7f + 0.2f * stage.Swing(0, 5)));
}

void DrawBasket(const Canvas& at) {
    at.Fill({{-88, 0}, {88, 0}, {72, 104}, {-72, 104}}, Darker(kWicker, 0.35f));
    for (int row = 0; row < 5; ++row) {
        // Odd rows are shifted by half a step of 30, so that the strands interlock like wickerwork
        // over the darker body.
        for (float x = row % 2 ? -45 : -60; x <= 60; x += 30)
            at.Fill(Ellipse({x, 22 + 18.f * row}, 14, 7), kWicker);
    }
    // The rim goes on last and covers the body's upper edge.
    at.Fill(Box({-94, -6, 188, 17}), Lighter(kWicker, 0.25f));
}

}  // namespace tools::sample
