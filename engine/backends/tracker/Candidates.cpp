#include "engine/backends/tracker/Candidates.h"

#include <algorithm>
#include <complex>
#include <map>
#include <opencv2/calib3d.hpp>
#include <optional>

namespace engine::tracking {

namespace {

constexpr std::size_t kMostLeaders = 60;  // matches of one page tried as the heart of a group
constexpr float kTurnTolerance = 0.45f;   // in scale and in radians together
constexpr float kPlaceTolerance = 0.3f;   // of the distance between two matches
constexpr float kSamePlace = 5;           // pixels
constexpr std::size_t kFewestMatches = 4;
constexpr std::size_t kMatchesForPerspective = 16;
constexpr double kFitTolerance = 4;  // pixels

using Complex = std::complex<float>;

// What one match says of its page: this point lies there, turned and scaled by this much.
struct Vote {
    Complex printed, seen, turn;
    float weight;
};

Vote VoteOf(const Match& match) {
    const Feature &printed = *match.printed, &seen = *match.seen;
    return {{printed.at.x, printed.at.y},
            {seen.at.x, seen.at.y},
            std::polar(seen.scale / printed.scale, seen.angle - printed.angle),
            match.weight};
}

// The same corner found at another size repeats a vote and does not support it.
bool Supports(const Vote& vote, const Vote& leader) {
    const Complex turn = (vote.turn + leader.turn) * 0.5f;
    if (std::norm(vote.turn - leader.turn) > kTurnTolerance * kTurnTolerance * std::norm(turn))
        return false;
    const Complex apart = vote.seen - leader.seen;
    return std::norm(apart) > kSamePlace * kSamePlace &&
           std::norm(apart - turn * (vote.printed - leader.printed)) <
               kPlaceTolerance * kPlaceTolerance * std::norm(apart);
}

struct Group {
    PageId page;
    std::vector<cv::Point2f> printed, seen;
    float votes = 0;
};

Group LargestGroup(PageId page, std::vector<Vote>& votes) {
    std::ranges::stable_sort(votes, std::greater{}, &Vote::weight);
    Group group{page, {}, {}};
    const Vote* best = &votes.front();
    for (std::size_t i = 0; i < std::min(votes.size(), kMostLeaders); ++i) {
        float sum = votes[i].weight;
        for (const Vote& vote : votes)
            if (Supports(vote, votes[i])) sum += vote.weight;
        if (sum > group.votes) {
            group.votes = sum;
            best = &votes[i];
        }
    }
    for (const Vote& vote : votes) {
        if (&vote != best && !Supports(vote, *best)) continue;
        group.printed.emplace_back(vote.printed.real(), vote.printed.imag());
        group.seen.emplace_back(vote.seen.real(), vote.seen.imag());
    }
    return group;
}

// A few matches cannot fix a perspective: fitted to them, it would throw the far corners about.
std::optional<cv::Matx33d> FitGroup(const Group& group) {
    constexpr int kTries = 200;
    std::vector<uchar> fitting;
    const cv::Mat affine =
        cv::estimateAffine2D(group.printed, group.seen, fitting, cv::RANSAC, kFitTolerance, kTries);
    if (affine.empty()) return std::nullopt;
    const std::size_t fitted = cv::countNonZero(fitting);
    if (fitted < kFewestMatches) return std::nullopt;
    if (group.seen.size() >= kMatchesForPerspective) {
        const cv::Mat homography = cv::findHomography(group.printed, group.seen, cv::RANSAC,
                                                      kFitTolerance, fitting, kTries);
        if (!homography.empty() && cv::countNonZero(fitting) > 1.1 * double(fitted) + 2)
            return cv::Matx33d(homography);
    }
    cv::Matx33d flat = cv::Matx33d::eye();
    std::copy_n(affine.ptr<double>(), 6, flat.val);
    return flat;
}

}  // namespace

std::vector<Candidate> VoteForPages(const std::vector<Match>& matches, std::size_t count) {
    std::map<PageId, std::vector<Vote>> votes;
    for (const Match& match : matches) votes[match.page].push_back(VoteOf(match));

    std::vector<Group> groups;
    for (auto& [page, ofPage] : votes)
        if (Group group = LargestGroup(page, ofPage); group.seen.size() >= kFewestMatches)
            groups.push_back(std::move(group));
    std::ranges::sort(groups, std::greater{}, &Group::votes);
    if (groups.size() > count) groups.resize(count);

    std::vector<Candidate> candidates;
    for (const Group& group : groups)
        if (const auto fit = FitGroup(group)) candidates.push_back({group.page, *fit});
    return candidates;
}

}  // namespace engine::tracking
