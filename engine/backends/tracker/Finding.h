#pragma once

#include "engine/backends/tracker/Book.h"

namespace engine::tracking {

// What a close look at one place of the camera picture says about a page.
struct Finding {
    PageId page;
    Alignment alignment;
    double certainty;    // see Book::Certainty
    double clutter = 0;  // see Clutter

    // Enough to name the page out of nowhere. It is better to miss one than to name a wrong one.
    bool IsConvincing() const;
    // Enough to hold on to a page that was there a moment ago.
    bool IsTenable() const;
};

// Looks for a page near `rough`. The finding is of another page when that one has all of this
// page's print and more, and the more is there to see.
Finding Examine(const Book& book, const Pyramid& frame, PageId page, const Warp& rough);

}  // namespace engine::tracking
