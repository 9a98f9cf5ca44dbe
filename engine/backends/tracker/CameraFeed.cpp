/*
 * Holds one camera stream and hands its new pictures to the frame loop. NewPicture notes when a
 * picture came; Stalled compares that time with a short limit, and NewPicture reopens a silent
 * stream after a longer one.
 */
#include "engine/backends/tracker/CameraFeed.h"

#include <algorithm>
#include <cstdlib>

#include "engine/runtime/Runtime.h"

namespace engine::tracking {

namespace {

// Sharp enough to look at; more pixels would cost frame rate and find nothing more.
constexpr int kWantedPixels = 1280 * 720;
// Seconds without a picture.
constexpr double kStalledAfter = 0.5;
constexpr double kReopenAfter = 5;

std::optional<CaptureSize> ChooseSize(const std::vector<CaptureSize>& sizes) {
    if (sizes.empty()) return std::nullopt;
    return std::ranges::min(sizes, {}, [](CaptureSize size) {
        // Nearness counts in pixels, not in sides: against the wanted 921600, 640x480 is off by
        // 614400 and 1920x1080 by 1152000, so the smaller one wins.
        return std::abs(size.width * size.height - kWantedPixels);
    });
}

}  // namespace

CameraFeed::CameraFeed(Camera& camera) : camera_(camera) { Open(); }

std::shared_ptr<const Texture> CameraFeed::NewPicture() {
    if (stream_ && stream_->HasNewPicture()) {
        lastHeardAt_ = Time::Now();
        return stream_->Picture();
    }
    if (!stream_ || Time::Now() - lastHeardAt_ > kReopenAfter) Open();
    return nullptr;
}

bool CameraFeed::Stalled() const { return Time::Now() - lastHeardAt_ > kStalledAfter; }

void CameraFeed::Open() {
    // Lets go of the old stream before the camera is asked for a new one.
    stream_.reset();
    openedAt_ = lastHeardAt_ = Time::Now();
    const auto devices = camera_.Devices();
    const CameraDevice* device = ChooseCamera(devices);
    if (device == nullptr || !camera_.HasPermission()) return;
    stream_ = camera_.Open(device->name, ChooseSize(device->captureSizes));
    stream_->Play();
}

}  // namespace engine::tracking
