/*
 * Offers the V4L2 cameras or a single film through one interface. Later listings and all captures
 * run on workers, and Pump brings in their results: it takes over a finished list and pumps the
 * streams still alive. Devices answers from the kept list and at most asks for a new one, which
 * shows only after a later Pump.
 */
#include "engine/backends/camera/SystemCamera.h"

#include <utility>

namespace engine {

namespace {
// Counted from the moment Pump took the list over, not from the request.
constexpr std::chrono::seconds kListLifetime{1};

// A device that is not plugged in yet is known by its folder alone.
bool IsFilm(const std::string& source, const std::filesystem::path& deviceFolder) {
    std::error_code ignored;
    const auto status = std::filesystem::status(source, ignored);
    if (source.empty() || is_character_file(status)) return false;
    // With "/dev", a missing "/dev/video9" is taken for a camera and a missing "clips/a.mp4" for a
    // film; an existing regular file is a film wherever it lies.
    return exists(status) || !source.starts_with((deviceFolder / "").string());
}
}  // namespace

// The first list is made here on the calling thread, so there is an answer before any Pump. The
// members must stay declared in this order, as each initializer uses the one before.
SystemCamera::SystemCamera(const std::string& source, const std::filesystem::path& deviceFolder)
    : isFilm_(IsFilm(source, deviceFolder)),
      makeList_([isFilm = isFilm_, source, deviceFolder] {
          if (isFilm) return camera::CameraList{.devices = {{.name = source}}};
          return camera::ListCameras(source.empty() ? camera::FindNodes(deviceFolder)
                                                    : std::vector{source});
      }),
      list_(makeList_()) {}

std::vector<CameraDevice> SystemCamera::Devices() {
    if (std::chrono::steady_clock::now() - listedAt_ > kListLifetime) Relist();
    return list_.devices;
}

WaitUntil SystemCamera::RequestPermission() {
    Relist();
    return {[this] { return !listing_; }};
}

void SystemCamera::Relist() {
    // While one list is being made, further requests start no second job; Pump clears the flag. A
    // film never sets it, so RequestPermission has nothing to wait for.
    if (isFilm_ || std::exchange(listing_, true)) return;
    lister_.Run([this](std::stop_token) { newList_.Post(makeList_()); }).Detach();
}

std::shared_ptr<CameraStream> SystemCamera::Open(const std::string& deviceName,
                                                 std::optional<CaptureSize> size) {
    auto& worker = workerOfCamera_[deviceName];
    if (!worker) worker = std::make_shared<Workers>(1);
    auto stream = std::make_shared<camera::CaptureStream>(
        deviceName, worker,
        [isFilm = isFilm_, deviceName, size](const auto& sink, std::stop_token stop) {
            if (isFilm)
                camera::CaptureFilm(deviceName, sink, stop);
            else
                camera::CaptureDevice(deviceName, size, sink, stop);
        });
    streams_.push_back(stream);
    return stream;
}

void SystemCamera::Pump() {
    if (auto list = newList_.Take()) {
        list_ = std::move(*list);
        listedAt_ = std::chrono::steady_clock::now();
        listing_ = false;
    }
    // Only weak references are kept here, so this list never keeps a stream alive.
    std::erase_if(streams_, [](const auto& stream) { return stream.expired(); });
    for (const auto& weak : streams_)
        if (auto stream = weak.lock()) stream->Pump();
}

}  // namespace engine
