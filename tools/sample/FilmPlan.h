#pragma once

#include <array>
#include <opencv2/core/types.hpp>
#include <optional>

#include "tools/sample/Pages.h"

namespace tools::sample {

inline const cv::Size kFilmSize(640, 480);

// What the film shows at one moment.
struct Shot {
    static constexpr int kBack = -1;

    int page;   // its index, or kBack for the book's back with the QR code
    bool held;  // false while it slides in or out
    // In the film's pixels, clockwise from the page's top left.
    std::array<cv::Point2f, 4> corners;
};

// The course of the film that stands in for a camera: the book's back is there
// from the start and is held for 3 s; then each page slides in over a table, is
// held, and slides out, with half a second of empty table after each.
struct FilmPlan {
    int pages = kStoryPages;
    double secondsPerPage = 6;
    // Without it a held page keeps exactly the same outline.
    bool sway = true;

    double Seconds() const;
    // When the page has slid in.
    double HeldFrom(int page) const;
    // Nothing while the table is empty.
    std::optional<Shot> At(double time) const;
};

}  // namespace tools::sample
