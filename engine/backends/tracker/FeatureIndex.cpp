/*
 * Finds look-alike features by hashing: Insert files a descriptor under one bucket in each of
 * eight tables, and Matches looks into four buckets per table for a seen feature. An entry's index
 * names it in entries_, in nodes_ and in the bucket lists, so the two vectors must grow in step.
 * FindSimilar collects raw hits, repeats included, and Matches sifts and weighs them.
 */
#include "engine/backends/tracker/FeatureIndex.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace engine::tracking {

namespace {

constexpr int kKeyBits = 16;
constexpr int kLongestWalk = 12;  // a fuller bucket holds a pattern too common to tell much
constexpr float kLeastSimilarity = 0.8f;
// A runner-up counts when its shortfall in similarity is at most this much of the best one's.
constexpr float kRunnerUpRatio = 1.4f;
constexpr float kRunnerUpMargin = 0.01f;
constexpr std::size_t kMostMatches = 4;  // of one feature

}  // namespace

// A key says on which side of some fixed, random planes the descriptor lies. Its own bucket comes
// first, then those across the two planes that it is nearest to.
FeatureIndex::Buckets FeatureIndex::BucketsOf(const Descriptor& descriptor) {
    using Planes = cv::Matx<std::int16_t, std::tuple_size_v<Descriptor>, kTables * kKeyBits>;
    static const Planes planes = [] {
        Planes random;
        cv::RNG().fill(random, cv::RNG::NORMAL, 0, 16);  // small enough for sums in 16 bits
        return random;
    }();
    // A descriptor of length 180 against planes of spread 16 gives sums of spread about 2880, well
    // within 16 bits.
    std::array<std::int16_t, kTables * kKeyBits> sides{};
    for (int value = 0; value < Planes::rows; ++value)
        for (int plane = 0; plane < Planes::cols; ++plane)
            sides[plane] += std::int16_t(descriptor[value] * planes(value, plane));

    Buckets buckets;
    for (int table = 0; table < kTables; ++table) {
        int key = table << kKeyBits;
        int nearest = INT_MAX, second = INT_MAX;  // the distance times kKeyBits, plus the bit
        for (int bit = 0; bit < kKeyBits; ++bit) {
            const int side = sides[table * kKeyBits + bit];
            key |= (side > 0) << bit;
            // Packed so that comparing looks at distance first, and the remainder by 16 gives back
            // the bit: 5 away at bit 3 is 83, and 83 % 16 is 3.
            const int plane = std::abs(side) * kKeyBits + bit;
            // Must run before nearest is updated, since a beaten nearest becomes the second.
            second = std::min(second, std::max(nearest, plane));
            nearest = std::min(nearest, plane);
        }
        const int one = 1 << nearest % kKeyBits, other = 1 << second % kKeyBits;
        buckets[table] = {key, key ^ one, key ^ other, key ^ one ^ other};
    }
    return buckets;
}

void FeatureIndex::Add(PageId page, const std::vector<Feature>& features) {
    for (const Feature& feature : features) Insert(page, feature);
}

// The lists hold indices, which shift when entries go, so the whole index is built anew from those
// that stay. The time grows with all pages, not just those removed.
void FeatureIndex::Remove(const std::set<PageId>& pages) {
    newest_ = std::vector<int>();
    nodes_ = std::vector<Node>();
    for (const Entry& entry : std::exchange(entries_, {}))
        if (!pages.contains(entry.page)) Insert(entry.page, entry.feature);
}

void FeatureIndex::Insert(PageId page, const Feature& feature) {
    // Allocated at the first entry: 8 times 65536 buckets, all empty.
    if (newest_.empty()) newest_.assign(kTables << kKeyBits, kNone);
    Node node{feature.descriptor, {}};
    const Buckets buckets = BucketsOf(feature.descriptor);
    for (int table = 0; table < kTables; ++table)
        node.next[table] = std::exchange(newest_[buckets[table][0]], int(entries_.size()));
    nodes_.push_back(node);
    entries_.push_back({page, feature});
}

void FeatureIndex::FindSimilar(const Descriptor& descriptor, std::vector<Similar>& similar) const {
    struct Walk {
        int table, entry;
    };
    std::array<Walk, kTables * kProbes> walks;
    std::size_t walking = 0;
    const auto walkOn = [&](int table, int entry) {
        __builtin_prefetch(&nodes_[std::max(entry, 0)]);
        // The slot is written in any case but kept only for a real entry, so the next walk
        // overwrites a list that has ended.
        walks[walking] = {table, entry};
        walking += entry != kNone;
    };
    const Buckets buckets = BucketsOf(descriptor);
    for (int table = 0; table < kTables; ++table)
        for (int bucket : buckets[table]) walkOn(table, newest_[bucket]);
    // The lists are walked abreast, so that their cache misses overlap.
    for (int step = 0; step < kLongestWalk; ++step) {
        // The array is refilled while it is read: the write position never passes i, and each walk
        // is copied out before its slot can be overwritten.
        for (std::size_t i = 0, count = std::exchange(walking, 0); i < count; ++i) {
            const auto [table, at] = walks[i];
            const float similarity = Similarity(descriptor, nodes_[at].descriptor);
            if (similarity >= kLeastSimilarity) similar.push_back({similarity, at});
            walkOn(table, nodes_[at].next[table]);
        }
    }
}

std::vector<Match> FeatureIndex::Matches(const std::vector<Feature>& seen) const {
    std::vector<Match> matches;
    if (entries_.empty()) return matches;
    std::vector<Similar> similar;
    for (const Feature& feature : seen) {
        similar.clear();
        FindSimilar(feature.descriptor, similar);
        if (similar.empty()) continue;
        // With a best of 0.9, the bar is 1 - 0.14 - 0.01 = 0.85.
        const float least =
            1 - (1 - std::ranges::max(similar).first) * kRunnerUpRatio - kRunnerUpMargin;
        std::erase_if(similar, [&](const Similar& other) { return other.first < least; });
        // Sorting puts repeats of one entry, found through several tables, side by side for
        // unique.
        std::ranges::sort(similar, std::greater{});
        similar.erase(std::unique(similar.begin(), similar.end()), similar.end());
        // Counts all rivals, before the cut to four: 4 weigh 0.5 each, while of 9 only four are
        // kept, at a third each.
        const float weight = 1 / std::sqrt(float(similar.size()));
        for (std::size_t i = 0; i < std::min(similar.size(), kMostMatches); ++i) {
            const Entry& entry = entries_[similar[i].second];
            matches.push_back({entry.page, &entry.feature, &feature, weight});
        }
    }
    return matches;
}

}  // namespace engine::tracking
