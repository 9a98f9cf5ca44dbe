#pragma once

#include <map>
#include <vector>

#include "engine/backends/tracker/Finding.h"

namespace engine::tracking {

// Looks all over a camera picture for pages of the book other than those `held`, and elsewhere.
// Each `turn` looks in another way (see SearchView). All findings are convincing.
std::vector<Finding> SearchForPages(const Book& book, const Pyramid& frame, unsigned turn,
                                    std::map<PageId, Corners> held);

}  // namespace engine::tracking
