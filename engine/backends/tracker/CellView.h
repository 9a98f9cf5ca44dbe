#pragma once

#include <optional>

#include "engine/backends/tracker/Cell.h"
#include "engine/backends/tracker/Pictures.h"
#include "engine/backends/tracker/Warp.h"

namespace engine::tracking {

// What the camera picture shows where a warp puts one cell of a page, straightened out to the
// cell's own pixels. The pyramid must outlive it.
class CellView {
public:
    // The cell at `place` of the page's level of that size.
    CellView(const Pyramid& frame, const Warp& warp, cv::Point2d place, cv::Size level);

    // The rest only applies when it is.
    bool InPicture() const { return seen_.has_value(); }
    const Cell& Seen() const { return *seen_; }

    // Moves the view to where it best matches the printed cell; by how many of the cell's pixels.
    cv::Vec2d SlideOnto(const Cell& printed);

private:
    const cv::Mat* picture_;  // the halving that suits the cell's size
    cv::Point2d centre_;
    cv::Matx22d axes_;
    std::optional<Cell> seen_;
};

}  // namespace engine::tracking
