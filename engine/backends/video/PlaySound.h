#pragma once

#include <stop_token>

#include "engine/backends/media/Decoder.h"
#include "engine/backends/media/PlaybackClock.h"
#include "engine/backends/video/StreamQueue.h"

namespace engine::video {

// Plays a clip's sound in step with its clock until the work is cancelled.
// Without a sound device it only keeps the queue empty.
void PlaySound(PacketQueue& packets, media::Decoder& decoder, const media::PlaybackClock& clock,
               std::stop_token stop);

}  // namespace engine::video
