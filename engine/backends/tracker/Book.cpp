#include "engine/backends/tracker/Book.h"

#include <algorithm>
#include <utility>

namespace engine::tracking {

namespace {

constexpr double kBodyReach = 0.67;  // from the middle of a page toward its edges
constexpr double kLeastBody = 0.2;   // of a page's cells

// Headers, footers and frames are shared also with the pages that have no clip, which are never
// learned. So the middle of a page has to agree by itself, unless next to nothing is printed there.
double AgreementOfBody(const Page& page, const Alignment& alignment) {
    const auto inBody = [](cv::Point2d place) {
        return std::abs(place.x) < kBodyReach && std::abs(place.y) < kBodyReach;
    };
    const Page::Level& level = page.levels[alignment.level];
    const cv::Matx33d toPlaces = PlacesToPixels(level.picture.size()).inv();
    const auto body = std::ranges::count_if(
        level.cells, [&](cv::Point2d centre) { return inBody(Apply(toPlaces, centre)); });
    if (double(body) < kLeastBody * double(level.cells.size())) return 1;
    return alignment.Agreement([&](const auto& cell) { return inBody(cell.place); });
}

}  // namespace

void Book::Add(PageId id, Page page) {
    index_.Add(id, std::exchange(page.features, {}));
    Entry added{std::move(page), {}};
    for (auto& [otherId, other] : pages_) {
        if (auto resemblance = Resemblance::Between(added.page, other.page))
            added.lookAlikes.emplace(otherId, *resemblance);
        if (auto resemblance = Resemblance::Between(other.page, added.page))
            other.lookAlikes.emplace(id, *resemblance);
    }
    pages_.emplace(id, std::move(added));
}

void Book::Remove(const std::set<PageId>& ids) {
    const auto removed = [&](const auto& entry) { return ids.contains(entry.first); };
    if (std::erase_if(pages_, removed) == 0) return;
    index_.Remove(ids);
    for (auto& [id, entry] : pages_) std::erase_if(entry.lookAlikes, removed);
}

std::vector<PageId> Book::LookAlikes(PageId id) const {
    std::vector<PageId> ids;
    for (const auto& [other, resemblance] : pages_.at(id).lookAlikes) ids.push_back(other);
    return ids;
}

bool Book::IsFuller(PageId id, PageId than) const {
    const auto isWithin = [this](PageId inner, PageId outer) {
        const auto& lookAlikes = pages_.at(inner).lookAlikes;
        return lookAlikes.contains(outer) && lookAlikes.at(outer).IsComplete();
    };
    return isWithin(than, id) && !isWithin(id, than);
}

double Book::Certainty(PageId id, const Alignment& alignment) const {
    double certainty = std::min(alignment.Agreement(), AgreementOfBody(At(id), alignment));
    for (const auto& [other, resemblance] : pages_.at(id).lookAlikes)
        certainty = std::min(certainty, resemblance.AgreementWhereDifferent(At(id), alignment));
    return certainty;
}

}  // namespace engine::tracking
