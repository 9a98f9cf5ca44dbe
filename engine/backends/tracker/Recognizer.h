#pragma once

#include <map>
#include <opencv2/core.hpp>
#include <set>
#include <vector>

#include "engine/backends/tracker/Finding.h"

namespace engine::tracking {

// The pages in view, with their corners in the camera picture.
using Sightings = std::map<PageId, Corners>;

// Camera pictures in, page corners out. It searches for the pages it was given, follows those it
// has found from picture to picture, and holds on to them through a few bad ones. It knows no
// scene and has no thread: use it from one thread at a time.
class Recognizer {
public:
    void Add(PageId id, Page page);
    void Remove(const std::set<PageId>& ids);

    // The pages in the next grey camera picture, taken at `time` (seconds). The picture is kept,
    // not copied, and must not be written to afterwards.
    Sightings Look(const cv::Mat& grey, double time);

    // Whether the last look searched, which takes many times longer than following.
    bool Searched() const { return looksSinceSearch_ == 0; }

private:
    struct Track {
        Track(Finding finding, const Pyramid& frame, double time);
        // Only a firm track keeps searches off its place; a better finding replaces any other.
        bool IsFirm() const;

        // When and how the page was last seen.
        Finding seen;
        Pyramid seenIn;
        double seenAt;
        // Where it is now; a guess while it is missing.
        Corners corners;
        bool missing = false;
    };

    void Follow(Track& track, const Pyramid& frame, double time) const;
    bool SearchIsDue() const;
    void Search(const Pyramid& frame, double time);

    Book book_;
    std::vector<Track> tracks_;
    unsigned turn_ = 0;
    unsigned looksSinceSearch_ = 0;
    bool lastSearchFound_ = false;
};

}  // namespace engine::tracking
