/*
 * Takes the place of the C library's ioctl and answers video requests for fake camera nodes from
 * memory, passing other calls to the kernel. A FakeNode creates a plain file and registers a
 * Driver under that file's device and inode. For a request, AskDriver looks up the descriptor's
 * file and lets the matching Driver answer. Pictures travel through the file itself: its buffers
 * are stretches of it that a caller can map like any other file. One mutex guards the list of
 * drivers and their answers.
 */
#include "tests/engine/backends/camera/FakeV4l2.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <deque>
#include <fstream>
#include <list>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/backends/storage/FileDescriptor.h"

namespace engine::testkit {

namespace {
using namespace std::chrono_literals;
using Mode = FakeNode::Mode;

// Four buffers of 1 MiB make the node's file 4 MiB long.
constexpr std::uint32_t kBuffers = 4, kBufferBytes = 1 << 20;

// The driver of one node. Each request answers 0 or an errno.
struct Driver {
    // Not owned; the node removes its driver when it is destroyed.
    FakeNode* node;
    struct stat file {};
    // Points into the node's own vector, which therefore must not be reallocated while the driver
    // exists. It begins at the first mode.
    const Mode* mode = node->modes.data();
    std::deque<std::uint32_t> queued{};
    std::chrono::steady_clock::time_point nextPicture{};

    int Describe(v4l2_capability& answer) const {
        answer.device_caps = V4L2_CAP_STREAMING |
                             (node->modes.empty() ? V4L2_CAP_META_CAPTURE : V4L2_CAP_VIDEO_CAPTURE);
        // The capabilities cover the whole device and so include video capture even for a metadata
        // node. Only device_caps tells the two kinds of node apart.
        answer.capabilities = answer.device_caps | V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_DEVICE_CAPS;
        return 0;
    }

    int ListFormat(v4l2_fmtdesc& answer) const {
        std::vector<std::uint32_t> formats;
        for (const Mode& m : node->modes)
            if (!std::ranges::count(formats, m.pixelFormat)) formats.push_back(m.pixelFormat);
        // Modes can share a pixel format, so the index counts distinct formats in order of first
        // appearance. Running past the last one ends the caller's enumeration.
        if (answer.index >= formats.size()) return EINVAL;
        answer.pixelformat = formats[answer.index];
        answer.flags = answer.pixelformat == V4L2_PIX_FMT_YUYV ? 0 : V4L2_FMT_FLAG_COMPRESSED;
        return 0;
    }

    int ListSize(v4l2_frmsizeenum& answer) const {
        std::uint32_t index = 0;
        for (const Mode& m : node->modes) {
            // The index advances only on modes of the wanted format, since the right-hand side is
            // skipped for the others. With formats A, B, A, index 1 of A is the third mode.
            if (m.pixelFormat != answer.pixel_format || index++ != answer.index) continue;
            answer.type = V4L2_FRMSIZE_TYPE_DISCRETE;
            answer.discrete = {std::uint32_t(m.size.width), std::uint32_t(m.size.height)};
            return 0;
        }
        return EINVAL;
    }

    int GetFormat(v4l2_pix_format& answer) const {
        answer.pixelformat = mode->pixelFormat;
        answer.width = mode->size.width;
        answer.height = mode->size.height;
        return 0;
    }

    // A driver never refuses a format: it takes the nearest it has.
    int SetFormat(int descriptor, v4l2_pix_format& wish) {
        // The lock belongs to the open file, so its holder may set the format again while another
        // opener gets EBUSY. Closing the file releases it.
        if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) return EBUSY;
        // Pairs compare their first part first, so a matching format beats any width. Then the
        // nearest width wins: a wish for 700 picks 640 (60 away) over 1280 (580 away). The height
        // plays no part.
        mode = &*std::ranges::min_element(node->modes, {}, [&](const Mode& m) {
            return std::pair(m.pixelFormat != wish.pixelformat,
                             std::abs(m.size.width - int(wish.width)));
        });
        return GetFormat(wish);
    }

    int MakeBuffers(int descriptor, v4l2_requestbuffers& wish) {
        // The caller's count is overruled, as a driver may do, so the caller has to read it back.
        wish.count = kBuffers;
        queued.clear();
        // The file must be long enough before it is mapped; touching a mapped page beyond its end
        // would raise a signal.
        return ::ftruncate(descriptor, kBuffers * kBufferBytes) == 0 ? 0 : ENOMEM;
    }

    static int DescribeBuffer(v4l2_buffer& buffer) {
        buffer.length = kBufferBytes;
        // Buffer 2, for example, starts at 2097152 bytes.
        buffer.m.offset = buffer.index * kBufferBytes;
        return 0;
    }

