#pragma once

#include <memory>
#include <stop_token>

#include "engine/backends/ByteSource.h"
#include "engine/runtime/Mailbox.h"
#include "engine/runtime/Workers.h"
#include "engine/services/Video.h"

namespace engine::video {

// Where a playback's results cross to the main thread. An event is posted
// after the picture it speaks of.
struct Outbox {
    Mailbox<PlaybackEvent> events;
    Latest<VideoPicture> picture;
};

// Plays a clip in a loop until the work is cancelled; throws when it can't go
// on. The calling worker shows the pictures. It starts three more, which end
// with it: one reads ahead, one decodes ahead, one plays the sound.
void RunPipeline(std::unique_ptr<ByteSource> clip, Outbox& outbox, Workers& workers,
                 std::stop_token stop);

}  // namespace engine::video
