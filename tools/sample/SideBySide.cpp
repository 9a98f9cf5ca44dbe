/*
 * Runs each piece as a packaged task on a pool, so that an exception is kept in the task's future
 * until get() rethrows it here in the caller's thread.
 */
#include "tools/sample/SideBySide.h"

#include <algorithm>
#include <future>

#include "engine/runtime/Workers.h"

namespace tools::sample {

void RunSideBySide(const std::vector<std::function<void()>>& pieces) {
    std::vector<std::packaged_task<void()>> tasks(pieces.begin(), pieces.end());
    std::vector<std::future<void>> results;
    // The jobs refer to `tasks`, so the pool is declared later and thus destroyed first. The core
    // count may be reported as 0.
    engine::Workers workers(std::max(std::thread::hardware_concurrency(), 1u));
    for (auto& task : tasks) {
        results.push_back(task.get_future());
        workers.Run([&task](std::stop_token) { task(); }).Detach();
    }
    for (auto& result : results) result.get();
}

}  // namespace tools::sample
