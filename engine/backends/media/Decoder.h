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

    // Hands over the frames that the packet completes. No packet ends a pass:
    // the frames held back come out, and the decoder is ready for the next pass.
    // Throws when the packet is damaged or the whole pass gave no frame.
    void Decode(const AVPacket* packet, const Receiver& receive);
    // The same for a stream that can do without a frame: false when the packet is damaged.
    bool TryDecode(const AVPacket* packet, const Receiver& receive);

private:
    Handle<AVCodecContext, avcodec_free_context> codec_;
    Frame frame_;
    double time_ = 0;
    bool passHasFrames_ = false;
};

}  // namespace engine::media
