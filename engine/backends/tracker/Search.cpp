/*
 * Finds pages in a frame apart from those already held. The features of one view vote for a few
 * candidates, and Examine refines the rough place of each. A finding is accepted if it is
 * convincing, clear of the outlines already taken, and of a page not yet held. It then counts as
 * taken and held itself, so earlier candidates win over later ones.
 */
#include "engine/backends/tracker/Search.h"

#include <algorithm>

#include "engine/backends/tracker/Candidates.h"
#include "engine/backends/tracker/SearchView.h"

namespace engine::tracking {

namespace {

constexpr std::size_t kMostCandidates = 6;
constexpr double kSharedDesign = 0.15;  // the agreement that a header and a frame account for

bool OverlapsAny(const Warp& warp, const std::vector<Corners>& outlines) {
    const Corners corners = warp.PageCorners();
    return std::ranges::any_of(outlines, [&](auto& other) { return Overlap(corners, other); });
}

// Features of a shared design put some page of that design in the right place, though seldom the
// right page. That one is then among its look-alikes.
Finding BestOfLookAlikes(const Book& book, const Pyramid& frame, const Finding& finding) {
    const Warp& warp = finding.alignment.warp;
    std::pair best{0.0, finding.page};
    // The look-alikes are all glanced at under the same warp, and the best of them gets a full
    // Examine from there. With no look-alikes the finding comes back unchanged.
    for (PageId other : book.LookAlikes(finding.page))
        best = std::max(best, {Glance(book.At(other), frame, warp), other});
    return best.second == finding.page ? finding : Examine(book, frame, best.second, warp);
}

}  // namespace

std::vector<Finding> SearchForPages(const Book& book, const Pyramid& frame, unsigned turn,
                                    std::map<PageId, Corners> held) {
    std::vector<Corners> taken;
    for (const auto& [page, corners] : held) taken.push_back(corners);
    const SearchView view = MakeSearchView(frame, turn, taken);
    const auto candidates = VoteForPages(book.Index().Matches(view.features), kMostCandidates);

    std::vector<Finding> found;
    std::vector<Corners> compared;  // where all look-alikes have had their turn
    for (const Candidate& candidate : candidates) {
        const cv::Matx33d toPixels = PlacesToPixels(book.At(candidate.page).Size());
        // Read from right to left: a place on the page, a pixel of its first level, where its
        // features lie, a point of the view, a point of the frame.
        const Warp rough{view.toFrame * candidate.pageToView * toPixels, {}};
        if (!rough.IsPlausible() || OverlapsAny(rough, taken)) continue;

        Finding finding = Examine(book, frame, candidate.page, rough);
        // Several candidates of one design can land on the same spot; remembering the outline lets
        // the look-alikes have their turn there just once.
        if (!finding.IsConvincing() && finding.alignment.Agreement() >= kSharedDesign &&
            !OverlapsAny(finding.alignment.warp, compared)) {
            compared.push_back(finding.alignment.warp.PageCorners());
            finding = BestOfLookAlikes(book, frame, finding);
        }
        // The overlap is checked again because Examine may have moved the warp away from the rough
        // one.
        if (!finding.IsConvincing() || OverlapsAny(finding.alignment.warp, taken)) continue;
        const Corners corners = finding.alignment.warp.PageCorners();
        // Fails when the page is already held or was found earlier in this loop, so no page is
        // returned twice.
        if (!held.emplace(finding.page, corners).second) continue;
        taken.push_back(corners);
        found.push_back(std::move(finding));
    }
    return found;
}

}  // namespace engine::tracking
