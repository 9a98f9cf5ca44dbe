/*
 * Wraps an FFmpeg decoder for one stream and passes each finished frame, with its time in seconds,
 * to a callback. Packets go in one at a time; a null packet drains the frames held back and resets
 * the decoder for another pass. Decode is built on TryDecode and turns damage, or a pass without
 * frames, into exceptions.
 */
#include "engine/backends/media/Decoder.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace engine::media {

namespace {
// Room for 4K in any shape; one such picture takes 64 MB.
constexpr std::int64_t kMostPixels = 4096 * 4096;
// Threads cost processor time and delay the first picture: only large pictures get them.
constexpr std::int64_t kMostPixelsForOneThread = 1280 * 720;
constexpr int kThreadsForLargePictures = 4;
}  // namespace

Decoder::Decoder(const AVStream& stream) : frame_(Allocated(av_frame_alloc())) {
    const AVCodecParameters& coding = *stream.codecpar;
    // Sound has no width or height, so it counts as 0 pixels, passes the limit and gets one
    // thread.
    const std::int64_t pixels = std::int64_t(coding.width) * coding.height;
    if (pixels > kMostPixels)
        throw std::runtime_error("pictures of " + std::to_string(coding.width) + "x" +
                                 std::to_string(coding.height) + " pixels are too large");

    const AVCodec* codec = avcodec_find_decoder(coding.codec_id);
    // `codec` may be null here, which the allocation accepts; the test below reports it.
    codec_.reset(Allocated(avcodec_alloc_context3(codec)));
    // Demuxer restamps its packets, so their times are no longer in the stream's own time base.
    codec_->pkt_timebase = kTimeBase;
    codec_->max_pixels = kMostPixels;  // the header may lie
    codec_->thread_count = pixels > kMostPixelsForOneThread ? kThreadsForLargePictures : 1;
    if (codec == nullptr || avcodec_parameters_to_context(codec_.get(), &coding) < 0 ||
        avcodec_open2(codec_.get(), codec, nullptr) < 0)
        throw std::runtime_error(std::string("the coding '") + avcodec_get_name(coding.codec_id) +
                                 "' can't be decoded");
}

void Decoder::Decode(const AVPacket* packet, const Receiver& receive) {
    if (!TryDecode(packet, receive)) throw std::runtime_error("the clip is damaged");
    // Read and cleared in one step, so every pass has to yield a frame of its own.
    if (packet == nullptr && !std::exchange(passHasFrames_, false))
        throw std::runtime_error("the clip holds no pictures");
}

bool Decoder::TryDecode(const AVPacket* packet, const Receiver& receive) {
    // The library would take an empty packet for the end.
    if (packet != nullptr && packet->size == 0) return true;
    int code = avcodec_send_packet(codec_.get(), packet);
    // A packet may complete no frame or several, so frames are fetched until the decoder wants
    // more input (EAGAIN) or is drained (EOF). Both are normal ends; other codes mean damage.
    while (code >= 0 && (code = avcodec_receive_frame(codec_.get(), frame_.get())) >= 0) {
        // A frame without a timestamp keeps the time of the one before it.
        if (frame_->best_effort_timestamp != AV_NOPTS_VALUE)
            time_ = ToSeconds(frame_->best_effort_timestamp);
        passHasFrames_ = true;
        receive(*frame_, time_);
    }
    // A drained decoder accepts no more packets until it is flushed.
    if (packet == nullptr) avcodec_flush_buffers(codec_.get());
    return code == AVERROR(EAGAIN) || code == AVERROR_EOF;
}

}  // namespace engine::media
