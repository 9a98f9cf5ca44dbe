#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <vector>

#include "engine/backends/tracker/Features.h"

namespace engine::tracking {

using PageId = int;

// A feature of the camera picture that looks like one of a page.
struct Match {
    PageId page;
    const Feature* printed;
    const Feature* seen;
    float weight;  // less when it is a poor likeness, or one of many
};

// The features of all pages in hash tables, each keyed by a few descriptor bits, so that a
// look-up takes about as long in a thick book as in a thin one. It may miss a match.
class FeatureIndex {
public:
    void Add(PageId page, const std::vector<Feature>& features);
    void Remove(const std::set<PageId>& pages);

    // The matches point into `seen` and into the index, and hold until either changes.
    std::vector<Match> Matches(const std::vector<Feature>& seen) const;

private:
    static constexpr int kTables = 12;
    static constexpr std::int32_t kNone = -1;

    // Buckets are lists threaded through the entries.
    struct Entry {
        Feature feature;
        PageId page;
        std::array<std::int32_t, kTables> next;
    };

    void Insert(PageId page, const Feature& feature);

    std::vector<Entry> entries_;
    std::vector<std::int32_t> buckets_;  // the newest entry of each, table after table
};

}  // namespace engine::tracking