    int FillBuffer(int descriptor, v4l2_buffer& buffer) {
        // There is no picture while the node is frozen, no buffer is queued, or less than 20 ms
        // have passed since the last one. The call never waits; the caller has to ask again.
        if (node->frozen || queued.empty() || std::chrono::steady_clock::now() < nextPicture)
            return EAGAIN;
        buffer.index = queued.front();
        queued.pop_front();
        // The exchange clears the flag as it reads it, so one glitch spoils exactly one picture.
        const std::string bytes = node->glitch.exchange(false) ? "garbage" : mode->picture;
        buffer.bytesused = std::uint32_t(
            ::pwrite(descriptor, bytes.data(), bytes.size(), buffer.index * kBufferBytes));
        nextPicture = std::chrono::steady_clock::now() + 20ms;
        return 0;
    }

    int Answer(int descriptor, std::uint32_t request, void* argument) {
        // Comes before the dispatch, so an unplugged node fails every request alike, even stopping
        // the stream.
        if (node->unplugged) return ENODEV;
        switch (request) {
            case VIDIOC_QUERYCAP:
                return Describe(*static_cast<v4l2_capability*>(argument));
            case VIDIOC_ENUM_FMT:
                return ListFormat(*static_cast<v4l2_fmtdesc*>(argument));
            case VIDIOC_ENUM_FRAMESIZES:
                return ListSize(*static_cast<v4l2_frmsizeenum*>(argument));
            case VIDIOC_G_FMT:
                return GetFormat(static_cast<v4l2_format*>(argument)->fmt.pix);
            case VIDIOC_S_FMT:
                return SetFormat(descriptor, static_cast<v4l2_format*>(argument)->fmt.pix);
            case VIDIOC_REQBUFS:
                return MakeBuffers(descriptor, *static_cast<v4l2_requestbuffers*>(argument));
            case VIDIOC_QUERYBUF:
                return DescribeBuffer(*static_cast<v4l2_buffer*>(argument));
            case VIDIOC_QBUF:
                // Buffers are filled in the order in which they were handed in.
                queued.push_back(static_cast<v4l2_buffer*>(argument)->index);
                return 0;
            case VIDIOC_DQBUF:
                return FillBuffer(descriptor, *static_cast<v4l2_buffer*>(argument));
            case VIDIOC_STREAMOFF:
                std::this_thread::sleep_for(50ms);  // a real camera is slow to let go, too
                return 0;
            case VIDIOC_G_INPUT:
            case VIDIOC_ENUMINPUT:
            case VIDIOC_STREAMON:
                return 0;
            default:
                return ENOTTY;
        }
    }
};

std::mutex g_mutex;
std::list<Driver> g_drivers;

// Nothing when the descriptor is not a fake node's.
std::optional<int> AskDriver(int descriptor, std::uint32_t request, void* argument) {
    struct stat file {};
    // Requests of other kinds are turned away first, without a file lookup or the lock.
    if (_IOC_TYPE(request) != 'V' || ::fstat(descriptor, &file) != 0) return std::nullopt;
    // Held until the driver has answered, so it cannot be removed meanwhile. Requests to fake
    // nodes thus run one at a time, and the pause when a stream stops holds up the others.
    std::lock_guard lock(g_mutex);
    for (Driver& driver : g_drivers)
        if (driver.file.st_dev == file.st_dev && driver.file.st_ino == file.st_ino)
            return driver.Answer(descriptor, request, argument);
    return std::nullopt;
}
}  // namespace

FakeNode::FakeNode(std::string nodePath, std::vector<Mode> nodeModes)
    : path(std::move(nodePath)), modes(std::move(nodeModes)) {
    std::lock_guard lock(g_mutex);
    // Creates the file and closes it at once. It must exist before its device and inode are read
    // for the driver.
    std::ofstream{path};
    ::stat(path.c_str(), &g_drivers.emplace_back(Driver{this}).file);
}

FakeNode::~FakeNode() {
    std::lock_guard lock(g_mutex);
    // From here on, requests on descriptors that are still open go to the kernel.
    g_drivers.remove_if([this](const Driver& driver) { return driver.node == this; });
    ::unlink(path.c_str());
}

bool FakeNode::IsOwned() const {
    std::lock_guard lock(g_mutex);  // asking must not make the node seem busy
    // A fresh open has a lock of its own, so it collides with the one taken when a format was set.
    // If it is granted, the temporary descriptor gives it back at the end of the statement.
    return ::flock(FileDescriptor(::open(path.c_str(), O_RDWR)).Get(), LOCK_EX | LOCK_NB) != 0;
}

}  // namespace engine::testkit

// A program's own definition comes before the C library's, also for the libraries it loads.
extern "C" int ioctl(int descriptor, unsigned long request, ...) noexcept {
    std::va_list arguments;
    va_start(arguments, request);
    // An ioctl request has at most one further argument, read here as a pointer and passed on
    // unchanged.
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    const auto error = engine::testkit::AskDriver(descriptor, std::uint32_t(request), argument);
    // The raw system call is needed because calling ioctl by name would end up in this function
    // again.
    if (!error) return int(::syscall(SYS_ioctl, descriptor, request, argument));
    // Drivers return the error as a value, while callers of ioctl expect -1 and the reason in
    // errno.
    errno = *error;
    return *error == 0 ? 0 : -1;
}
