#pragma once

#include <span>

#include "engine/backends/media/Handles.h"
#include "engine/backends/video/Speaker.h"

extern "C" {
#include <libswresample/swresample.h>
}

namespace engine::video {

// Makes the speaker's samples of sound in any rate, format and number of channels.
class SoundConverter {
public:
    // Valid until the next call; empty when the frame can't be converted.
    std::span<const Speaker::Sample> Convert(const AVFrame& frame);

private:
    media::Handle<SwrContext, swr_free> resampler_{media::Allocated(swr_alloc())};
    media::Frame source_{media::Allocated(av_frame_alloc())};
    media::Frame converted_{media::Allocated(av_frame_alloc())};
};

}  // namespace engine::video
