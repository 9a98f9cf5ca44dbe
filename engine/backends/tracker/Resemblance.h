#pragma once

#include <opencv2/core.hpp>
#include <optional>

#include "engine/backends/tracker/Alignment.h"
#include "engine/backends/tracker/Page.h"

namespace engine::tracking {

// Where a page differs from another that is partly the same. The pages of a book share headers,
// frames, even whole pictures; seeing those does not say which of them is in view.
class Resemblance {
public:
    // Nothing when the two have little in common.
    static std::optional<Resemblance> Between(const Page& page, const Page& other);

    // The agreement of an alignment of the page over just the cells that the other lacks. When
    // the two are the same throughout, that of all cells.
    double AgreementWhereDifferent(const Alignment& alignment) const;

private:
    cv::Mat1b differs_;  // a coarse map of the page; empty when it differs nowhere
};

}  // namespace engine::tracking
