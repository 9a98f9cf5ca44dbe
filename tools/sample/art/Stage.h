#pragma once

#include <cmath>
#include <initializer_list>
#include <opencv2/core.hpp>
#include <optional>

#include "tools/sample/draw/Canvas.h"

namespace tools::sample {

// Drawings are laid out on a sheet of this many units, whatever its size in pixels.
inline constexpr float kSheetWidth = 1000, kSheetHeight = 1400;

inline constexpr Color kInk = 0x33283c;
inline constexpr Color kCream = 0xfff6e0;
inline constexpr Color kGold = 0xffd447;

// What a scene is drawn with: the canvas, the dice that lay it out, and the
// moment. In print it is day and all stands still; alive, night has fallen and
// `phase` runs from 0 to 1 over one loop of the clip. Things stay where they
// were printed, so whatever only shows alive must leave these dice alone.
class Stage {
public:
    Stage(const Canvas& on, int seed, std::optional<float> phase)
        : canvas(on), dice_(0x9e3779b97f4a7c15 * std::uint64_t(seed + 2)), phase_(phase) {}

    Canvas canvas;

    bool Alive() const { return phase_.has_value(); }
    // From 0 to 1 and round again, `rounds` times in a loop, starting at `offset`.
    float Cycle(float offset = 0, int rounds = 1) const {
        const float turns = phase_.value_or(0) * rounds + offset;
        return turns - std::floor(turns);
    }
    // The same as a wave between -1 and 1.
    float Swing(float offset = 0, int rounds = 1) const {
        return std::sin(kTurn * Cycle(offset, rounds));
    }

    float Roll(float low = 0, float high = 1) { return dice_.uniform(low, high); }
    int Count(int least, int most) { return dice_.uniform(least, most + 1); }
    Point Spot(Area area) { return area.tl() + Point{Roll(0, area.width), Roll(0, area.height)}; }
    Point Near(Point point, float reach) {
        return point + Spot({-reach, -reach, 2 * reach, 2 * reach});
    }
    Color Pick(std::initializer_list<Color> colors) {
        return colors.begin()[Count(0, int(colors.size()) - 1)];
    }

private:
    cv::RNG dice_;
    std::optional<float> phase_;
};

}  // namespace tools::sample
