#pragma once

#include <memory>
#include <new>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace engine::media {

// FFmpeg frees most things through a pointer to their pointer.
template <auto Free>
struct FreeAndClear {
    template <class T>
    void operator()(T* thing) const {
        Free(&thing);
    }
};
template <class T, auto Free>
using Handle = std::unique_ptr<T, FreeAndClear<Free>>;

using Packet = Handle<AVPacket, av_packet_free>;
using Frame = Handle<AVFrame, av_frame_free>;

template <class T>
T* Allocated(T* thing) {
    if (thing == nullptr) throw std::bad_alloc();
    return thing;
}

// Packets and frames carry their times in microseconds, whatever the container uses.
inline constexpr AVRational kTimeBase{1, AV_TIME_BASE};
inline double ToSeconds(std::int64_t time) { return double(time) / AV_TIME_BASE; }

}  // namespace engine::media
