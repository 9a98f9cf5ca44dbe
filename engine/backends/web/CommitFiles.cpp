/*
 * Walks the downloads from newest to oldest and commits one for each file name. A name is noted
 * only after its Commit has succeeded, so if the newest fails, the next older one gets its turn.
 */
#include "engine/backends/web/CommitFiles.h"

#include <set>
#include <string>

namespace engine {

void CommitFiles(const std::vector<std::shared_ptr<Download>>& downloads) {
    std::set<std::string> inPlace;
    for (auto newest = downloads.rbegin(); newest != downloads.rend(); ++newest) {
        Download& download = **newest;
        if (download.cancelled.stop_requested() || inPlace.contains(download.request.file))
            continue;
        try {
            std::get<AtomicFile>(download.body).Commit();
            inPlace.insert(download.request.file);
        } catch (const std::exception& failure) {
            download.Fail(WebResult::WriteError, failure.what());
        }
    }
}

}  // namespace engine
