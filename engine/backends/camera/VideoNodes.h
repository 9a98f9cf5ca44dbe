#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/services/Camera.h"

// What the V4L2 device nodes say of themselves. Asking may wake a camera, so it takes time.
namespace engine::camera {

struct VideoNode {
    // A camera also has nodes that give only data about its pictures.
    bool capturesVideo = false;
    // In any format we read, each once, the largest first.
    std::vector<CaptureSize> sizes;
    // Those of them that come as MJPEG.
    std::vector<CaptureSize> jpegSizes;
};

// Throws std::system_error when the node can't be opened.
VideoNode ExamineNode(const std::string& path);

// The paths of a folder's "video" nodes, in the order of their numbers.
std::vector<std::string> FindNodes(const std::filesystem::path& folder);

struct CameraList {
    std::vector<CameraDevice> devices;
    // False when there are nodes and this user may open none of them.
    bool permission = true;
};

// The cameras among these nodes, each named by its path.
CameraList ListCameras(const std::vector<std::string>& nodes);

}  // namespace engine::camera
