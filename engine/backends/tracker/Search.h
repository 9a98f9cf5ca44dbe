#pragma once

#include <map>

#include "engine/backends/tracker/Book.h"

namespace engine::tracking {

// Looks all over a camera picture for pages of the book other than those `held`, and elsewhere.
// Each `turn` looks in another way (see SearchView). It would rather miss a page than name a
// wrong one.
std::map<PageId, Alignment> SearchForPages(const Book& book, const Pyramid& frame, unsigned turn,
                                           const std::map<PageId, Corners>& held);

}  // namespace engine::tracking
