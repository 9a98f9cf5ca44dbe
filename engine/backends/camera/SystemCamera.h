#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/camera/CaptureStream.h"
#include "engine/backends/camera/VideoNodes.h"
#include "engine/runtime/Mailbox.h"
#include "engine/runtime/Workers.h"
#include "engine/services/Camera.h"

namespace engine {

// The machine's V4L2 cameras, or a video file standing in for them. The list
// is kept, and made again on a worker while somebody asks for it, so a camera
// that is plugged in later shows up. The streams of one camera take turns: a
// new one starts when the last has let go of the device.
class SystemCamera : public Camera {
public:
    // `source` is empty for all cameras, a device's path for that one alone,
    // or a video file's path.
    explicit SystemCamera(const std::string& source = {},
                          const std::filesystem::path& deviceFolder = "/dev");

    std::vector<CameraDevice> Devices() override;
    WaitUntil RequestPermission() override;
    bool HasPermission() override { return list_.permission; }
    std::shared_ptr<CameraStream> Open(const std::string& deviceName,
                                       std::optional<CaptureSize> size) override;
    void Pump() override;

private:
    void Relist();

    const bool isFilm_;
    const std::function<camera::CameraList()> makeList_;
    camera::CameraList list_;
    std::chrono::steady_clock::time_point listedAt_ = std::chrono::steady_clock::now();
    bool listing_ = false;
    Latest<camera::CameraList> newList_;
    Workers lister_{1};

    std::map<std::string, std::shared_ptr<Workers>> workerOfCamera_;
    std::vector<std::weak_ptr<camera::CaptureStream>> streams_;
};

}  // namespace engine
