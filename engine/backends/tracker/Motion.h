#pragma once

#include <optional>

#include "engine/backends/tracker/Alignment.h"

namespace engine::tracking {

// Roughly where a page that was aligned in one camera picture has gone in a later one of the same
// size, by optical flow. Nothing when its cells do not move as one.
std::optional<Warp> CarryOver(const Alignment& alignment, const Pyramid& from, const Pyramid& to);

}  // namespace engine::tracking
