#pragma once

#include <opencv2/core.hpp>
#include <vector>

#include "engine/backends/tracker/Warp.h"

namespace engine::tracking {

// A cell of the page was seen a little away from where a warp put it.
struct Offset {
    cv::Point2d place;
    cv::Vec2d by;          // in the cell's pixels
    cv::Matx22d firmness;  // how much to believe it, in each direction
};

struct WarpFit {
    Warp warp;
    // For each offset, how far it stays from the new warp, in the cell's pixels.
    std::vector<double> misfits;
    double moved = 0;  // the largest change at any of them, likewise
};

// The warp that explains most of the offsets, which were measured against `warp` on a level of
// `size`. The bend changes only with `refitBend`, and stays nil unless the page is clearly bent.
WarpFit FitWarp(const Warp& warp, const std::vector<Offset>& offsets, cv::Size size,
                bool refitBend);

}  // namespace engine::tracking
