#include "engine/backends/tracker/WarpFit.h"

#include <algorithm>
#include <cmath>

namespace engine::tracking {

namespace {

// The unknowns: a small homography of the page onto itself, then the bend in x and in y.
constexpr int kFlat = 8;
constexpr int kBent = kFlat + 2 * Warp::kBendTerms;

// Offsets count less the farther they lie from the fit, on a scale (pixels) that tightens.
constexpr double kTolerances[] = {2.5, 1.2, 0.6, 0.4};
// What the offsets leave open stays as it was, and unbent. Both weigh like part of one offset.
constexpr double kInertia = 0.01;
constexpr double kStiffness = 0.05;
// The share of a flat page's misfit that a bend must remove to count at all, and to count fully.
constexpr double kDoubtfulBend = 0.3;
constexpr double kCertainBend = 0.6;
constexpr double kOffsetNoise = 0.1;  // pixels

template <int N>
using Unknowns = cv::Vec<double, N>;

// One offset as two linear equations: slope * unknowns = target.
template <int N>
struct Equation {
    cv::Matx<double, 2, N> slope;
    cv::Vec2d target;
    cv::Matx22d firmness;

    double Misfit(const Unknowns<N>& unknowns) const {
        const cv::Vec2d rest = target - slope * unknowns;
        return std::sqrt(std::max(0.0, rest.dot(firmness * rest)));
    }
};

template <int N>
Equation<N> MakeEquation(const Warp& warp, const Offset& offset, const cv::Matx22d& toPixels) {
    const Warp::Terms terms = Warp::BendTerms(offset.place);
    const cv::Vec2d bent = warp.bend * terms;
    const double x = offset.place.x + bent[0], y = offset.place.y + bent[1];
    cv::Matx<double, 2, N> slope;
    const double flat[2][kFlat] = {{x, y, 1, 0, 0, 0, -x * x, -x * y},
                                   {0, 0, 0, x, y, 1, -x * y, -y * y}};
    for (int axis = 0; axis < 2; ++axis) {
        std::ranges::copy(flat[axis], &slope(axis, 0));
        if constexpr (N == kBent)
            std::ranges::copy(terms.val, &slope(axis, kFlat + axis * Warp::kBendTerms));
    }
    return {toPixels * slope, N == kBent ? offset.by + toPixels * bent : offset.by,
            offset.firmness};
}

// Weighted least squares, gathered one equation at a time.
template <int N>
class LeastSquares {
public:
    explicit LeastSquares(double pixelsPerUnit) {
        for (int i = 0; i < N; ++i)
            normal_(i, i) = (i < kFlat ? kInertia : kStiffness) * pixelsPerUnit * pixelsPerUnit;
    }

    void Add(const Equation<N>& equation, double weight) {
        const cv::Matx22d firmness = equation.firmness * weight;
        const cv::Matx<double, 2, N> weighted = firmness * equation.slope;
        for (int axis = 0; axis < 2; ++axis) {
            for (int i = 0; i < N; ++i) {
                const double slope = equation.slope(axis, i);
                if (slope == 0) continue;
                for (int j = 0; j < N; ++j) normal_(i, j) += slope * weighted(axis, j);
            }
        }
        right_ += weighted.t() * equation.target;
        squares_ += equation.target.dot(firmness * equation.target);
        weight_ += cv::trace(firmness);
    }

    // The best values of the first M unknowns, with the others at 0.
    template <int M>
    Unknowns<N> Solve() const {
        const Unknowns<M> first = normal_.template get_minor<M, M>(0, 0).solve(
            Unknowns<M>(right_.val), cv::DECOMP_CHOLESKY);
        Unknowns<N> all;
        std::ranges::copy(first.val, all.val);
        return all;
    }

    // What a solution leaves unexplained; never less than noise would.
    double Cost(const Unknowns<N>& solution) const {
        return squares_ - solution.dot(right_) + weight_ * kOffsetNoise * kOffsetNoise + 1e-9;
    }

private:
    cv::Matx<double, N, N> normal_;
    Unknowns<N> right_;
    double squares_ = 0, weight_ = 0;
};

// A bend fitted to noise would make the corners of a flat page tremble, so it is blended in only
// as far as it explains what flatness cannot.
Unknowns<kBent> OnlyClearBend(const LeastSquares<kBent>& system, const Unknowns<kBent>& bent) {
    const Unknowns<kBent> flat = system.Solve<kFlat>();
    const double removed = 1 - system.Cost(bent) / system.Cost(flat);
    const double share = (removed - kDoubtfulBend) / (kCertainBend - kDoubtfulBend);
    return flat + (bent - flat) * std::clamp(share, 0.0, 1.0);
}

template <int N>
WarpFit Fit(const Warp& warp, const std::vector<Offset>& offsets, cv::Size size) {
    const cv::Matx22d toPixels(size.width / 2.0, 0, 0, size.height / 2.0);
    std::vector<Equation<N>> equations;
    equations.reserve(offsets.size());
    for (const Offset& offset : offsets)
        equations.push_back(MakeEquation<N>(warp, offset, toPixels));

    Unknowns<N> start;
    if constexpr (N == kBent) std::ranges::copy(warp.bend.val, start.val + kFlat);
    Unknowns<N> u = start;
    for (const double& tolerance : kTolerances) {
        LeastSquares<N> system(std::sqrt(cv::determinant(toPixels)));
        for (const auto& equation : equations) {
            const double misfit = equation.Misfit(u) / tolerance;
            system.Add(equation, 1 / ((1 + misfit * misfit) * (1 + misfit * misfit)));
        }
        u = system.template Solve<N>();
        if constexpr (N == kBent)
            if (&tolerance == std::end(kTolerances) - 1) u = OnlyClearBend(system, u);
    }

    WarpFit fit{warp, {}};
    fit.warp.homography =
        warp.homography * cv::Matx33d(1 + u[0], u[1], u[2], u[3], 1 + u[4], u[5], u[6], u[7], 1);
    if constexpr (N == kBent) std::copy(u.val + kFlat, u.val + N, fit.warp.bend.val);
    for (const auto& equation : equations) {
        fit.misfits.push_back(equation.Misfit(u));
        fit.moved = std::max(fit.moved, cv::norm(equation.slope * (u - start)));
    }
    return fit;
}

}  // namespace

WarpFit FitWarp(const Warp& warp, const std::vector<Offset>& offsets, cv::Size size,
                bool refitBend) {
    return refitBend ? Fit<kBent>(warp, offsets, size) : Fit<kFlat>(warp, offsets, size);
}

}  // namespace engine::tracking
