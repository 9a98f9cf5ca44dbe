#pragma once

#include <memory>

#include "engine/services/Camera.h"

namespace engine::tracking {

// Holds the camera for as long as it lives. A camera that is missing, busy or has fallen silent is
// tried again every few seconds.
class CameraFeed {
public:
    explicit CameraFeed(Camera& camera);

    // Call once a frame: the picture that arrived in it, or null.
    std::shared_ptr<const Texture> NewPicture();
    // Whether the last picture is too old to tell what is in front of the camera.
    bool Stalled() const;
    double OpenedAt() const { return openedAt_; }

private:
    void Open();

    Camera& camera_;
    std::shared_ptr<CameraStream> stream_;
    double openedAt_ = 0;
    double lastHeardAt_ = 0;
};

}  // namespace engine::tracking
