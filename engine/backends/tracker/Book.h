#pragma once

#include <map>
#include <set>
#include <vector>

#include "engine/backends/tracker/Alignment.h"
#include "engine/backends/tracker/FeatureIndex.h"
#include "engine/backends/tracker/Page.h"
#include "engine/backends/tracker/Resemblance.h"

namespace engine::tracking {

// All learned pages: their features in one index, and which of them look alike.
class Book {
public:
    void Add(PageId id, Page page);
    void Remove(const std::set<PageId>& ids);

    bool Empty() const { return pages_.empty(); }
    const Page& At(PageId id) const { return pages_.at(id).page; }
    const FeatureIndex& Index() const { return index_; }
    std::vector<PageId> LookAlikes(PageId id) const;
    // Whether a page has all the print of another, and more.
    bool IsFuller(PageId id, PageId than) const;

    // From 0 to 1: how well an alignment shows this very page and none that looks like it.
    double Certainty(PageId id, const Alignment& alignment) const;

private:
    struct Entry {
        Page page;
        std::map<PageId, Resemblance> lookAlikes;
    };

    std::map<PageId, Entry> pages_;
    FeatureIndex index_;
};

}  // namespace engine::tracking
