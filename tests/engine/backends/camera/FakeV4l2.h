#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/services/Camera.h"

namespace engine::testkit {

// Stands in for a V4L2 device node, so that our listing and libavdevice's
// negotiation and capture run unchanged on a machine without a camera. The
// node is a plain file, which can really be opened, mapped and closed; the
// test program's own ioctl() answers for it. As with a real camera, whoever
// sets the format owns the device until they have closed it.
class FakeNode {
public:
    struct Mode {
        std::uint32_t pixelFormat;
        CaptureSize size;
        std::string picture{};  // the bytes of every picture
    };

    // Without modes it is one of a camera's nodes that capture no video.
    FakeNode(std::string path, std::vector<Mode> modes);
    ~FakeNode();

    const std::string path;
    const std::vector<Mode> modes;
    std::atomic<bool> frozen = false, unplugged = false;
    // The next picture comes as garbage.
    std::atomic<bool> glitch = false;

    bool IsOwned() const;
};

}  // namespace engine::testkit
