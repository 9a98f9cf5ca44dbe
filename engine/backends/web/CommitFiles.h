#pragma once

#include <memory>
#include <vector>

#include "engine/backends/web/Download.h"

namespace engine {

// Puts the files of whole downloads in place; `downloads` is in the order they
// arrived. One that a later download replaces anyway never goes to the disk:
// it succeeds with that one. A cancelled one is left out, and one that cannot
// be written gets a write error.
void CommitFiles(const std::vector<std::shared_ptr<Download>>& downloads);

}  // namespace engine
