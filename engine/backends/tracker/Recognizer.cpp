#include "engine/backends/tracker/Recognizer.h"

#include <algorithm>
#include <utility>

#include "engine/backends/tracker/Motion.h"
#include "engine/backends/tracker/Search.h"

namespace engine::tracking {

namespace {
constexpr double kCertaintyToKeep = 0.28;
constexpr unsigned kLooksPerSearch = 4;  // while all is well with the pages in view
}  // namespace

void Recognizer::Add(PageId id, Page page) { book_.Add(id, std::move(page)); }

void Recognizer::Remove(const std::set<PageId>& ids) {
    book_.Remove(ids);
    for (PageId id : ids) tracks_.erase(id);
}

Sightings Recognizer::Look(const cv::Mat& grey, double time) {
    const Pyramid frame = MakePyramid(grey);
    std::erase_if(tracks_,
                  [&](auto& entry) { return entry.second.frame[0].size() != grey.size(); });
    for (auto& [id, track] : tracks_) Follow(id, track, frame, time);

    ++looksSinceSearch_;
    if (SearchIsDue()) Search(frame, time);
    std::erase_if(tracks_, [&](auto& entry) { return time - entry.second.time > kPatience; });

    Sightings sightings;
    for (const auto& [id, track] : tracks_) sightings.emplace(id, track.corners);
    return sightings;
}

Recognizer::Track Recognizer::Seen(Alignment alignment, const Pyramid& frame, double time) {
    const Corners corners = alignment.warp.PageCorners();
    return {frame, time, std::move(alignment), corners};
}

void Recognizer::Follow(PageId id, Track& track, const Pyramid& frame, double time) const {
    const auto seenNear = [&](const Warp& rough) {
        Alignment alignment = Align(book_.At(id), frame, rough);
        if (book_.Certainty(id, alignment) < kCertaintyToKeep) return false;
        track = Seen(std::move(alignment), frame, time);
        return true;
    };
    // A passing hand drags the flow along, so the old place is worth a try too.
    const auto carried = CarryOver(track.alignment, track.frame, frame);
    if ((carried && seenNear(*carried)) || seenNear(track.alignment.warp)) return;
    track.inDoubt = true;
    if (carried) track.corners = carried->PageCorners();
}

bool Recognizer::SearchIsDue() const {
    if (book_.Empty()) return false;
    return tracks_.empty() || lastSearchFound_ || looksSinceSearch_ >= kLooksPerSearch ||
           std::ranges::any_of(tracks_, [](auto& entry) { return entry.second.inDoubt; });
}

void Recognizer::Search(const Pyramid& frame, double time) {
    Sightings held;
    for (const auto& [id, track] : tracks_)
        if (!track.inDoubt) held.emplace(id, track.corners);
    auto found = SearchForPages(book_, frame, turn_, held);
    looksSinceSearch_ = 0;
    lastSearchFound_ = !found.empty();
    // The way of looking that found one page suits its neighbours, which lie at the same tilt.
    if (found.empty()) ++turn_;

    for (auto& [id, alignment] : found) {
        Track track = Seen(std::move(alignment), frame, time);
        // The page was turned: no need to wait for the old one.
        std::erase_if(tracks_, [&](auto& entry) {
            return entry.second.inDoubt && Overlap(entry.second.corners, track.corners);
        });
        tracks_.insert_or_assign(id, std::move(track));
    }
}

}  // namespace engine::tracking
