/*
 * Finds video device nodes in a folder, asks each through ioctl what it can capture, and makes a
 * camera list of those that deliver video. ListCameras goes through the paths one by one with
 * ExamineNode, which collects sizes format by format. A node that can't be opened is left out
 * without ending the search, and refused access is remembered to settle the permission.
 */
#include "engine/backends/camera/VideoNodes.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#include "engine/backends/storage/FileDescriptor.h"

namespace engine::camera {

namespace {
// Repeats a call that a signal interrupted. Any other error counts as "no", which is also how the
// enumerations below end: the driver refuses an index past its last entry.
bool Ask(const FileDescriptor& node, unsigned long request, void* answer) {
    return TEMP_FAILURE_RETRY(::ioctl(node.Get(), request, answer)) == 0;
}

bool CapturesVideo(const FileDescriptor& node) {
    v4l2_capability answer{};
    if (!Ask(node, VIDIOC_QUERYCAP, &answer)) return false;
    // `capabilities` speaks for all the nodes of the device together.
    const auto own =
        answer.capabilities & V4L2_CAP_DEVICE_CAPS ? answer.device_caps : answer.capabilities;
    return (own & V4L2_CAP_VIDEO_CAPTURE) && (own & V4L2_CAP_STREAMING);
}

// None for a device that takes any size within a range.
std::vector<CaptureSize> SizesOf(const FileDescriptor& node, std::uint32_t pixelFormat) {
    std::vector<CaptureSize> sizes;
    v4l2_frmsizeenum size{};
    size.pixel_format = pixelFormat;
    for (; Ask(node, VIDIOC_ENUM_FRAMESIZES, &size) && size.type == V4L2_FRMSIZE_TYPE_DISCRETE;
         ++size.index)
        sizes.push_back({int(size.discrete.width), int(size.discrete.height)});
    return sizes;
}

// Whoever walks the list for a small size of the right shape can only find it
// going down, and drivers list in no dependable order.
void SortLargestFirst(std::vector<CaptureSize>& sizes) {
    // Area decides and width breaks ties: 1280x720 (921600 pixels) comes before 640x480 (307200).
    std::ranges::sort(sizes, std::greater(), [](CaptureSize size) {
        return std::pair(std::int64_t(size.width) * size.height, size.width);
    });
    // unique drops only neighbours. That is enough, since equal area and width mean equal height,
    // so the sort has put sizes repeated by several formats side by side.
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
}
}  // namespace

VideoNode ExamineNode(const std::string& path) {
    const FileDescriptor node(::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    VideoNode found;
    found.capturesVideo = CapturesVideo(node);
    v4l2_fmtdesc format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    for (; found.capturesVideo && Ask(node, VIDIOC_ENUM_FMT, &format); ++format.index) {
        const bool jpeg = format.pixelformat == V4L2_PIX_FMT_MJPEG;
        // A size offered only in a compressed format other than MJPEG is therefore not listed.
        if (!jpeg && (format.flags & V4L2_FMT_FLAG_COMPRESSED)) continue;
        const auto sizes = SizesOf(node, format.pixelformat);
        found.sizes.insert(found.sizes.end(), sizes.begin(), sizes.end());
        // Kept in the driver's order; only `sizes` is sorted below.
        if (jpeg) found.jpegSizes = sizes;
    }
    SortLargestFirst(found.sizes);
    return found;
}

std::vector<std::string> FindNodes(const std::filesystem::path& folder) {
    std::vector<std::string> nodes;
    std::error_code error;
    // With an error code the iterator turns into the end instead of throwing, so an unreadable
    // folder gives an empty or shorter list.
    for (std::filesystem::directory_iterator entry(folder, error), end; entry != end;
         entry.increment(error))
        if (entry->path().filename().string().starts_with("video")) nodes.push_back(entry->path());
    // Shorter paths go first, so "video2" comes before "video10", which plain text order would
    // reverse.
    std::ranges::sort(nodes, {}, [](const auto& path) { return std::pair(path.size(), path); });
    return nodes;
}

CameraList ListCameras(const std::vector<std::string>& nodes) {
    CameraList list;
    bool refused = false;
    for (const std::string& path : nodes) {
        try {
            if (VideoNode node = ExamineNode(path); node.capturesVideo)
                list.devices.push_back({.name = path, .captureSizes = std::move(node.sizes)});
        } catch (const std::system_error& failure) {
            refused |= failure.code() == std::errc::permission_denied ||
                       failure.code() == std::errc::operation_not_permitted;
        }
    }
    // One refused node beside one listed camera still gives true; one refused node and no camera
    // gives false. No nodes at all gives true.
    list.permission = !refused || !list.devices.empty();
    return list;
}

}  // namespace engine::camera
