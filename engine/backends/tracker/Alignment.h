#pragma once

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
        bool conflicts = false;  // it shows clear print, but not the page's
    };

    Warp warp;
    int level = 0;  // of the page, that the cells are of
    std::vector<Verdict> cells{};
    // How many cells' worth of agreement hold the page in place in its loosest direction. A page
    // of stripes agrees with any fence, but could slide along it.
    double grip = 0;

    // The weighted share that agrees, of the cells that `counts` picks; 0 when it picks none.
    template <class Predicate>
    double Agreement(Predicate counts) const {
        double agreeing = 0, all = 0;
        for (const Verdict& cell : cells) {
            if (!counts(cell)) continue;
            all += cell.weight;
            if (cell.agrees) agreeing += cell.weight;
        }
        return agreeing / (all + 0.5);  // a cell or two alone prove little
    }
    // Of all cells; 0 when too few agree to mean anything.
    double Agreement() const;
    // The weighted share of conflicts, of the cells that either agree or conflict.
    double Conflict() const;
};

// Pulls a rough warp onto the page's own print, from coarse to fine. Since it compares with the
// page itself and not with an earlier frame, errors do not add up.
Alignment Align(const Page& page, const Pyramid& frame, const Warp& rough);

// How many of the page's blank cells show clear detail, for each cell that agrees. A page with
// one round shape agrees with any round thing, but not with what lies around that.
double Clutter(const Page& page, const Pyramid& frame, const Alignment& alignment);

// The agreement of a page just where `warp` puts it: a quick look that moves nothing.
double Glance(const Page& page, const Pyramid& frame, const Warp& warp);

}  // namespace engine::tracking
