#pragma once

#include <functional>
#include <memory>
#include <stop_token>

#include "engine/backends/media/Decoder.h"
#include "engine/backends/media/PictureConverter.h"
#include "engine/backends/media/PlaybackClock.h"

namespace engine::media {

// Shows a clip's pictures, pass after pass, each at its time: it decodes one
// ahead and waits for the clock. Throws when the clip is damaged.
class PacedPictures {
public:
    // `time` counts from the beginning of the pass.
    using Show = std::function<void(std::shared_ptr<const Texture> picture, double time)>;

    PacedPictures(const AVStream& stream, PlaybackClock& clock, Show show);

    void Play(const AVPacket& packet, std::stop_token stop);
    // Shows the pass's last pictures. The next pass starts at `endTime`.
    void EndPass(double endTime, std::stop_token stop);

private:
    void Decode(const AVPacket* packet, std::stop_token stop);

    Decoder decoder_;
    PictureConverter converter_;
    PlaybackClock& clock_;
    Show show_;
    double passStart_ = 0;
    bool passHasPictures_ = false;
};

}  // namespace engine::media
