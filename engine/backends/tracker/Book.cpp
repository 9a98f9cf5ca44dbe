#include "engine/backends/tracker/Book.h"

#include <algorithm>
#include <utility>

namespace engine::tracking {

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

double Book::Certainty(PageId id, const Alignment& alignment) const {
    double certainty = alignment.Agreement();
    for (const auto& [other, resemblance] : pages_.at(id).lookAlikes)
        certainty = std::min(certainty, resemblance.AgreementWhereDifferent(alignment));
    return certainty;
}

}  // namespace engine::tracking
