#pragma once

#include <functional>

#include "engine/backends/media/Handles.h"

namespace engine::media {

// Turns the packets of one stream, pictures or sound, into frames.
class Decoder {
public:
    // The frame is valid during the call only; its time is in seconds.
    using Receiver = std::function<void(const AVFrame& frame, double time)>;

    // Throws when the stream's coding is unknown or its pictures are absurdly large.
    explicit Decoder(const AVStream& stream);

    // Hands over the frames that the packet completes; false when it is
    // damaged. No packet ends a pass: the frames held back come out, and the
    // decoder is ready for the next pass.
    [[nodiscard]] bool Decode(const AVPacket* packet, const Receiver& receive);

private:
    Handle<AVCodecContext, avcodec_free_context> codec_;
    Frame frame_;
    double time_ = 0;
};

}  // namespace engine::media
