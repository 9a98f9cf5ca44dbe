/*
 * Decodes a stream's packets, converts each frame and shows it once the clock reaches its time.
 * Play feeds packets in; EndPass drains the decoder with a null packet, then moves the start of
 * the pass.
 */
#include "engine/backends/media/PacedPictures.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace engine::media {

PacedPictures::PacedPictures(const AVStream& stream, PlaybackClock& clock, Show show)
    : decoder_(stream), converter_(stream), clock_(clock), show_(std::move(show)) {}

void PacedPictures::Play(const AVPacket& packet, std::stop_token stop) { Decode(&packet, stop); }

void PacedPictures::EndPass(double endTime, std::stop_token stop) {
    Decode(nullptr, stop);
    if (!std::exchange(passHasPictures_, false))
        throw std::runtime_error("the clip holds no pictures");
    passStart_ = endTime;
}

void PacedPictures::Decode(const AVPacket* packet, std::stop_token stop) {
    const bool intact = decoder_.Decode(packet, [&](const AVFrame& frame, double time) {
        passHasPictures_ = true;
        auto picture = converter_.Convert(frame);
        // A frame stamped before its pass is held to the start: with passStart_ at 10, 9.9 becomes
        // 10 and is shown as 0.
        time = std::max(time, passStart_);
        if (clock_.WaitForPicture(time, stop)) show_(std::move(picture), time - passStart_);
    });
    if (!intact) throw std::runtime_error("the clip is damaged");
}

}  // namespace engine::media
