/*
 * Checks that the drawn pages suit recognition by features: a turned and shrunken page must match
 * its own print far better than other pages of the same scene. It also checks that live pages
 * differ from the printed ones and that their motion closes into a loop.
 */
#include <gtest/gtest.h>

#include <opencv2/calib3d.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

#include "tests/tools/sample/Difference.h"
#include "tools/sample/Pages.h"

namespace {

using namespace tools::sample;

const cv::Size kSmall(350, 490);

struct Features {
    explicit Features(const cv::Mat& picture) {
        cv::ORB::create(600)->detectAndCompute(picture, cv::noArray(), points, descriptors);
    }
    std::vector<cv::KeyPoint> points;
    cv::Mat descriptors;
};

// How many of the two pictures' features agree on one perspective.
int Agreement(const Features& a, const Features& b) {
    std::vector<cv::DMatch> matches;
    // Cross-checking keeps a pair only if each feature is the other's best match, which thins out
    // chance matches before the perspective is fitted.
    cv::BFMatcher(cv::NORM_HAMMING, true).match(a.descriptors, b.descriptors, matches);
    std::vector<cv::Point2f> from, to;
    for (const cv::DMatch& match : matches) {
        from.push_back(a.points[match.queryIdx].pt);
        to.push_back(b.points[match.trainIdx].pt);
    }
    cv::Mat agreeing;
    // RANSAC marks in the mask the pairs that fit one perspective within 3 pixels; their count is
    // the result.
    cv::findHomography(from, to, cv::RANSAC, 3, agreeing, 300);
    return cv::countNonZero(agreeing);
}

TEST(PagesTest, FiftyPagesAreToldApartEvenFromThoseOfTheSameScene) {
    constexpr int kPages = 50;
    std::vector<Features> printed, seen;
    for (int index = 0; index < kPages; ++index) {
        const cv::Mat page = DrawPage(index, kSmall);
        cv::Mat turned;
        // Turns the page by 10 degrees about its centre, half of 350 x 490, and shrinks it to 85
        // percent.
        cv::warpAffine(page, turned, cv::getRotationMatrix2D({175, 245}, 10, 0.85), kSmall);
        printed.emplace_back(page);
        seen.emplace_back(turned);
    }
    for (int index = 0; index < kPages; ++index) {
        const int own = Agreement(seen[index], printed[index]);
        EXPECT_GT(own, 150) << index;
        // Pages kStoryPages apart share a scene and are the likeliest to be confused, so only
        // those are compared.
        for (int other = index + kStoryPages; other < kPages; other += kStoryPages)
            EXPECT_GT(own, 2 * Agreement(seen[index], printed[other])) << index << " " << other;
    }
}

TEST(PagesTest, ALivePageIsPlainlyNotThePrintedOneAndMovesInALoopWithoutASeam) {
    for (int index = 0; index < kStoryPages; ++index) {
        SCOPED_TRACE(index);
        const cv::Mat first = DrawLivePage(index, kSmall, 0);
        EXPECT_GT(Difference(first, DrawPage(index, kSmall)), 50);
        EXPECT_GT(Difference(first, DrawLivePage(index, kSmall, 0.3f)), 2);
        // Phase 0.9999 is just before the loop starts again, so it must look almost like phase 0.
        EXPECT_LT(Difference(first, DrawLivePage(index, kSmall, 0.9999f)), 0.2);
    }
}

}  // namespace
