#pragma once

#include <functional>
#include <vector>

namespace tools::sample {

// Does the pieces of work on all cores and waits for them. When one throws, so
// does this, once the pieces under way have ended.
void RunSideBySide(const std::vector<std::function<void()>>& pieces);

}  // namespace tools::sample
