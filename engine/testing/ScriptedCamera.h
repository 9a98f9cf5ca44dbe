#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/Camera.h"

namespace engine::testkit {

// Cameras whose list, permission and pictures the test sets. Every playing
// stream gets `picture` anew in every frame; without one it gets nothing, as
// from a camera that has not started or has frozen.
class ScriptedCamera : public Camera {
public:
    struct Opened {
        std::string deviceName;
        std::optional<CaptureSize> size;
        std::weak_ptr<CameraStream> stream;
    };

    std::vector<CameraDevice> devices{{"back"}};
    bool permission = true;
    // While false, permission requests wait.
    bool permissionAnswered = true;
    std::shared_ptr<const Texture> picture;
    int rotationAngle = 0;

    // What the app did, in order.
    std::vector<Opened> opened;
    int permissionRequests = 0;
    // Streams that hold their camera right now: playing or paused.
    int Capturing() const;

    std::vector<CameraDevice> Devices() override { return devices; }
    WaitUntil RequestPermission() override;
    bool HasPermission() override { return permission && permissionAnswered; }
    std::shared_ptr<CameraStream> Open(const std::string& deviceName,
                                       std::optional<CaptureSize> size) override;
    void Pump() override;
};

}  // namespace engine::testkit
