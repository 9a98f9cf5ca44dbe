#pragma once

#include <optional>
#include <vector>

#include "engine/backends/tracker/Page.h"
#include "engine/backends/tracker/Pictures.h"
#include "engine/backends/tracker/Warp.h"

namespace engine::tracking {

// A page laid over the camera picture, and how each of its cells in view compares with it.
struct Alignment {
    struct Verdict {
        cv::Point2d place;
        double weight;
        bool agrees;
    };

    Warp warp;
    std::vector<Verdict> cells;

    // The weighted share of the cells that agree; 0 when too few do to mean anything.
    double Agreement() const;
};

// Pulls a rough warp onto the page's own print, from coarse to fine. Since it compares with the
// page itself and not with an earlier frame, errors do not add up.
Alignment Align(const Page& page, const Pyramid& frame, const Warp& rough);

// The agreement of a page just where `warp` puts it: a quick look that moves nothing.
double Glance(const Page& page, const Pyramid& frame, const Warp& warp);

}  // namespace engine::tracking
