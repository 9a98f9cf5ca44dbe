#include "engine/backends/tracker/Search.h"

#include <algorithm>

#include "engine/backends/tracker/Candidates.h"
#include "engine/backends/tracker/SearchView.h"

namespace engine::tracking {

namespace {

constexpr std::size_t kMostCandidates = 6;
constexpr double kCertaintyToFind = 0.5;
constexpr double kSharedDesign = 0.15;  // agreement that a header and a frame can account for

struct Find {
    PageId page;
    Alignment alignment;
    double certainty;
};

Find Examine(const Book& book, const Pyramid& frame, PageId page, const Warp& rough) {
    Alignment alignment = Align(book.At(page), frame, rough);
    const double certainty = book.Certainty(page, alignment);
    return {page, std::move(alignment), certainty};
}

// Features of a shared design put some page of that design in the right place, though seldom the
// right page. That one is then among its look-alikes.
Find BestOfLookAlikes(const Book& book, const Pyramid& frame, Find find) {
    const Warp warp = find.alignment.warp;
    PageId best = find.page;
    double bestAgreement = Glance(book.At(best), frame, warp);
    for (PageId other : book.LookAlikes(find.page)) {
        if (const double agreement = Glance(book.At(other), frame, warp);
            agreement > bestAgreement) {
            best = other;
            bestAgreement = agreement;
        }
    }
    if (best == find.page) return find;
    Find other = Examine(book, frame, best, warp);
    return other.certainty > find.certainty ? other : find;
}

}  // namespace

std::map<PageId, Alignment> SearchForPages(const Book& book, const Pyramid& frame, unsigned turn,
                                           const std::map<PageId, Corners>& held) {
    std::vector<Corners> taken;
    for (const auto& [page, corners] : held) taken.push_back(corners);
    const SearchView view = MakeSearchView(frame, turn, taken);
    const auto isTaken = [&](const Warp& warp) {
        const Corners corners = warp.PageCorners();
        return std::ranges::any_of(taken, [&](auto& other) { return Overlap(corners, other); });
    };

    std::map<PageId, Alignment> found;
    for (const Candidate& candidate :
         VoteForPages(book.Index().Matches(view.features), kMostCandidates)) {
        const cv::Matx33d toPixels = PlacesToPixels(book.At(candidate.page).Size());
        const Warp rough{view.toFrame * candidate.pageToView * toPixels, {}};
        if (!rough.IsPlausible() || isTaken(rough)) continue;

        Find find = Examine(book, frame, candidate.page, rough);
        const bool placed = find.alignment.Agreement() >= kSharedDesign;
        if (placed && find.certainty < 0.8) find = BestOfLookAlikes(book, frame, std::move(find));
        if (find.certainty < kCertaintyToFind || held.contains(find.page) ||
            isTaken(find.alignment.warp))
            continue;
        taken.push_back(find.alignment.warp.PageCorners());
        found.emplace(find.page, std::move(find.alignment));
    }
    return found;
}

}  // namespace engine::tracking
