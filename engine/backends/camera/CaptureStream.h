#pragma once

#include <functional>
#include <memory>
#include <stop_token>
#include <string>

#include "engine/backends/camera/Capture.h"
#include "engine/runtime/Mailbox.h"
#include "engine/runtime/Workers.h"
#include "engine/services/CameraStream.h"

namespace engine::camera {

// A stream whose capture runs on a worker. A capture that fails writes one
// error line and gives no more pictures; the next start tries again.
class CaptureStream : public CameraStream {
public:
    using Capture = std::function<void(const PictureSink&, std::stop_token)>;

    CaptureStream(std::string cameraName, std::shared_ptr<Workers> worker, Capture capture);

    // Delivers what the capture has made since the last frame.
    void Pump();

private:
    struct Results {
        Latest<std::shared_ptr<const Texture>> picture;
        Latest<std::string> failure;
    };

    void StartCapture() override;
    void StopCapture() override;

    std::string cameraName_;
    std::shared_ptr<Workers> worker_;
    Capture capture_;
    std::shared_ptr<Results> results_;  // each start has its own, so nothing stale arrives
    Job job_;
};

}  // namespace engine::camera
