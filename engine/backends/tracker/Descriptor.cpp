/*
 * Describes a patch in two steps: PatchDirection finds which way it leans, and DescribePatch
 * samples it on an 8 by 8 grid turned by the angle given. The samples go through a table of wave
 * patterns, built at the first call and shared by later ones, and come out as 32 small integers.
 * Both steps read the picture without checking bounds, so the centre must lie far enough inside.
 */
#include "engine/backends/tracker/Descriptor.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::tracking {

namespace {

constexpr int kSamples = 8;  // along each side of the patch
constexpr float kMiddle = (kSamples - 1) / 2.0f;
constexpr float kSpacing = 2.2f;  // pixels
constexpr int kDirectionRadius = 9;
constexpr float kBellWidth = 24;  // samples, squared
constexpr int kValues = std::tuple_size_v<Descriptor>;

using Samples = cv::Matx<float, kSamples, kSamples>;
// What each sample adds to each value.
using Basis = cv::Matx<float, kSamples * kSamples, kValues>;

// Cosine waves under a bell, which makes the rim, where a tilt shifts most, count least.
Basis MakeBasis() {
    // The constant wave is left out, and the lowest 32 of the other 63 are used.
    std::vector<cv::Point> waves;
    for (int i = 1; i < kSamples * kSamples; ++i) waves.emplace_back(i % kSamples, i / kSamples);
    std::ranges::stable_sort(waves, {}, [](cv::Point wave) { return wave.dot(wave); });

    Samples bell;
    for (int i = 0; i < kSamples * kSamples; ++i) {
        const cv::Point2f from(float(i % kSamples) - kMiddle, float(i / kSamples) - kMiddle);
        bell.val[i] = std::exp(-from.dot(from) / kBellWidth);
    }
    Basis basis;
    for (int value = 0; value < kValues; ++value) {
        const cv::Point wave = waves[value];
        const auto cosine = [](int frequency, int at) {
            return std::cos(CV_PI * frequency * (at + 0.5) / kSamples) *
                   (frequency ? std::sqrt(2.0) : 1);
        };
        Samples shape;
        for (int y = 0; y < kSamples; ++y)
            for (int x = 0; x < kSamples; ++x)
                shape(y, x) = float(cosine(wave.x, x) * cosine(wave.y, y)) * bell(y, x);
        // Each pattern now sums to zero, so adding the same grey to the whole patch changes no
        // value.
        shape -= bell * float(cv::sum(shape)[0] / cv::sum(bell)[0]);  // blind to brightness
        // Pictures hold most in their longest waves, and every patch is turned to have the first;
        // evened out, all values tell patches apart.
        const double weight = cv::norm(wave) * (wave == cv::Point(1, 0) ? 0.5 : 1);
        for (int i = 0; i < kSamples * kSamples; ++i)
            basis(i, value) = float(shape.val[i] * weight);
    }
    return basis;
}

// Takes coordinates of zero or more, and also reads the pixel to the right and the row below.
float Interpolate(const cv::Mat& picture, cv::Point2f at) {
    const int x = int(at.x), y = int(at.y);
    const float right = at.x - float(x), lower = at.y - float(y);
    const uchar *above = picture.ptr(y) + x, *below = picture.ptr(y + 1) + x;
    const float top = above[0] + float(above[1] - above[0]) * right;
    return top + (below[0] + float(below[1] - below[0]) * right - top) * lower;
}

}  // namespace

float PatchDirection(const cv::Mat& picture, cv::Point centre) {
    int sumX = 0, sumY = 0;
    for (int y = -kDirectionRadius; y <= kDirectionRadius; ++y) {
        const uchar* row = picture.ptr(centre.y + y) + centre.x;
        for (int x = -kDirectionRadius; x <= kDirectionRadius; ++x) {
            // The weight falls from 90 at the centre to 9 at (9, 0) and 0 at (9, 3), so the window
            // is round and its corners do not bias the direction. An even patch cancels out and
            // gives angle 0.
            const int weight =
                std::max(0, kDirectionRadius * (kDirectionRadius + 1) - x * x - y * y);
            sumX += x * weight * row[x];
            sumY += y * weight * row[x];
        }
    }
    return std::atan2(float(sumY), float(sumX));
}

Descriptor DescribePatch(const cv::Mat& smooth, cv::Point centre, float angle) {
    static const Basis basis = MakeBasis();
    const cv::Point2f across = cv::Point2f(std::cos(angle), std::sin(angle)) * kSpacing;
    const cv::Point2f down(-across.y, across.x);
    // The farthest samples lie 3.5 times 2.2 pixels out along both axes, about 10.9 in all, which
    // stays inside kPatchRadius at any angle.
    const cv::Point2f first = cv::Point2f(centre) - (across + down) * kMiddle;
    cv::Vec<float, kValues> values;
    for (int i = 0; i < kSamples * kSamples; ++i) {
        const float grey =
            Interpolate(smooth, first + across * (i % kSamples) + down * (i / kSamples));
        for (int value = 0; value < kValues; ++value) values[value] += grey * basis(i, value);
    }
    // Fixing the length cancels contrast, and the small addend keeps a blank patch from dividing
    // by zero. Values above 127 are clipped below.
    values *= kDescriptorLength / (cv::norm(values) + 1e-3);
    Descriptor descriptor;
    std::ranges::transform(values.val, descriptor.begin(),
                           [](float value) { return cv::saturate_cast<std::int8_t>(value); });
    return descriptor;
}

}  // namespace engine::tracking
