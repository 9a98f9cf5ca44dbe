/*
 * Picks a capture size by filtering the camera's list on the length of the longer side and then
 * running the search that belongs to the mode. The search for the screen's own size reads the
 * unfiltered list, so that size can win even where the filter would drop it. Sizes are compared
 * both as listed and turned by a quarter, so a landscape size can suit an upright screen. No state
 * is kept between calls.
 */
#include "qr/CaptureSizeChoice.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/runtime/Text.h"

namespace qr {

namespace {

using engine::CaptureSize;
using Sizes = std::span<const CaptureSize>;
using Choice = std::optional<CaptureSize>;

constexpr int kMinResolution = 640;
constexpr int kLowMemoryMB = 2048;
constexpr int kLowMemoryMaxDimension = 720;
constexpr float kLargest = std::numeric_limits<float>::max();

// The product is formed in 64 bits, so large sides can't overflow an int before the conversion to
// float.
float PixelCount(CaptureSize size) { return float(std::int64_t{size.width} * size.height); }

// How far the size's shape is from the screen's, whichever way it is turned.
float RatioDifference(CaptureSize size, CaptureSize screen) {
    // An upright 1080 x 1920 screen has aspect 0.5625. A 1280 x 720 size gives 1.78 as listed and
    // 0.5625 turned, so its difference is 0.
    const float aspect = float(screen.width) / float(screen.height);
    const float w = float(size.width), h = float(size.height);
    return std::min(std::abs(aspect - w / h), std::abs(aspect - h / w));
}

std::vector<CaptureSize> AllowedSizes(Sizes sizes, const Machine& machine) {
    int maxScreenDimension = std::max(machine.screenWidth, machine.screenHeight);
    // Exactly 2048 MB still counts as low memory.
    const bool isLowMemoryDevice = machine.memoryMB <= kLowMemoryMB;
    if (isLowMemoryDevice)
        maxScreenDimension = std::min(maxScreenDimension, kLowMemoryMaxDimension);
    std::vector<CaptureSize> allowed;
    for (CaptureSize size : sizes) {
        const int longerSide = std::max(size.width, size.height);
        if (longerSide >= kMinResolution && longerSide <= maxScreenDimension)
            allowed.push_back(size);
    }
    return allowed;
}

Choice ScreenSized(Sizes sizes, CaptureSize screen) {
    for (CaptureSize size : sizes)
        if (size == screen || size == CaptureSize{screen.height, screen.width}) return size;
    return std::nullopt;
}

Choice FewestPixels(Sizes sizes, CaptureSize screen) {
    Choice chosen;
    float bestDifference = kLargest, bestPixels = kLargest;
    for (CaptureSize size : sizes) {
        const float difference = RatioDifference(size, screen), pixels = PixelCount(size);
        // Both tests must hold, so the order of the list matters. On a 1080 x 1920 screen, 640 x
        // 480 keeps its place against a later 1280 x 720, which has more pixels, and 1280 x 720
        // keeps its place against a later 640 x 480, whose shape is further off.
        if (pixels < bestPixels && difference <= bestDifference) {
            chosen = size;
            bestDifference = difference;
            bestPixels = pixels;
        }
    }
    return chosen;
}

Choice NearestShape(Sizes sizes, CaptureSize screen) {
    Choice chosen;
    float bestDifference = kLargest, bestDistance = kLargest;
    for (CaptureSize size : sizes) {
        const float difference = RatioDifference(size, screen);
        const float distance = std::abs(PixelCount(screen) - PixelCount(size));
        if (difference < bestDifference ||
            (distance < bestDistance && engine::ApproximatelyEqual(difference, bestDifference))) {
            chosen = size;
            bestDifference = difference;
            bestDistance = distance;
        }
    }
    return chosen;
}

Choice MostPixels(Sizes sizes) {
    // An empty range has no largest element to dereference.
    if (sizes.empty()) return std::nullopt;
    return *std::ranges::max_element(sizes, {}, PixelCount);
}

}  // namespace

Choice ChooseCaptureSize(Sizes sizes, DeviceCamera mode, const Machine& machine) {
    const CaptureSize screen{machine.screenWidth, machine.screenHeight};
    const Choice exact = ScreenSized(sizes, screen);
    const std::vector<CaptureSize> allowed = AllowedSizes(sizes, machine);
    switch (mode) {
        case DeviceCamera::Default_BestPerformances_LowResolution:
            return FewestPixels(allowed, screen);
        case DeviceCamera::BestMatchToScreenSizeRatio:
            return exact ? exact : NearestShape(allowed, screen);
        case DeviceCamera::BestQuality_WorstPerformances:
            return exact ? exact : MostPixels(allowed);
    }
    // Reached only by a mode value outside the three enumerators.
    return std::nullopt;
}

}  // namespace qr
