#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/Pumped.h"
#include "engine/runtime/Task.h"
#include "engine/services/CameraStream.h"

namespace engine {

struct CaptureSize {
    int width = 0, height = 0;
    friend bool operator==(CaptureSize, CaptureSize) = default;
};

struct CameraDevice {
    std::string name;
    bool facesUser = false;
    // In the platform's order; empty when it does not tell.
    std::vector<CaptureSize> captureSizes{};
};

// The machine's cameras. Nothing here blocks a frame; pictures reach their
// streams in the frame loop's platform phase.
class Camera : public Pumped {
public:
    // Cheap enough to ask in every frame.
    virtual std::vector<CameraDevice> Devices() = 0;

    // Await it in a task; then HasPermission() tells the answer.
    [[nodiscard]] virtual WaitUntil RequestPermission() = 0;
    virtual bool HasPermission() = 0;

    // A stream of that camera, not yet playing. The size is a request; the
    // stream tells what it really delivers. Letting go of it frees the camera.
    virtual std::shared_ptr<CameraStream> Open(const std::string& deviceName,
                                               std::optional<CaptureSize> size) = 0;
};

// The camera to look at things with: the first that does not face the user,
// else the first; null when there is none.
const CameraDevice* ChooseCamera(const std::vector<CameraDevice>& devices);

}  // namespace engine
