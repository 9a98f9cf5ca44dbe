#pragma once

#include <opencv2/core.hpp>
#include <vector>

#include "engine/backends/tracker/FeatureIndex.h"

namespace engine::tracking {

// A page that may be in view: several matches agree on where. It proves nothing yet.
struct Candidate {
    PageId page;
    cv::Matx33d pageToView;  // rough; from the pixels that the page's features are placed in
};

// The likeliest pages, at most `count` and the best first.
std::vector<Candidate> VoteForPages(const std::vector<Match>& matches, std::size_t count);

}  // namespace engine::tracking
