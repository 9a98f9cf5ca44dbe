#include "engine/backends/tracker/FeatureIndex.h"

#include <algorithm>
#include <opencv2/core/hal/hal.hpp>
#include <utility>

namespace engine::tracking {

namespace {

constexpr int kKeyBits = 16;
constexpr int kLongestWalk = 32;  // a fuller bucket holds a pattern too common to tell much
constexpr int kFarthest = 60;     // differing bits of a match
constexpr int kRunnerUpMargin = 12;
constexpr std::size_t kMostMatches = 4;  // of one feature

std::size_t Bucket(const FileDescriptor& descriptor, int table) {
    const std::uint64_t bits = descriptor[table % 4] >> (table / 4 * kKeyBits);
    return (std::size_t(table) << kKeyBits) + (bits & ((1u << kKeyBits) - 1));
}

int Distance(const FileDescriptor& a, const FileDescriptor& b) {
    // Counted side by side: without an instruction for it, std::popcount is a call for each word.
    std::uint64_t bytes = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::uint64_t x = a[i] ^ b[i];
        x -= (x >> 1) & 0x5555555555555555;
        x = (x & 0x3333333333333333) + ((x >> 2) & 0x3333333333333333);
        bytes += (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0f;
    }
    const std::uint64_t pairs = (bytes + (bytes >> 8)) & 0x00ff00ff00ff00ff;
    return int((pairs * 0x0001000100010001) >> 48);
}

}  // namespace

void FeatureIndex::Add(PageId page, const std::vector<Feature>& features) {
    for (const Feature& feature : features) Insert(page, feature);
}

void FeatureIndex::Remove(const std::set<PageId>& pages) {
    buckets_.clear();
    for (const Entry& entry : std::exchange(entries_, {}))
        if (!pages.contains(entry.page)) Insert(entry.page, entry.feature);
}

void FeatureIndex::Insert(PageId page, const Feature& feature) {
    if (buckets_.empty()) buckets_.assign(kTables << kKeyBits, kNone);
    Entry entry{feature, page, {}};
    for (int table = 0; table < kTables; ++table)
        entry.next[table] = std::exchange(buckets_[Bucket(feature.descriptor, table)],
                                          std::int32_t(entries_.size()));
    entries_.push_back(entry);
}

std::vector<Match> FeatureIndex::Matches(const std::vector<Feature>& seen) const {
    std::vector<Match> matches;
    if (entries_.empty()) return matches;
    std::vector<std::pair<int, std::int32_t>> near;  // distance, entry
    for (const Feature& feature : seen) {
        near.clear();
        std::array<std::int32_t, kTables> at;
        for (int table = 0; table < kTables; ++table)
            at[table] = buckets_[Bucket(feature.descriptor, table)];
        // The lists are walked abreast, so that their cache misses overlap.
        for (int step = 0; step < kLongestWalk; ++step) {
            for (int table = 0; table < kTables; ++table) {
                if (at[table] == kNone) continue;
                const Entry& entry = entries_[at[table]];
                const int distance = Distance(feature.descriptor, entry.feature.descriptor);
                if (distance <= kFarthest) near.emplace_back(distance, at[table]);
                at[table] = entry.next[table];
            }
        }
        std::ranges::sort(near);
        near.erase(std::unique(near.begin(), near.end()), near.end());
        std::size_t close = 0;
        while (close < near.size() && near[close].first <= near[0].first + kRunnerUpMargin) ++close;
        for (std::size_t i = 0; i < std::min(close, kMostMatches); ++i) {
            const Entry& entry = entries_[near[i].second];
            matches.push_back({entry.page, &entry.feature, &feature, 1 / std::sqrt(float(close))});
        }
    }
    return matches;
}

}  // namespace engine::tracking
