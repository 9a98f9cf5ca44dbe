#include "engine/backends/camera/Capture.h"
#include "engine/backends/media/Demuxer.h"
#include "engine/backends/media/FileBytes.h"
#include "engine/backends/media/PacedPictures.h"

namespace engine::camera {

void CaptureFilm(const std::string& path, const PictureSink& sink, std::stop_token stop) {
    media::FileBytes file(path);
    media::Demuxer film(file);
    media::PlaybackClock clock;
    media::PacedPictures pictures(film.Pictures(), clock,
                                  [&](auto picture, double) { sink(std::move(picture)); });
    while (!stop.stop_requested()) {
        const media::Packet packet = film.Read();
        if (!packet)
            pictures.EndPass(film.Rewind(), stop);
        else if (packet->stream_index == film.Pictures().index)
            pictures.Play(*packet, stop);
    }
}

}  // namespace engine::camera
