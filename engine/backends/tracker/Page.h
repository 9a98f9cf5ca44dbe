#pragma once

#include <opencv2/core.hpp>
#include <optional>
#include <vector>

#include "engine/backends/tracker/Features.h"

namespace engine::tracking {

// What is kept of a page's picture: features to find it by, and small copies to compare the
// camera picture with. It never changes once learned.
struct Page {
    // The page at one size, and the centres of its cells: those with print and those without.
    struct Level {
        cv::Mat picture;
        std::vector<cv::Point2d> cells, blanks;
        cv::Mat1i grid;  // for each point of the cells' grid its cell, or -1 where blank

        // The index of the cell nearest to a place, or -1 when the page is blank there.
        int CellAt(cv::Point2d place) const;
    };

    // Largest first. Each has half the area of the one before, and the last is equally large
    // for all pages.
    std::vector<Level> levels;
    std::vector<Feature> features;  // placed in the first level

    cv::Size Size() const { return levels.front().picture.size(); }
};

// Takes places on a page, which run from (-1, -1) at its top-left corner to (1, 1) at its
// bottom-right, to the points of a picture of that page.
cv::Matx33d PlacesToPixels(cv::Size size);

// The quick first step of learning: a small grey copy of a grey or RGBA picture, after which the
// picture itself can go. What is transparent shows the white of the paper.
cv::Mat ReducePicture(const cv::Mat& picture);

// Nothing when the picture is too small, too narrow or too plain to be tracked.
std::optional<Page> LearnPage(const cv::Mat& reduced);

}  // namespace engine::tracking
