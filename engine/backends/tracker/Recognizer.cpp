#include "engine/backends/tracker/Recognizer.h"

#include <algorithm>
#include <utility>

#include "engine/backends/tracker/Motion.h"
#include "engine/backends/tracker/Search.h"

namespace engine::tracking {

namespace {
constexpr double kPatience = 0.22;       // seconds that a page may go unseen
constexpr unsigned kLooksPerSearch = 4;  // while all is well with the pages in view
}  // namespace

Recognizer::Track::Track(Finding finding, const Pyramid& frame, double time)
    : seen(std::move(finding)),
      seenIn(frame),
      seenAt(time),
      corners(seen.alignment.warp.PageCorners()) {}

bool Recognizer::Track::IsFirm() const { return !missing && seen.IsConvincing(); }

void Recognizer::Add(PageId id, Page page) { book_.Add(id, std::move(page)); }

void Recognizer::Remove(const std::set<PageId>& ids) {
    book_.Remove(ids);
    std::erase_if(tracks_, [&](const Track& track) { return ids.contains(track.seen.page); });
}

Sightings Recognizer::Look(const cv::Mat& grey, double time) {
    const Pyramid frame = MakePyramid(grey);
    std::erase_if(tracks_,
                  [&](const Track& track) { return track.seenIn[0].size() != grey.size(); });
    for (Track& track : tracks_) Follow(track, frame, time);

    ++looksSinceSearch_;
    if (SearchIsDue()) Search(frame, time);
    std::erase_if(tracks_, [&](const Track& track) { return time - track.seenAt > kPatience; });

    Sightings sightings;
    for (const Track& track : tracks_) sightings.emplace(track.seen.page, track.corners);
    return sightings;
}

void Recognizer::Follow(Track& track, const Pyramid& frame, double time) const {
    const auto seenNear = [&](const Warp& rough) {
        Finding finding = Examine(book_, frame, track.seen.page, rough);
        if (finding.page != track.seen.page || !finding.IsTenable()) return false;
        track = Track(std::move(finding), frame, time);
        return true;
    };
    // A passing hand drags the flow along, so the old place is worth a try too.
    const auto carried = CarryOver(track.seen.alignment, track.seenIn, frame);
    if ((carried && seenNear(*carried)) || seenNear(track.seen.alignment.warp)) return;
    track.missing = true;
    if (carried) track.corners = carried->PageCorners();
}

bool Recognizer::SearchIsDue() const {
    if (book_.Empty()) return false;
    return tracks_.empty() || lastSearchFound_ || looksSinceSearch_ >= kLooksPerSearch ||
           std::ranges::any_of(tracks_, &Track::missing);
}

void Recognizer::Search(const Pyramid& frame, double time) {
    Sightings held;
    for (const Track& track : tracks_)
        if (track.IsFirm()) held.emplace(track.seen.page, track.corners);
    auto found = SearchForPages(book_, frame, turn_, held);
    looksSinceSearch_ = 0;
    lastSearchFound_ = !found.empty();
    // The way of looking that found one page suits its neighbours, which lie at the same tilt.
    if (found.empty()) ++turn_;

    for (Finding& finding : found) {
        Track track(std::move(finding), frame, time);
        // Where a page was turned there is no need to wait for the old one.
        std::erase_if(tracks_, [&](const Track& old) {
            return old.seen.page == track.seen.page || Overlap(old.corners, track.corners);
        });
        tracks_.push_back(std::move(track));
    }
}

}  // namespace engine::tracking
