#pragma once

#include <opencv2/core.hpp>
#include <vector>

#include "engine/backends/tracker/Features.h"
#include "engine/backends/tracker/Pictures.h"
#include "engine/backends/tracker/Warp.h"

namespace engine::tracking {

// The features of one way of looking at a camera picture. Features are only known again when
// their page faces the camera and is not too far away, so successive searches take turns: the
// picture as it is, stretched in one of four directions to undo a tilt, or enlarged.
struct SearchView {
    std::vector<Feature> features;
    cv::Matx33d toFrame;  // from where the features are placed
};

// The view of the given turn, leaving out what lies within the `taken` outlines.
SearchView MakeSearchView(const Pyramid& frame, unsigned turn, const std::vector<Corners>& taken);

}  // namespace engine::tracking
