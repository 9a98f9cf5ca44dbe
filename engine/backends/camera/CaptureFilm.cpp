/*
 * Makes a video file behave like a camera: packets are decoded, and each picture is converted,
 * held until the clock finds it due and handed to the sink. At the end the film is rewound, until
 * a stop is requested.
 */
#include "engine/backends/camera/Capture.h"
#include "engine/backends/media/Decoder.h"
#include "engine/backends/media/Demuxer.h"
#include "engine/backends/media/FileBytes.h"
#include "engine/backends/media/PictureConverter.h"
#include "engine/backends/media/PlaybackClock.h"

namespace engine::camera {

void CaptureFilm(const std::string& path, const PictureSink& sink, std::stop_token stop) {
    media::FileBytes file(path);
    media::Demuxer film(file);
    media::Decoder decoder(film.Pictures());
    media::PictureConverter converter(film.Pictures());
    media::PlaybackClock clock;
    const auto show = [&](const AVFrame& frame, double time) {
        auto picture = converter.Convert(frame);
        if (clock.WaitForPicture(time, stop)) sink(std::move(picture));
    };
    while (!stop.stop_requested()) {
        const media::Packet packet = film.Read();
        if (packet && packet->stream_index != film.Pictures().index) continue;
        // The null packet at the end must get here before Rewind, so that the pictures still held
        // back come out.
        decoder.Decode(packet.get(), show);
        if (!packet) film.Rewind();
    }
}

}  // namespace engine::camera
