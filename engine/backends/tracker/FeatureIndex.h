#pragma once

#include <array>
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

// The features of all pages in hash tables, where similar ones tend to share a bucket, so that a
// look-up takes about as long in a thick book as in a thin one. It may miss a match.
class FeatureIndex {
public:
    void Add(PageId page, const std::vector<Feature>& features);
    void Remove(const std::set<PageId>& pages);

    // The matches point into `seen` and into the index, and hold until either changes.
    std::vector<Match> Matches(const std::vector<Feature>& seen) const;

private:
    static constexpr int kTables = 8;
    static constexpr int kProbes = 4;  // buckets looked into in each table
    static constexpr int kNone = -1;
    using Buckets = std::array<std::array<int, kProbes>, kTables>;
    using Similar = std::pair<float, int>;  // similarity, entry

    // Buckets are lists threaded through these, a cache line each.
    struct alignas(64) Node {
        Descriptor descriptor;
        std::array<int, kTables> next;
    };
    struct Entry {
        PageId page;
        Feature feature;
    };

    static Buckets BucketsOf(const Descriptor& descriptor);
    void Insert(PageId page, const Feature& feature);
    void FindSimilar(const Descriptor& descriptor, std::vector<Similar>& similar) const;

    std::vector<Entry> entries_;
    std::vector<Node> nodes_;  // one for each entry
    std::vector<int> newest_;  // the first entry of each bucket, table after table
};

}  // namespace engine::tracking
