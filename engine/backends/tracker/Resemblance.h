#pragma once

#include <optional>
#include <vector>

#include "engine/backends/tracker/Alignment.h"
#include "engine/backends/tracker/Page.h"

namespace engine::tracking {

// Where a page differs from another that is partly the same. The pages of a book share headers,
// frames, even whole pictures; seeing those does not say which of them is in view.
class Resemblance {
public:
    // Nothing when the two have little in common.
    static std::optional<Resemblance> Between(const Page& page, const Page& other);

    // Whether the other has all that the page has, and perhaps more.
    bool IsComplete() const { return differs_.empty(); }

    // The agreement of an alignment of the page over just the cells that the other lacks; when
    // there are none such, over all.
    double AgreementWhereDifferent(const Page& page, const Alignment& alignment) const;

private:
    // For each cell of the page's smaller levels, the smallest level first.
    std::vector<std::vector<bool>> differs_;
};

}  // namespace engine::tracking
