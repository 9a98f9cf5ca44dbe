#include <algorithm>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include "engine/backends/camera/Capture.h"
#include "engine/backends/camera/VideoNodes.h"
#include "engine/backends/media/Decoder.h"
#include "engine/backends/media/Demuxer.h"
#include "engine/backends/media/PictureConverter.h"
#include "engine/backends/media/PlaybackClock.h"

extern "C" {
#include <libavdevice/avdevice.h>
}

namespace engine::camera {

namespace {
// A read that waited for a frozen camera could never be cancelled, so the device is polled.
constexpr std::chrono::milliseconds kPollInterval{3};

const AVInputFormat& Driver() {
    static std::once_flag registered;
    std::call_once(registered, avdevice_register_all);
    const AVInputFormat* driver = av_find_input_format("video4linux2");
    if (driver == nullptr) throw std::runtime_error("FFmpeg was built without V4L2");
    return *driver;
}

// Left alone the library takes uncompressed pictures, of which USB carries
// only a few a second at the larger sizes.
media::Demuxer::Options OptionsFor(const VideoNode& node, std::optional<CaptureSize> size) {
    media::Demuxer::Options options;
    if (size)
        options["video_size"] = std::to_string(size->width) + "x" + std::to_string(size->height);
    if (size ? std::ranges::count(node.jpegSizes, *size) > 0 : !node.jpegSizes.empty())
        options["input_format"] = "mjpeg";
    return options;
}

std::string Explain(std::error_code error) {
    using enum std::errc;
    if (error == device_or_resource_busy) return "another program is using it";
    if (error == permission_denied) return "this user may not open it";
    if (error == no_such_device || error == no_such_file_or_directory)
        return "it is not plugged in";
    return "its driver answers \"" + error.message() + "\"";
}

void Capture(media::Demuxer& device, const PictureSink& sink, std::stop_token stop) {
    media::Decoder decoder(device.Pictures());
    media::PictureConverter converter(device.Pictures());
    const auto show = [&](const AVFrame& frame, double) { sink(converter.Convert(frame)); };
    while (media::Sleep(kPollInterval, stop)) {
        media::Packet newest;
        while (media::Packet packet = device.Read()) newest = std::move(packet);
        // Cameras do send a damaged picture now and then; the next one replaces it.
        if (newest) decoder.TryDecode(newest.get(), show);
    }
}
}  // namespace

void CaptureDevice(const std::string& path, std::optional<CaptureSize> size,
                   const PictureSink& sink, std::stop_token stop) {
    try {
        media::Demuxer device(Driver(), path, OptionsFor(ExamineNode(path), size));
        Capture(device, sink, stop);
    } catch (const std::system_error& failure) {
        throw std::runtime_error(Explain(failure.code()));
    }
}

}  // namespace engine::camera
